/*
 * Exercises the reading of device settings from CSV and JSON, from bytes in memory through
 * readSettingsFile and from paths, pipes and FIFOs through loadSettingsFile. Both give a variant
 * that holds either the list of changes or the list of refusals, so one refused row means that no
 * change comes back. The tests look at that result in two ways: as data, comparing fields and
 * whole refusals, and as the sentences a user sees, which worded builds from the refusals.
 * Table-driven tests take their rows from a slot with the same name plus _data. The loading tests
 * depend on the order in which pipe ends are opened, written and closed, since that decides
 * whether the input ends.
 */
#include "settingsfile.h"
#include "wording.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// The refusals as korvelctl prints them after "korvelctl: FILE: ".
QStringList worded(const SettingsFileRead &read)
{
    // get_if gives null when the read was accepted, so the list then stays empty. That lets
    // callers build a failure message from a result before they know which kind it is.
    QStringList lines;
    if (const auto *refusals = std::get_if<QList<SettingsFileRefusal>>(&read)) {
        for (const SettingsFileRefusal &refusal : *refusals)
            lines.append(QString::fromUtf8(CtlWording::settingsFileRefusal(refusal)));
    }
    return lines;
}

// Unwraps a read that has to succeed. It returns a value, so QFAIL, which expands to a plain
// return, can't be used here; qFatal ends the whole test program instead, with the refusals as its
// message. Tests that expect refusals must call readSettingsFile themselves.
QList<SettingsChange> changesOf(const QByteArray &contents)
{
    auto result = readSettingsFile(contents);
    if (std::holds_alternative<QList<SettingsFileRefusal>>(result))
        qFatal("refused: %s", qPrintable(worded(result).join(u"; ")));
    return std::get<QList<SettingsChange>>(result);
}

} // namespace

// QTest runs the private slots as tests and calls a slot ending in _data first to fill the table
// for its namesake. The two names have to change together, or the QFETCH calls find no data.
class TestCtlSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void rows_areReadInFileOrderAndNormalised();
    void settingsFile_givesItsChangesOrEveryRefusedRow_data();
    void settingsFile_givesItsChangesOrEveryRefusedRow();
    void refusals_nameTheirKindLineAndData_data();
    void refusals_nameTheirKindLineAndData();
    void headerRow_placesEachValueByItsColumnName_data();
    void headerRow_placesEachValueByItsColumnName();
    void listCsv_goesBackUnchanged();
    void cutOffRows_areRefusedUnlessTheyAreToBeSent();
    void rowLines_areTheLinesOfTheChangesRows_data();
    void rowLines_areTheLinesOfTheChangesRows();
    void loadSettingsFile_readsStandardInputForADash();
    void loadSettingsFile_readsAFifoToItsEnd();
    void loadSettingsFile_refusesAFileThatDoesNotEnd_data();
    void loadSettingsFile_refusesAFileThatDoesNotEnd();
    void loadSettingsFile_refusesAFileTooLarge();
    void loadSettingsFile_givesTheSystemsReasonForAnUnreadableFile();
    void exampleFile_givesAChangePerRow();
};

void TestCtlSettingsFile::rows_areReadInFileOrderAndNormalised()
{
    const QList<SettingsChange> changes = changesOf("00a1b2, 0 ,192.168.001.010,255.255.255.0x0,192.168.1.1\n"
                                                    "1F,yes,,,\n"
                                                    "\"2E\",NO,\"10.0.0.5\",255.0.0.0,0.0.0.0\r\n");
    // Checked before the indexing below: QCOMPARE leaves the test on a mismatch, so a short list
    // is never read past its end.
    QCOMPARE(changes.size(), 3);
    // The ID keeps its leading zeros and letter case, unlike the addresses, which are rewritten.
    QCOMPARE(changes[0].id, QByteArray("00a1b2"));
    QVERIFY(!changes[0].settings.dhcp);
    QCOMPARE(changes[0].settings.address.text, QByteArray("192.168.1.10"));
    QCOMPARE(changes[1].id, QByteArray("1F"));
    QVERIFY(changes[1].settings.dhcp);
    QCOMPARE(changes[2].id, QByteArray("2E"));
    QCOMPARE(changes[2].settings.address.text, QByteArray("10.0.0.5"));
    QCOMPARE(changes[2].settings.subnetMask.text, QByteArray("255.0.0.0"));
    QCOMPARE(changes[2].settings.gateway.text, QByteArray("0.0.0.0"));
}

// Each row fills just one of the two expectation columns. The test takes an empty refusals column
// to mean that the file must be accepted, so a refused row has to list at least one sentence.
void TestCtlSettingsFile::settingsFile_givesItsChangesOrEveryRefusedRow_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QByteArrayList>("ids");   // of the changes, when the file is accepted
    QTest::addColumn<QStringList>("refusals"); // every one, in file order, when it is refused

    const auto accepted = [](const char *name, const QByteArray &contents, const QByteArrayList &ids) {
        QTest::newRow(name) << contents << ids << QStringList();
    };
    const auto refused = [](const char *name, const QByteArray &contents, const QStringList &refusals) {
        QTest::newRow(name) << contents << QByteArrayList() << refusals;
    };
    // Gives the sentence for a refused ID. The id argument is the text as it is printed, after
    // quotes and escapes have been undone and unprintable parts escaped again, so it can differ
    // from the bytes in the file.
    const auto notAnId = [](int line, const QString &id) {
        return QStringLiteral("line %1: the ID \"%2\" is not a device ID (a hexadecimal number of at most 8 "
                              "significant digits)")
            .arg(line)
            .arg(id);
    };
    const QByteArray good = "1F,0,10.0.0.5,255.0.0.0,10.0.0.1\n";
    const QByteArray bom = "\xEF\xBB\xBF";

    accepted("header", "ID,DHCP,address,mask,gateway\n1F,1,,,\n", {"1F"});
    accepted("header in other case", "id,dhcp,Address,Mask,Gateway\r\n1F,1,,,\r\n", {"1F"});
    accepted("blank lines", "\n1F,1,,,\n\n  \n", {"1F"});
    accepted("byte-order mark before the header", bom + "ID,DHCP,address,mask,gateway\n1F,1,,,\n", {"1F"});
    accepted("byte-order mark before the first row", bom + "1F,1,,,\n", {"1F"});
    accepted("CR line ends", "ID,DHCP,address,mask,gateway\r1F,1,,,\r2E,0,10.0.0.6,255.0.0.0,10.0.0.1\r", {"1F", "2E"});
    accepted("blank line of a lone CR", "1F,1,,,\r\r2E,1,,,", {"1F", "2E"});
    accepted("byte-order mark and CR line ends", bom + "ID,DHCP,address,mask,gateway\r1F,1,,,\r", {"1F"});
    accepted("LF, CRLF and CR in one file", "1F,1,,,\n2E,1,,,\r\n3D,1,,,\r4C,1,,,", {"1F", "2E", "3D", "4C"});
    // IDs are compared as numbers: 1F is 31, 1F0 is 496 and 01F00 is 7936, so the three are
    // different devices. Leading zeros don't count, trailing ones do.
    accepted("a trailing zero makes another ID", "1F,1,,,\n1F0,1,,,\n01F00,1,,,\n", {"1F", "1F0", "01F00"});
    // Under this header the row's first three fields are the empty gateway, mask and address, then
    // come DHCP 1 and the ID 1F. Read by position, the ID would be empty and the file refused.
    accepted("header with the columns in another order", "gateway,mask,address,dhcp,id\n,,,1,1F\n", {"1F"});
    // Columns that aren't needed are passed over. The comma inside the quoted name must not split
    // the field, or the row would have ten fields against the header's nine.
    accepted("header with other columns",
             "serial,ID,name,reachable,DHCP,address,mask,gateway,twins\n"
             "100001F,1F,\"Hall, east\",yes,1,,,,\n",
             {"1F"});
    // The twins column repeats 1F as 1f and 01F. Those are text in a column that is passed over,
    // so they must not count as the same ID coming twice.
    accepted("a list as korvelctl writes it, twins and all",
             "serial,id,name,dhcp,address,mask,gateway,interface,reachable,twins\r\n"
             "100001F,1F,Hall,1,10.0.0.9,255.0.0.0,10.0.0.1,eth0,1,1f@10.0.0.8%eth0 01F@10.0.0.7%wlan0\r\n"
             "100002E,2E,Lab,0,10.0.0.6,255.0.0.0,10.0.0.1,eth0,1,\r\n",
             {"1F", "2E"});
    accepted("a list with the MAC addresses and their makers",
             "serial,id,name,dhcp,address,mask,gateway,interface,reachable,twins,mac,vendor\r\n"
             "100001F,1F,Hall,1,10.0.0.9,255.0.0.0,10.0.0.1,eth0,1,1f@10.0.0.8%eth0[02:00:5e:00:53:08],"
             "00:00:5e:00:53:01,\"ICANN, IANA Department\"\r\n"
             "100002E,2E,Lab,0,10.0.0.6,255.0.0.0,10.0.0.1,eth0,1,,,\r\n",
             {"1F", "2E"});
    accepted("header of spaced names", " Id , Dhcp ,ADDRESS, MASK ,GateWay\n1F,1,,,\n", {"1F"});
    accepted("header after blank lines", "\n\nID,DHCP,address,mask,gateway\n1F,1,,,\n", {"1F"});
    accepted("byte-order mark before a header in another order",
             bom
                 + "serial,dhcp,id,address,mask,gateway\r\n"
                   "100001F,1,1F,,,\r\n",
             {"1F"});

    // A field is read as list writes a device's text: a quote before a formula is dropped, escapes undone.
    accepted("a quote before a TAB", "\"'\t1F\",1,,,\n", {"1F"});
    // The CR stands inside quotes, so it is data and doesn't end the row. Once the leading quote
    // is dropped, the CR is trimmed like a space and 1F is left.
    accepted("a quote before a CR", "\"'\r1F\",1,,,\n2E,1,,,\n", {"1F", "2E"});
    // \x takes two hexadecimal digits: \x31 is the character 1, and the F after it is ordinary
    // text, which gives 1F.
    accepted("an escaped ID", "\\x31F,1,,,\n", {"1F"});
    refused("a quote before a formula", "'=1F,1,,,\n", {notAnId(1, u"=1F"_qs)});
    // The quote is dropped only before a character that could begin a formula. Before a letter it
    // belongs to the value and makes the ID invalid.
    refused("a quote before a letter", "'1F,1,,,\n", {notAnId(1, u"'1F"_qs)});
    refused("a quoted quote before a formula", "\"'-1F\",1,,,\n", {notAnId(1, u"-1F"_qs)});
    // The escape is undone to a real control character and escaped again in the message, so the
    // terminal never gets the raw byte. Had it been left as text, its backslash would be printed
    // doubled, as in the next case.
    refused("an escaped control character", "\\x1b[2J,1,,,\n", {notAnId(1, u"\\x1b[2J"_qs)});
    refused("a backslash that begins no escape", "1F\\,1,,,\n2E\\q,1,,,\n",
            {notAnId(1, u"1F\\\\"_qs), notAnId(2, u"2E\\\\q"_qs)});
    // Escapes are undone once. The doubled backslash becomes a single one and the x41 after it
    // stays text; a second pass would turn \x41 into A and make the valid ID 1FA.
    refused("an escaped backslash", "1F\\\\x41,1,,,\n", {notAnId(1, u"1F\\\\x41"_qs)});

    refused("too few columns", good + "2E,0,10.0.0.6,255.0.0.0\n",
            {QStringLiteral("line 2: 4 columns instead of 5 (ID, DHCP, address, mask, gateway)")});
    refused("too many columns", good + "2E,1,,,,\n",
            {QStringLiteral("line 2: 6 columns instead of 5 (ID, DHCP, address, mask, gateway)")});
    refused("DHCP neither", good + "2E,2,,,\n", {QStringLiteral("line 2: the DHCP column holds neither 1 nor 0")});
    refused("ID not hexadecimal", good + "2X,1,,,\n", {notAnId(2, u"2X"_qs)});
    refused("ID empty", good + ",1,,,\n", {notAnId(2, QString())});
    refused("ID with a space", good + "\"1 5\",1,,,\n", {notAnId(2, u"1 5"_qs)});
    refused("address refused", good + "2E,0,10.0.0,255.0.0.0,10.0.0.1\n",
            {QStringLiteral("line 2: the address \"10.0.0\" is not a valid IPv4 address")});
    // A static row needs its mask, whereas a row with DHCP 1 may leave address, mask and gateway
    // empty.
    refused("static without mask", good + "2E,0,10.0.0.6,,10.0.0.1\n",
            {QStringLiteral("line 2: the mask \"\" is not a valid subnet mask")});
    // DHCP 1 excuses empty texts, not wrong ones: an address that is given is still checked.
    refused("DHCP with a refused text", good + "2E,1,10.0.0.300,,\n",
            {QStringLiteral("line 2: the address \"10.0.0.300\" is not a valid IPv4 address")});
    refused("the same ID twice", good + "1f,1,,,\n",
            {QStringLiteral("line 2: the ID 1f comes twice in the file (first on line 1)")});
    refused("three times, each naming the first", "ID,DHCP,address,mask,gateway\n1F,1,,,\n1f,1,,,\n 1F ,1,,,\n",
            {QStringLiteral("line 3: the ID 1f comes twice in the file (first on line 2)"),
             QStringLiteral("line 4: the ID 1F comes twice in the file (first on line 2)")});
    // All three are the number A0A0A. The last has nine digits but five significant ones, so it
    // stays within the limit of eight and is refused as a repeat, not as a bad ID.
    refused("one value twice: leading zeros and letter case",
            "0A0A0A,1,,,\nA0A0A,0,10.0.0.5,255.0.0.0,10.0.0.1\n0000a0a0a,1,,,\n",
            {QStringLiteral("line 2: the ID A0A0A comes twice in the file (first on line 1)"),
             QStringLiteral("line 3: the ID 0000a0a0a comes twice in the file (first on line 1)")});
    refused("the twin of a refused row", "1F,2,,,\n1f,1,,,\n",
            {QStringLiteral("line 1: the DHCP column holds neither 1 nor 0"),
             QStringLiteral("line 2: the ID 1f comes twice in the file (first on line 1)")});
    refused("line after a quoted line break", "1F,\"1\n\",,,\n2X,1,,,\n", {notAnId(3, u"2X"_qs)});
    refused("line after a quoted CRLF", "1F,\"1\r\n\",,,\r\n2X,1,,,\r\n", {notAnId(3, u"2X"_qs)});
    refused("line after a quoted lone CR", "1F,\"1\r\",,,\r2X,1,,,\r", {notAnId(3, u"2X"_qs)});
    refused("lines counted over CR line ends", "1F,1,,,\r\r2X,1,,,\r", {notAnId(3, u"2X"_qs)});
    refused("lines counted over mixed line ends", "1F,1,,,\n2E,1,,,\r\n3D,1,,,\r4X,1,,,\n", {notAnId(4, u"4X"_qs)});
    // The second mark stays in front of the ID and is printed as part of it.
    refused("only the first byte-order mark is taken", bom + bom + "1F,1,,,\n",
            {notAnId(1, QString::fromUtf8(bom + "1F"))});
    refused("every refused row is named", good + "2E,0,1.2.3,255.0.0.0,1.2.3.4\n3D,1,,,\n4C,9,,,\n",
            {QStringLiteral("line 2: the address \"1.2.3\" is not a valid IPv4 address"),
             QStringLiteral("line 4: the DHCP column holds neither 1 nor 0")});
    refused("no row", "ID,DHCP,address,mask,gateway\n", {QStringLiteral("the file holds no device")});
    refused("header without one needed column", "serial,id,name,dhcp,address,gateway,interface\n1,1F,x,1,,,lo\n",
            {QStringLiteral("line 1: the header row has no mask column; it needs ID, DHCP, address, mask and "
                            "gateway, in any order")});
    refused("header without several", "\nid,name,address\n1F,x,\n",
            {QStringLiteral("line 2: the header row has no DHCP, mask and gateway columns; it needs ID, DHCP, "
                            "address, mask and gateway, in any order")});
    refused("header naming a column twice", "ID,DHCP,address,mask,gateway,Address\n1F,1,,,,\n",
            {QStringLiteral("line 1: the header row names the address column twice")});
    // With a header, its own width is the measure, six here, and not the five columns of a file
    // without one. The rows have five and seven fields.
    refused("rows counted against the header",
            "serial,id,dhcp,address,mask,gateway\n1,1F,1,,,\n2,2E,1,,\n"
            "3,3D,1,,,,\n",
            {QStringLiteral("line 3: 5 columns instead of 6, as in the header row"),
             QStringLiteral("line 4: 7 columns instead of 6, as in the header row")});
    refused("refused rows under a header named by their lines",
            "gateway,id,dhcp,address,mask\r\n"
            "10.0.0.1,1F,0,10.0.0.5,255.0.0.0\r\n10.0.0.1,2E,2,,\r\n10.0.0.1,3D,0,10.0.0.7,255.0.0\r\n"
            "10.0.0.1,1f,1,,\r\n",
            {QStringLiteral("line 3: the DHCP column holds neither 1 nor 0"),
             QStringLiteral("line 4: the mask \"255.0.0\" is not a valid subnet mask"),
             QStringLiteral("line 5: the ID 1f comes twice in the file (first on line 2)")});
    // The first row isn't recognised as a header, so the five fixed columns apply and its eight
    // fields are refused, although the layout resembles a list.
    refused("without a header, the columns of list", "100001F,1F,Hall,1,,,,lo\n",
            {QStringLiteral("line 1: 8 columns instead of 5 (ID, DHCP, address, mask, gateway)")});
    refused("byte-order mark alone", bom, {QStringLiteral("the file holds no device")});
    refused("empty file", QByteArray(), {QStringLiteral("the file holds no device")});
}

void TestCtlSettingsFile::settingsFile_givesItsChangesOrEveryRefusedRow()
{
    QFETCH(QByteArray, contents);
    QFETCH(QByteArrayList, ids);
    QFETCH(QStringList, refusals);

    const auto result = readSettingsFile(contents);
    // For a refused file the whole list of sentences is compared, so a missing, extra or reordered
    // refusal fails. The return keeps the test from asking for changes the variant doesn't hold.
    if (!refusals.isEmpty()) {
        QVERIFY(std::holds_alternative<QList<SettingsFileRefusal>>(result));
        QCOMPARE(worded(result), refusals);
        return;
    }
    // Without this stop the std::get below would throw on a refused file; the sentences show which
    // rows were turned down.
    if (std::holds_alternative<QList<SettingsFileRefusal>>(result))
        QFAIL(qPrintable(worded(result).join(u"; ")));
    QByteArrayList changedIds;
    for (const SettingsChange &change : std::get<QList<SettingsChange>>(result))
        changedIds.append(change.id);
    QCOMPARE(changedIds, ids);
}

// Holds the expected refusals as data instead of sentences. They are compared as whole objects, so
// each expectation sets the fields its kind fills and leaves the others at their defaults.
void TestCtlSettingsFile::refusals_nameTheirKindLineAndData_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QList<SettingsFileRefusal>>("refusals");

    using Kind = SettingsFileRefusal::Kind;
    const auto refusal = [](Kind kind, int line) { return SettingsFileRefusal{kind, line}; };
    SettingsFileRefusal unclosed = refusal(Kind::Csv, 2);
    unclosed.csv = CsvRefusal::Fault::QuoteNeverClosed;
    SettingsFileRefusal twice = refusal(Kind::ColumnNamedTwice, 2);
    twice.columns = {"mask"};
    SettingsFileRefusal missing = refusal(Kind::ColumnsMissing, 1);
    missing.columns = {"DHCP", "gateway"};
    SettingsFileRefusal tooFew = refusal(Kind::ColumnCount, 1);
    tooFew.count = 4;
    // headerColumns is set only when a header gave the width. In tooFew it keeps its default,
    // which selects the wording for the five fixed columns.
    SettingsFileRefusal againstHeader = refusal(Kind::ColumnCount, 3);
    againstHeader.count = 7;
    againstHeader.headerColumns = 6;
    SettingsFileRefusal address = refusal(Kind::ValueRefused, 2);
    address.reason = QStringLiteral("the address \"10.0.0\" is not a valid IPv4 address");
    SettingsFileRefusal sameId = refusal(Kind::IdTwice, 3);
    sameId.id = "1f";
    sameId.firstLine = 1;

    QTest::newRow("CSV fault") << QByteArray("1F,1,,,\n\"2E,1,,,\n") << QList{unclosed};
    QTest::newRow("column named twice") << QByteArray("\nid,dhcp,address,Mask,gateway,mask\n") << QList{twice};
    QTest::newRow("columns missing") << QByteArray("id,address,mask\n1F,,\n") << QList{missing};
    QTest::newRow("column count") << QByteArray("1F,1,,\n") << QList{tooFew};
    QTest::newRow("column count against the header")
        << QByteArray("serial,id,dhcp,address,mask,gateway\n1,1F,1,,,\n3,3D,1,,,,\n") << QList{againstHeader};
    QTest::newRow("rows refused each") << QByteArray("1F,2,,,\n2E,0,10.0.0,255.0.0.0,10.0.0.1\n1f,1,,,\n")
                                       << QList{refusal(Kind::DhcpNeither, 1), address, sameId};
    QTest::newRow("no device") << QByteArray("\n\n") << QList{refusal(Kind::NoDevice, 0)};

    // The JSON list writes, each refusal on the line its object opens on.
    const QByteArray sound = R"({"id": "1F", "dhcp": true, "address": "", "mask": "", "gateway": ""})";
    const QByteArray broken = "[\n" + sound + ",\n,\n]";
    QJsonParseError error;
    // Parsing the same bytes here takes the message from Qt itself, so the expectation doesn't
    // depend on how Qt words it.
    QJsonDocument::fromJson(broken, &error);
    SettingsFileRefusal syntax = refusal(Kind::Json, 3);
    syntax.reason = error.errorString();
    const auto key = [&](int line, const char *name) {
        SettingsFileRefusal wrong = refusal(Kind::JsonKey, line);
        wrong.columns = {name};
        return wrong;
    };
    SettingsFileRefusal jsonTwice = refusal(Kind::IdTwice, 5);
    jsonTwice.id = "1f";
    jsonTwice.firstLine = 2;
    SettingsFileRefusal jsonAddress = address;
    jsonAddress.line = 3;
    QTest::newRow("JSON: a syntax error") << broken << QList{syntax};
    QTest::newRow("JSON: an object, not an array") << sound << QList{refusal(Kind::JsonNotArray, 1)};
    QTest::newRow("JSON: an element that is no object")
        << "[\n" + sound + ",\n  \"1F\",\n  [\"2E\", 1]\n]"
        << QList{refusal(Kind::JsonNotObject, 3), refusal(Kind::JsonNotObject, 4)};
    QTest::newRow("JSON: keys missing or of another type")
        << QByteArray("[{\"dhcp\": true, \"address\": \"\", \"mask\": \"\", \"gateway\": \"\"},\n"
                      "{\"id\": \"2E\", \"dhcp\": 1, \"address\": \"\", \"mask\": \"\", \"gateway\": \"\"},\n"
                      "{\"id\": \"3D\", \"dhcp\": false, \"address\": null, \"mask\": \"\", \"gateway\": \"\"}]")
        << QList{key(1, "id"), key(2, "dhcp"), key(3, "address")};
    // Braces and brackets inside strings open nothing: the lines still count the elements.
    QTest::newRow("JSON: one ID twice, after texts with brackets")
        << "[\n" + sound
               + ",\n  {\"name\": \"[{\\\"\\n}\", \"id\": \"2E\", \"dhcp\": false,\n"
                 "   \"address\": \"10.0.0\", \"mask\": \"255.0.0.0\", \"gateway\": \"10.0.0.1\"},\n"
                 R"(  {"id": "1f", "dhcp": true, "address": "", "mask": "", "gateway": ""})"
                 "\n]"
        << QList{jsonAddress, jsonTwice};
    QTest::newRow("JSON: an empty array") << QByteArray(" [ ]\n") << QList{refusal(Kind::NoDevice, 0)};
}

void TestCtlSettingsFile::refusals_nameTheirKindLineAndData()
{
    QFETCH(QByteArray, contents);
    QFETCH(QList<SettingsFileRefusal>, refusals);

    const auto result = readSettingsFile(contents);
    QVERIFY(std::holds_alternative<QList<SettingsFileRefusal>>(result));
    QCOMPARE(std::get<QList<SettingsFileRefusal>>(result), refusals);
}

// Each row writes the same single device in another form, so there is no column for expectations;
// the test holds the values once. A new row must describe that device too.
void TestCtlSettingsFile::headerRow_placesEachValueByItsColumnName_data()
{
    QTest::addColumn<QByteArray>("contents");

    QTest::newRow("five columns, no header") << QByteArray("00a1b2,0,10.0.0.5,255.0.0.0,10.0.0.1\n");
    QTest::newRow("five columns, header") << QByteArray("ID,DHCP,address,mask,gateway\n"
                                                        "00a1b2,0,10.0.0.5,255.0.0.0,10.0.0.1\n");
    QTest::newRow("reversed, other case") << QByteArray("GATEWAY,Mask,address,dhcp,iD\r\n"
                                                        "10.0.0.1,255.0.0.0,10.0.0.5,0,00a1b2\r\n");
    QTest::newRow("among other columns") << QByteArray(
        "mask,serial,name,gateway,interface,id,address,dhcp\n"
        "255.0.0.0,100A1B2,\"Lab, \"\"B\"\"\",10.0.0.1,eth0,00a1b2,10.0.0.5,0\n");
    QTest::newRow("every value escaped") << QByteArray(
        "\\x30\\x30a1b2,\\x30,10.0.0.\\x35,255.0.0.\\u{30},10.0.0.\\x31\n");
    // The JSON list --format json and the window's export write, read by its contents.
    QTest::newRow("JSON as list writes it") << QByteArray(
        R"([{"serial": "100A1B2", "id": "00a1b2", "name": "Lab, \"B\"", "dhcp": false, "address": "10.0.0.5", )"
        R"("mask": "255.0.0.0", "gateway": "10.0.0.1", "interface": "eth0", "reachable": true, "twins": []}])"
        "\n");
    // The contents are recognised as JSON although a byte-order mark, a line break and spaces come
    // before the bracket. The object nested in twins has an ID of the same value, which must be
    // neither a second change nor a repeat.
    QTest::newRow("JSON: keys in another order, a byte-order mark, CRLF") << QByteArray(
        "\xEF\xBB\xBF\r\n  [\r\n{\"gateway\": \"10.0.0.1\", \"mask\": \"255.0.0.0\", \"address\": \"10.0.0.5\",\r\n"
        "\"dhcp\": false, \"id\": \"00a1b2\", \"twins\": [{\"id\": \"00A1B2\", \"address\": \"10.0.0.6\"}]}\r\n]\r\n");
    QTest::newRow("JSON: values with spaces, as a spreadsheet might") << QByteArray(
        R"([{"id": " 00a1b2 ", "dhcp": false, "address": " 10.0.0.5", "mask": "255.0.0.0 ", "gateway": "10.0.0.1"}])");
}

void TestCtlSettingsFile::headerRow_placesEachValueByItsColumnName()
{
    QFETCH(QByteArray, contents);

    const QList<SettingsChange> changes = changesOf(contents);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes[0].id, QByteArray("00a1b2"));
    QVERIFY(!changes[0].settings.dhcp);
    QCOMPARE(changes[0].settings.address.text, QByteArray("10.0.0.5"));
    QCOMPARE(changes[0].settings.subnetMask.text, QByteArray("255.0.0.0"));
    QCOMPARE(changes[0].settings.gateway.text, QByteArray("10.0.0.1"));
}

void TestCtlSettingsFile::listCsv_goesBackUnchanged()
{
    // As list --format csv and the window's export write it, quoted where needed; the name's line break as
    // versions before the escaping wrote it.
    const QByteArray list =
        "serial,id,name,dhcp,address,mask,gateway,interface,reachable,twins\r\n"
        "100A1B2,00A1B2,\"Hall, \"\"east\"\"\",1,192.168.1.20,255.255.255.0,192.168.1.1,eth0,1,\r\n"
        "100001F,1F,\"two\r\nlines\",0,192.168.001.021,255.255.255.0,192.168.1.1,eth1,1,1f@192.168.1.30%eth1\r\n"
        "1000C0D,0C0D,,0,10.0.0.9,255.0.0.0,0.0.0.0,,0,0c0d@10.0.0.8 0C0D@10.0.0.7%eth0\r\n";
    // The quoted name with a line break must stay one field, or the second row would fall apart
    // into two. The third row has an empty name and interface, and twins that repeat its own ID.
    const QList<SettingsChange> changes = changesOf(list);
    QCOMPARE(changes.size(), 3);
    QCOMPARE(changes[0].id, QByteArray("00A1B2"));
    QVERIFY(changes[0].settings.dhcp);
    QVERIFY(changes[0].settings.address.text.isEmpty());
    QCOMPARE(changes[1].id, QByteArray("1F"));
    QVERIFY(!changes[1].settings.dhcp);
    QCOMPARE(changes[1].settings.address.text, QByteArray("192.168.1.21"));
    QCOMPARE(changes[1].settings.subnetMask.text, QByteArray("255.255.255.0"));
    QCOMPARE(changes[1].settings.gateway.text, QByteArray("192.168.1.1"));
    QCOMPARE(changes[2].id, QByteArray("0C0D"));
    QCOMPARE(changes[2].settings.address.text, QByteArray("10.0.0.9"));
    QCOMPARE(changes[2].settings.gateway.text, QByteArray("0.0.0.0"));
}

void TestCtlSettingsFile::cutOffRows_areRefusedUnlessTheyAreToBeSent()
{
    const QByteArray contents = "1F,0,10.77.0.5,255.255.255.0,10.77.0.1\n2E,0,10.77.0.255,255.255.255.0,10.77.0.1\n"
                                "3D,1,127.0.0.1,255.0.0.0,127.0.0.2\n4C,0,10.77.0.6,255.255.255.0,10.78.0.1\n";
    const auto refused = readSettingsFile(contents);
    QVERIFY(std::holds_alternative<QList<SettingsFileRefusal>>(refused));
    QCOMPARE(worded(refused),
             QStringList({"line 2: The address 10.77.0.255 is the broadcast address of the subnet 10.77.0.0/24, so the "
                          "device would drop off the network.",
                          "line 4: The gateway 10.78.0.1 lies outside the device's subnet 10.77.0.0/24, so the device "
                          "could not reach other networks."}));

    // The same bytes pass once the caller asks for such settings to be sent, and the values come
    // back as written, not corrected.
    const auto sent = readSettingsFile(contents, CutOffSettings::Sent);
    QVERIFY(std::holds_alternative<QList<SettingsChange>>(sent));
    const QList<SettingsChange> changes = std::get<QList<SettingsChange>>(sent);
    QCOMPARE(changes.size(), 4);
    QCOMPARE(changes[1].settings.address.text, QByteArray("10.77.0.255"));
    QCOMPARE(changes[3].settings.gateway.text, QByteArray("10.78.0.1"));
}

void TestCtlSettingsFile::loadSettingsFile_refusesAFileTooLarge()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    // The row is sound and the blank lines after it would be skipped, so size is the one ground
    // for refusal. A reader that cut the file at the limit would accept it and return 1F. The
    // row's 8 bytes put the file over the limit by 8.
    const QByteArray row = "1F,1,,,\n";
    file.write(row);
    file.write(QByteArray(MaxSettingsFileBytes, '\n'));
    // Closing writes out what is still buffered, so the reader, which opens the file by name, sees
    // its full size. The file itself stays until the QTemporaryFile is destroyed.
    file.close();

    const auto result = loadSettingsFile(file.fileName());
    QVERIFY(std::holds_alternative<QList<SettingsFileRefusal>>(result));
    QCOMPARE(std::get<QList<SettingsFileRefusal>>(result),
             QList{SettingsFileRefusal{SettingsFileRefusal::Kind::TooLarge}});
    QVERIFY(worded(result).first().contains(u"is larger than 1048576 bytes"));
}

void TestCtlSettingsFile::loadSettingsFile_givesTheSystemsReasonForAnUnreadableFile()
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("absent.csv"));
    // Opening the same missing path here obtains the system's own message, so the test holds
    // whatever the wording or language.
    QFile absent(path);
    QVERIFY(!absent.open(QIODevice::ReadOnly));

    const auto result = loadSettingsFile(path);
    QVERIFY(std::holds_alternative<QList<SettingsFileRefusal>>(result));
    const QList<SettingsFileRefusal> refusals = std::get<QList<SettingsFileRefusal>>(result);
    QCOMPARE(refusals.size(), 1);
    QCOMPARE(refusals[0].kind, SettingsFileRefusal::Kind::Unreadable);
    QCOMPARE(refusals[0].reason, absent.errorString());
    QCOMPARE(worded(result), QStringList{QStringLiteral("cannot be read: ") + absent.errorString()});
}

void TestCtlSettingsFile::rowLines_areTheLinesOfTheChangesRows_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QList<int>>("lines");

    QTest::newRow("CSV, blank lines around the header")
        << QByteArray("\nID,DHCP,address,mask,gateway\n\n1F,1,,,\n\"2E\",1,,,\n") << QList<int>{4, 5};
    QTest::newRow("CSV, a name over two lines")
        << QByteArray("ID,name,DHCP,address,mask,gateway\r\n1F,\"two\r\nlines\",1,,,\r\n2E,x,1,,,\r\n")
        << QList<int>{2, 4};
    QTest::newRow("JSON, an object over three lines") << QByteArray(
        "[\n  {\"id\": \"1F\", \"dhcp\": true, \"address\": \"\", \"mask\": \"\", \"gateway\": \"\"},\n\n  {\n"
        "    \"id\": \"2E\", \"dhcp\": true,\n    \"address\": \"\", \"mask\": \"\", \"gateway\": \"\"}, {\"id\": "
        "\"3D\", "
        "\"dhcp\": true, \"address\": \"\", \"mask\": \"\", \"gateway\": \"\"}\n]\n")
                                                      << QList<int>{2, 4, 6};
}

void TestCtlSettingsFile::rowLines_areTheLinesOfTheChangesRows()
{
    QFETCH(QByteArray, contents);
    QFETCH(QList<int>, lines);

    // Filled by readSettingsFile through its third argument, with the starting line of each row in
    // file order.
    QList<int> read;
    const auto result = readSettingsFile(contents, CutOffSettings::Refused, &read);
    QVERIFY2(std::holds_alternative<QList<SettingsChange>>(result), qPrintable(worded(result).join(u"; ")));
    QCOMPARE(read, lines);
}

void TestCtlSettingsFile::loadSettingsFile_readsStandardInputForADash()
{
    int ends[2];
    QVERIFY(::pipe2(ends, O_CLOEXEC) == 0);
    const QByteArray json = R"([{"id": "1F", "dhcp": true, "address": "", "mask": "", "gateway": ""}])";
    // The text is far smaller than a pipe's buffer, so the write finishes although nobody is
    // reading yet.
    QCOMPARE(::write(ends[1], json.constData(), std::size_t(json.size())), ssize_t(json.size()));
    ::close(ends[1]);

    // The descriptor given here stands in for standard input, so the test leaves the real one
    // alone. The write end was closed just before; while it stayed open the input would have no
    // end and the read would be refused after 5 seconds.
    const auto result = loadSettingsFile(QStringLiteral("-"), CutOffSettings::Refused, {ends[0], 5s});
    ::close(ends[0]);
    QVERIFY2(std::holds_alternative<QList<SettingsChange>>(result), qPrintable(worded(result).join(u"; ")));
    QCOMPARE(std::get<QList<SettingsChange>>(result).first().id, QByteArray("1F"));
    QCOMPARE(settingsFileName(QStringLiteral("-")), QStringLiteral("standard input"));
    // Only the bare dash means standard input; a file of that name is reached as ./- and keeps its
    // name.
    QCOMPARE(settingsFileName(QStringLiteral("./-")), QStringLiteral("./-"));
}

// A writer that opens the FIFO after korvelctl does, writes and closes it: the file ends there.
void TestCtlSettingsFile::loadSettingsFile_readsAFifoToItsEnd()
{
    const QTemporaryDir folder;
    const QByteArray fifo = QFile::encodeName(folder.filePath(QStringLiteral("rows")));
    QVERIFY(::mkfifo(fifo.constData(), 0600) == 0);
    // Opening a FIFO for writing blocks until a reader opens it, and the reader is this thread, so
    // the writer needs one of its own. It uses fifo by reference and must be joined before that
    // goes out of scope.
    std::thread writer([&] {
        const int fd = ::open(fifo.constData(), O_WRONLY | O_CLOEXEC); // waits for the reader
        const QByteArray rows = "1F,1,,,\n2E,0,10.0.0.5,255.0.0.0,10.0.0.1\n";
        if (fd >= 0 && ::write(fd, rows.constData(), std::size_t(rows.size())) == rows.size())
            ::close(fd);
    });
    // The 60 seconds are an upper bound for a slow machine; the read is over as soon as the writer
    // closes its end.
    const auto result = loadSettingsFile(QString::fromUtf8(fifo), CutOffSettings::Refused, {STDIN_FILENO, 60s});
    // Should the read have failed before the open, the writer still gets a reader and ends.
    const int release = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // The join comes before the checks, because a failing check returns at once and destroying a
    // thread that wasn't joined terminates the program. The extra reader is closed only
    // afterwards, so the writer can't be left waiting for one.
    writer.join();
    ::close(release);
    QVERIFY2(std::holds_alternative<QList<SettingsChange>>(result), qPrintable(worded(result).join(u"; ")));
    QCOMPARE(std::get<QList<SettingsChange>>(result).size(), 2);
}

void TestCtlSettingsFile::loadSettingsFile_refusesAFileThatDoesNotEnd_data()
{
    QTest::addColumn<bool>("standardInput"); // else a FIFO in a folder
    QTest::addColumn<bool>("writerOpen");    // a writer holds it open, and never closes it
    QTest::addColumn<QByteArray>("written"); // what the writer wrote first

    QTest::newRow("a FIFO whose writer stays open") << false << true << QByteArray();
    // The bytes received make a sound row, but without an end they may be only part of the file,
    // so no change is given.
    QTest::newRow("a FIFO whose writer stays open after some rows") << false << true << QByteArray("1F,1,,,\n");
    // An ordinary blocking open of such a FIFO would wait for a writer, so the time limit has to
    // cover the opening as well as the reading.
    QTest::newRow("a FIFO no one opens for writing") << false << false << QByteArray();
    QTest::newRow("standard input held open") << true << true << QByteArray("[{\"id\": \"1F\",");
}

// However long the wait is, the read ends with it, and the refusal says so; it asserts nothing about time.
void TestCtlSettingsFile::loadSettingsFile_refusesAFileThatDoesNotEnd()
{
    QFETCH(bool, standardInput);
    QFETCH(bool, writerOpen);
    QFETCH(QByteArray, written);

    const QTemporaryDir folder;
    QString path = QStringLiteral("-");
    // -1 stands for an end that wasn't opened; the closing loop below skips it.
    int reader = -1, writer = -1;
    if (standardInput) {
        int ends[2];
        QVERIFY(::pipe2(ends, O_CLOEXEC) == 0);
        reader = ends[0];
        writer = ends[1];
    } else {
        path = folder.filePath(QStringLiteral("rows"));
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        // Read and write: a writer without waiting for a reader.
        if (writerOpen)
            writer = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    }
    QVERIFY(!writerOpen || writer >= 0);
    if (!written.isEmpty())
        QCOMPARE(::write(writer, written.constData(), std::size_t(written.size())), ssize_t(written.size()));

    const auto result = loadSettingsFile(path, CutOffSettings::Refused, {reader, 200ms});
    // The writer has to stay open until loadSettingsFile returns, as closing it would end the
    // input. Closing both before the checks means that a failing check leaves no descriptor open.
    for (const int fd : {reader, writer}) {
        if (fd >= 0)
            ::close(fd);
    }
    SettingsFileRefusal noEnd{SettingsFileRefusal::Kind::NoEnd};
    // The refusal carries the limit that was set and not a measured time, so it can be compared
    // exactly; 200 ms is worded as 0.2 s.
    noEnd.waited = 200ms;
    QVERIFY(std::holds_alternative<QList<SettingsFileRefusal>>(result));
    QCOMPARE(std::get<QList<SettingsFileRefusal>>(result), QList{noEnd});
    QCOMPARE(worded(result),
             QStringList{QStringLiteral("did not end within 0.2 s (a pipe whose writer stays open never ends)")});
}

// The example the package ships beside the man page: a user's first file must be taken as it is.
void TestCtlSettingsFile::exampleFile_givesAChangePerRow()
{
    // The path comes from the build and must be a string literal, since QStringLiteral accepts
    // nothing else.
    const auto result = loadSettingsFile(QStringLiteral(KORVEL_EXAMPLE_SETTINGS));
    QVERIFY2(std::holds_alternative<QList<SettingsChange>>(result), qPrintable(worded(result).join(u"; ")));
    const QList<SettingsChange> changes = std::get<QList<SettingsChange>>(result);
    QCOMPARE(changes.size(), 3);
    QCOMPARE(changes[0].settings.address.text, QByteArray("192.0.2.20"));
    QVERIFY(!changes[1].settings.dhcp);
    QVERIFY(changes[2].settings.dhcp);
}

// Gives the program a main without an application object, so the code under test has to work
// without one.
QTEST_APPLESS_MAIN(TestCtlSettingsFile)
#include "tst_ctlsettingsfile.moc"
