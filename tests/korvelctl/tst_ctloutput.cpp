#include "detailsoutput.h"
#include "deviceoutput.h"
#include "ipv4settingssentences.h"
#include "proposaloutput.h"
#include "reachproposal.h"
#include "setresult.h"
#include "settingsfile.h"
#include "textescape.h"
#include "wording.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

// Lets a WebAccess travel as a QTest data column, as showJson_hasTheDocumentedKeysInOrder does.
// The macro has to stand in the global namespace, hence its place before the anonymous one.
Q_DECLARE_METATYPE(WebAccess)

namespace {

// Record and reported settings start out equal, so the device counts as unedited. Tests that need
// a difference change one side afterwards.
ListedDevice listed(QByteArray id, QByteArray name, bool dhcp = false, QString interfaceName = QStringLiteral("eth0"))
{
    ListedDevice entry;
    entry.device.ID = id;
    // Ties the serial to the ID, so "1F" gives "101F" and "00A1B2" gives "1000A1B2". The expected
    // rows below spell these out.
    entry.device.Serial = "10" + id;
    entry.device.Name = std::move(name);
    entry.device.DHCP = dhcp;
    entry.device.IPv4Address = "10.77.0.11";
    entry.device.IPv4SubnetMask = "255.255.255.0";
    entry.device.IPv4Gateway = "10.77.0.1";
    entry.device.reported = {dhcp, "10.77.0.11", "255.255.255.0", "10.77.0.1"};
    // Heard on an interface of the workstation's 10.77.0.0/24: reachable.
    entry.device.interfaces = {{2, interfaceName, {{QHostAddress(QStringLiteral("10.77.0.1")), 24}}}};
    // Comes last because it is worked out from the reported settings and the interfaces set above.
    // It is a stored result: a test that changes those later has to ask again, as misfit() does.
    entry.reachable = isReachable(entry.device);
    return entry;
}

// Twins as DeviceList keeps them: the ID as the twin sent it, the source of its reply, where it arrived.
ListedDevice withTwins(ListedDevice entry, const QList<DeviceTwin> &twins)
{
    // Replaces the whole list and leaves reachable as listed() worked it out.
    entry.device.twins = twins;
    return entry;
}

// The source is given as text, so a test can pass a plain IPv4 address or the IPv4-mapped IPv6
// form. No MAC address is set here; a test that wants one assigns macAddress afterwards.
DeviceTwin twin(QByteArray id, const char *source, QString interfaceName)
{
    return {std::move(id), QHostAddress(QString::fromLatin1(source)), {3, std::move(interfaceName)}, {}};
}

// A device whose factory address is outside the network of the interface it answered on.
ListedDevice misfit(QByteArray id)
{
    ListedDevice entry = listed(std::move(id), "Fresh");
    entry.device.reported.address = Ipv4Value::address("192.168.5.5");
    // Keeps the record in step with the report, so the device is out of place without looking
    // edited.
    entry.device.IPv4Address = entry.device.reported.address.text;
    entry.reachable = isReachable(entry.device);
    return entry;
}

// Decodes the output as UTF-8 and looks for characters that could steer a terminal or upset the
// order of text. It is applied to whole formatted outputs, not to single fields.
bool holdsTerminalControl(const QByteArray &text)
{
    const QString decoded = QString::fromUtf8(text);
    // Malformed bytes decode to U+FFFD, which encodes as EF BF BD, so the round trip no longer
    // matches. A lone FE, for example, is caught here.
    if (decoded.toUtf8() != text)
        return true; // bytes that are not UTF-8
    for (const QChar c : decoded) {
        const char16_t u = c.unicode();
        // A newline passes because the formats put it between lines. CR does not (0x0D is below
        // 0x20), so a caller checking CSV has to take out the row ends first. The other ranges are
        // DEL with the C1 controls, then a right-to-left override, an isolate and the line
        // separator.
        if ((u < 0x20 && u != '\n') || (u >= 0x7F && u <= 0x9F) || u == 0x202E || u == 0x2066 || u == 0x2028)
            return true;
    }
    return false;
}

// A device's text and how each format writes it.
struct HostileText
{
    const char *row;
    // The raw bytes as a device might send them, not necessarily valid UTF-8. Where they are not,
    // the json member holds U+FFFD in their place.
    QByteArray text;
    QByteArray shown; // in the table
    QByteArray field; // in the CSV
    QString json;     // the string a JSON reader takes
};

// The CSV column shows the rule for spreadsheet formulas: a field starting with =, +, - or @ gets
// an apostrophe in front, so "=1+2" becomes "'=1+2". A text that already reads "'=1+2" has its own
// apostrophe written as \x27, which keeps the two apart when read back. Backslashes are doubled
// for the same reason: the four characters \x1b must not read like an escaped ESC byte.
const QList<HostileText> &hostileTexts()
{
    // Built on the first call and kept, so the returned reference stays valid for both data
    // functions. The members are positional: row name, text, table form, CSV form, JSON string.
    static const QList<HostileText> texts{
        {"formula =", "=1+2", "=1+2", "'=1+2", u"=1+2"_s},
        {"formula +", "+1+2", "+1+2", "'+1+2", u"+1+2"_s},
        {"formula -", "-1+2", "-1+2", "'-1+2", u"-1+2"_s},
        {"formula @", "@SUM(A1)", "@SUM(A1)", "'@SUM(A1)", u"@SUM(A1)"_s},
        // Escaped, TAB and CR no longer begin the field.
        {"formula after TAB", "\t=1+2", "\\x09=1+2", "\\x09=1+2", u"\t=1+2"_s},
        {"formula after CR", "\r=1+2", "\\x0d=1+2", "\\x0d=1+2", u"\r=1+2"_s},
        {"formula that needs quotes", "=HYPERLINK(\"http://e.invalid\",\"x\")",
         "=HYPERLINK(\"http://e.invalid\",\"x\")", "\"'=HYPERLINK(\"\"http://e.invalid\"\",\"\"x\"\")\"",
         u"=HYPERLINK(\"http://e.invalid\",\"x\")"_s},
        {"its own quote before a formula", "'=1+2", "'=1+2", "\\x27=1+2", u"'=1+2"_s},
        {"its own quote before a letter", "'Hall", "'Hall", "'Hall", u"'Hall"_s},
        {"clear screen and bell", "\x1b[2J\x07", "\\x1b[2J\\x07", "\\x1b[2J\\x07", u"\x1b[2J\x07"_s},
        {"OSC 52 to the clipboard", "\x1b]52;c;dG91Y2ggeA==\x07", "\\x1b]52;c;dG91Y2ggeA==\\x07",
         "\\x1b]52;c;dG91Y2ggeA==\\x07", u"\x1b]52;c;dG91Y2ggeA==\x07"_s},
        {"bidi override",
         "x\xe2\x80\xae"
         "exe.txt",
         "x\\u{202E}exe.txt", "x\\u{202E}exe.txt", u"x\u202Eexe.txt"_s},
        {"line breaks", "a\nb\r\nc", "a\\x0ab\\x0d\\x0ac", "a\\x0ab\\x0d\\x0ac", u"a\nb\r\nc"_s},
        {"truncated UTF-8", "end\xc3", "end\\xc3", "end\\xc3", u"end\uFFFD"_s},
        {"truncated three-byte UTF-8", "end\xe2\x80", "end\\xe2\\x80", "end\\xe2\\x80", u"end\uFFFD\uFFFD"_s},
        {"backslash", "C:\\x1b", "C:\\\\x1b", "C:\\\\x1b", u"C:\\x1b"_s},
    };
    return texts;
}

} // namespace

// QTest runs the private slots as tests. A slot named like another plus "_data" fills the rows for
// it, and the test then runs once per row, so the two names must change together.
class TestCtlOutput : public QObject
{
    Q_OBJECT

private slots:
    void table_alignsEveryColumn();
    void proposalTable_saysWhyTheGatewayIsLeftOut();
    void table_escapesHostileNames_data();
    void table_escapesHostileNames();
    void json_carriesHostileNamesExactly_data();
    void json_carriesHostileNamesExactly();
    void json_hasTheDocumentedKeysInOrder();
    void json_ofNoDevice_isAnEmptyArray();
    void csv_quotesAsRfc4180_data();
    void csv_quotesAsRfc4180();
    void csv_readsBackThroughTheSettingsFile_data();
    void csv_readsBackThroughTheSettingsFile();
    void hostileTexts_areInertInEveryFormat_data();
    void hostileTexts_areInertInEveryFormat();
    void reachable_isSaidByEveryFormat_data();
    void reachable_isSaidByEveryFormat();
    void twins_areNamedByEveryFormat_data();
    void twins_areNamedByEveryFormat();
    void twinsJson_readsBackAsObjects();
    void twinsCsv_goesBackThroughTheSettingsFile();
    void show_namesOurLimitsInBothFormats();
    void showJson_hasTheDocumentedKeysInOrder_data();
    void showJson_hasTheDocumentedKeysInOrder();
    void setResults_areOneArrayOfTheDocumentedObjects();
};

void TestCtlOutput::table_alignsEveryColumn()
{
    // The names and interface names differ in length so that the widest cell, not the heading,
    // sets some column widths. "Café long name" takes 14 columns, which with the gap of two puts
    // DHCP 16 columns after the start of NAME.
    const QByteArray table = formatDevices({listed("00A1B2", "Reception", true), listed("1F", "Caf\xc3\xa9 long name"),
                                            listed("3", "x", false, QStringLiteral("wlp0s20f3"))},
                                           ListFormat::Table);
    const QList<QByteArray> lines = table.split('\n');
    // The heading, three devices and the empty piece after the final newline.
    QCOMPARE(lines.size(), 5);
    QVERIFY(lines.last().isEmpty());
    QCOMPARE(lines[0], QByteArray("SERIAL    ID      NAME            DHCP  ADDRESS     MASK           GATEWAY    "
                                  "INTERFACE  REACHABLE  TWINS  MAC  VENDOR"));
    // The row stops at YES: twins, MAC and vendor are empty, and no padding is written for empty
    // cells at the end of a row.
    QCOMPARE(
        lines[1],
        QByteArray("1000A1B2  00A1B2  Reception       YES   10.77.0.11  255.255.255.0  10.77.0.1  eth0       YES"));
    // The é is one column wide, though two bytes.
    QCOMPARE(
        lines[2],
        QByteArray(
            "101F      1F      Caf\xc3\xa9 long name  NO    10.77.0.11  255.255.255.0  10.77.0.1  eth0       YES"));
    // wlp0s20f3 has nine characters, as many as the heading INTERFACE, so only the gap of two
    // follows it.
    QCOMPARE(
        lines[3],
        QByteArray("103       3       x               NO    10.77.0.11  255.255.255.0  10.77.0.1  wlp0s20f3  YES"));
}

void TestCtlOutput::table_escapesHostileNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("shown");

    // Only the ESC byte is replaced; the harmless rest of the sequence stays readable.
    QTest::newRow("clear screen") << QByteArray("\x1b[2J\x1b[HHall") << QByteArray("\\x1b[2J\\x1b[HHall");
    QTest::newRow("title and bell") << QByteArray("\x1b]2;x\x07") << QByteArray("\\x1b]2;x\\x07");
    QTest::newRow("line break forges a row")
        << QByteArray("A\r\n00FFFF  fake") << QByteArray("A\\x0d\\x0a00FFFF  fake");
    // C2 9B is U+009B, a single character some terminals take as ESC [. The literal is split
    // because a hex escape in C++ swallows all hex digits that follow, here the 31.
    QTest::newRow("C1 CSI") << QByteArray("\xc2\x9b"
                                          "31m")
                            << QByteArray("\\u{9B}31m");
    // Split for the same reason: a, b and c are hex digits too.
    QTest::newRow("bidi override") << QByteArray("\xe2\x80\xae"
                                                 "abc")
                                   << QByteArray("\\u{202E}abc");
    QTest::newRow("bytes that are not UTF-8") << QByteArray("\xfe\xff") << QByteArray("\\xfe\\xff");
}

void TestCtlOutput::table_escapesHostileNames()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, shown);

    ListedDevice device = listed("00A1B2", name);
    device.device.IPv4Gateway = name; // every device text goes through the same escaping
    const QByteArray table = formatDevices({device}, ListFormat::Table);
    // The failure message is in hex so that a failing run does not send the raw controls to the
    // tester's own terminal.
    QVERIFY2(!holdsTerminalControl(table), table.toHex().constData());
    const QList<QByteArray> lines = table.split('\n');
    // The heading, one row and the empty piece at the end: a line break in the name must not add a
    // row.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[1].contains("  " + shown + "  "));
    // Finds the gateway cell by the interface after it. Exactly two spaces follow only because
    // each shown text is longer than the heading GATEWAY; a row with a shorter text would be
    // padded and not match.
    QVERIFY(lines[1].contains("  " + shown + "  eth0"));
}

void TestCtlOutput::json_carriesHostileNamesExactly_data()
{
    QTest::addColumn<QByteArray>("name");

    // Tries to close the string, the object and the array, and ends in a backslash that would
    // swallow the closing quote if it were not escaped.
    QTest::newRow("quotes and backslash") << QByteArray("\"}], {\"id\": \"x\\");
    QTest::newRow("escape sequence") << QByteArray("\x1b[2J\x07");
    QTest::newRow("line breaks") << QByteArray("a\r\nb\n");
    // U+009B, U+202E and U+2028. JSON allows them unescaped, but the output check expects them
    // written as escapes.
    QTest::newRow("C1 and bidi") << QByteArray("\xc2\x9b\xe2\x80\xae\xe2\x80\xa8");
    QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9 \xf0\x9f\x98\x80");
    // The length is given because the constructor would otherwise stop at the zero byte and leave
    // just "a".
    QTest::newRow("zero byte") << QByteArray("a\0b", 3);
}

void TestCtlOutput::json_carriesHostileNamesExactly()
{
    QFETCH(QByteArray, name);

    // The second device shows that the odd name does not spill into the object after it.
    const QByteArray json = formatDevices({listed("00A1B2", name), listed("1F", "Second")}, ListFormat::Json);
    QVERIFY2(!holdsTerminalControl(json), json.constData());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray devices = document.array();
    QCOMPARE(devices.size(), 2);
    QCOMPARE(devices[0].toObject().value(u"name").toString(), QString::fromUtf8(name));
    QCOMPARE(devices[0].toObject().value(u"id").toString(), QStringLiteral("00A1B2"));
    QCOMPARE(devices[1].toObject().value(u"name").toString(), QStringLiteral("Second"));
}

void TestCtlOutput::json_hasTheDocumentedKeysInOrder()
{
    const QByteArray json = formatDevices({listed("00A1B2", "Hall", true, QStringLiteral("kvl0"))}, ListFormat::Json);
    // Compared as text because QJsonObject sorts its keys, so parsing would lose the order that is
    // tested here. The spacing and the final newline count as well.
    QCOMPARE(json, QByteArray("[\n  {\"serial\": \"1000A1B2\", \"id\": \"00A1B2\", \"name\": \"Hall\", \"dhcp\": true, "
                              "\"address\": \"10.77.0.11\", \"mask\": \"255.255.255.0\", \"gateway\": \"10.77.0.1\", "
                              "\"interface\": \"kvl0\", \"reachable\": true, \"twins\": [], \"mac\": \"\", "
                              "\"vendor\": \"\"}\n]\n"));
}

void TestCtlOutput::json_ofNoDevice_isAnEmptyArray()
{
    // No devices must still give a document that a script can parse.
    QCOMPARE(formatDevices({}, ListFormat::Json), QByteArray("[]\n"));
}

void TestCtlOutput::csv_quotesAsRfc4180_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("field");

    QTest::newRow("plain") << QByteArray("Hall") << QByteArray("Hall");
    QTest::newRow("comma") << QByteArray("Hall, east") << QByteArray("\"Hall, east\"");
    // Each inner quote is doubled and the whole field then put in quotes, which makes three quotes
    // at the start.
    QTest::newRow("quotes doubled") << QByteArray("\"Lab\" A") << QByteArray("\"\"\"Lab\"\" A\"");
    // Escaped, a line break needs no quotes.
    QTest::newRow("CR LF") << QByteArray("a\r\nb, c") << QByteArray("\"a\\x0d\\x0ab, c\"");
    // An apostrophe inside the text needs no treatment; the formula rule looks at the start of the
    // field.
    QTest::newRow("apostrophe as is") << QByteArray("printer's room") << QByteArray("printer's room");
}

void TestCtlOutput::csv_quotesAsRfc4180()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, field);

    const QByteArray csv = formatDevices({listed("00A1B2", name, true)}, ListFormat::Csv);
    // DHCP and reachable are written as 1, rows end in CR LF, and the three commas at the end
    // leave twins, mac and vendor empty.
    QCOMPARE(csv, "serial,id,name,dhcp,address,mask,gateway,interface,reachable,twins,mac,vendor\r\n1000A1B2,00A1B2,"
                      + field + ",1,10.77.0.11,255.255.255.0,10.77.0.1,eth0,1,,,\r\n");
}

void TestCtlOutput::csv_readsBackThroughTheSettingsFile_data()
{
    QTest::addColumn<QByteArray>("text");

    // Only the raw text is needed: whatever the CSV form looks like, reading it back has to give
    // these bytes again.
    for (const HostileText &hostile : hostileTexts())
        QTest::newRow(hostile.row) << hostile.text;
    QTest::newRow("quotes and comma") << QByteArray("\"}, {");
    QTest::newRow("quoted fields") << QByteArray("a,\"b\",c");
    QTest::newRow("lone CR and LF") << QByteArray("x\r\ny\rz\n");
    QTest::newRow("not UTF-8") << QByteArray("\xff\xfe");
    QTest::newRow("zero byte") << QByteArray("a\0b", 3);
    // Already looks like escaped output. It must come back as these same characters, not as U+202E
    // and ESC.
    QTest::newRow("text that reads as an escape") << QByteArray("\\u{202E}\\x1b\\\\");
    // The reader may remove only what the writer added, so both apostrophes have to survive.
    QTest::newRow("quote before a quote") << QByteArray("''=1");
    QTest::newRow("quote alone") << QByteArray("'");
    QTest::newRow("formula and quote only") << QByteArray("=");
}

// What set --from reads of a list is what the device sent, byte for byte.
void TestCtlOutput::csv_readsBackThroughTheSettingsFile()
{
    QFETCH(QByteArray, text);

    // The text is the ID as well as the name. That tests one more column and, since none of these
    // texts is a device ID, leads to the refusal checked at the end.
    ListedDevice device = listed(text, text);
    device.device.IPv4Address = device.device.IPv4SubnetMask = device.device.IPv4Gateway = text;
    const QByteArray csv = formatDevices({listed("1", "Hall"), device}, ListFormat::Csv);
    const auto records = readCsv(csv);
    // Checked first because std::get throws when the variant holds the other type; QVERIFY leaves
    // the function before that.
    QVERIFY(std::holds_alternative<QList<CsvRecord>>(records));
    const QList<CsvRecord> rows = std::get<QList<CsvRecord>>(records);
    // Heading, Hall and the device under test. An unescaped line break in the text would show as
    // an extra record or a broken one.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[2].fields.size(), 12);
    // ID, name, address, mask and gateway, the columns that hold the text unchanged. The serial is
    // skipped because listed() puts "10" before it.
    for (const int column : {1, 2, 4, 5, 6})
        QCOMPARE(csvFieldText(rows[2].fields[column]), text);
    QCOMPARE(rows[2].fields[7], QByteArray("eth0"));

    // The reader refuses the ID it read, not the field that holds it.
    const auto refused = readSettingsFile(csv);
    QVERIFY(std::holds_alternative<QList<SettingsFileRefusal>>(refused));
    QCOMPARE(QString::fromUtf8(CtlWording::settingsFileRefusal(std::get<QList<SettingsFileRefusal>>(refused).value(0))),
             QStringLiteral("line 3: the ID \"%1\" is not a device ID (a hexadecimal number of at most 8 "
                            "significant digits)")
                 .arg(QString::fromUtf8(terminalSafe(text.trimmed()))));
}

void TestCtlOutput::hostileTexts_areInertInEveryFormat_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("json");

    // The values must be streamed in the order in which the columns were added above.
    for (const HostileText &hostile : hostileTexts())
        QTest::newRow(hostile.row) << hostile.text << hostile.shown << hostile.field << hostile.json;
}

// As a name and as a gateway: every device text is written the same way.
void TestCtlOutput::hostileTexts_areInertInEveryFormat()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, shown);
    QFETCH(QByteArray, field);
    QFETCH(QString, json);

    ListedDevice device = listed("00A1B2", text);
    device.device.IPv4Gateway = text;

    const QByteArray table = formatDevices({device}, ListFormat::Table);
    QVERIFY2(!holdsTerminalControl(table), table.toHex().constData());
    // Columns are spaces apart, and no text here holds a space.
    QByteArrayList cells;
    // Padding gives empty pieces, which are dropped so that the comparison does not depend on
    // column widths. The empty twins, MAC and vendor cells vanish too, leaving nine cells.
    for (const QByteArray &cell : table.split('\n').value(1).split(' ')) {
        if (!cell.isEmpty())
            cells.append(cell);
    }
    QCOMPARE(cells,
             QByteArrayList({"1000A1B2", "00A1B2", shown, "NO", "10.77.0.11", "255.255.255.0", shown, "eth0", "YES"}));

    const QByteArray csv = formatDevices({device}, ListFormat::Csv);
    // Splitting at the newline leaves the CR of the row end on the line, so it is part of the
    // expected text.
    QCOMPARE(csv.split('\n').value(1),
             "1000A1B2,00A1B2," + field + ",0,10.77.0.11,255.255.255.0," + field + ",eth0,1,,,\r");
    // The format's own CR LF would count as a control, so it is reduced to a newline in a copy. A
    // CR that came from the device text alone would still be found.
    QVERIFY2(!holdsTerminalControl(QByteArray(csv).replace("\r\n", "\n")), csv.toHex().constData());

    const QByteArray written = formatDevices({device}, ListFormat::Json);
    QVERIFY2(!holdsTerminalControl(written), written.constData());
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(written, &error).array().at(0).toObject();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // For truncated UTF-8 the JSON cannot carry the bytes, so the expected string has U+FFFD where
    // they stood.
    QCOMPARE(object.value(u"name").toString(), json);
    QCOMPARE(object.value(u"gateway").toString(), json);
}

void TestCtlOutput::reachable_isSaidByEveryFormat_data()
{
    QTest::addColumn<ListFormat>("format");
    QTest::addColumn<QByteArray>("fitting");
    QTest::addColumn<QByteArray>("outside");

    // INTERFACE is nine columns wide, so eth0 is followed by five spaces of padding and the gap of
    // two.
    QTest::newRow("table") << ListFormat::Table << QByteArray("eth0       YES") << QByteArray("eth0       NO");
    QTest::newRow("json") << ListFormat::Json
                          << QByteArray("\"reachable\": true, \"twins\": [], \"mac\": \"\", \"vendor\": \"\"}")
                          << QByteArray("\"reachable\": false, \"twins\": [], \"mac\": \"\", \"vendor\": \"\"}");
    QTest::newRow("csv") << ListFormat::Csv << QByteArray(",eth0,1,,,\r") << QByteArray(",eth0,0,,,\r");
}

// Judged on what the device reported, not on what its record was edited to.
void TestCtlOutput::reachable_isSaidByEveryFormat()
{
    QFETCH(ListFormat, format);
    QFETCH(QByteArray, fitting);
    QFETCH(QByteArray, outside);

    ListedDevice edited = misfit("2");
    // What the editor holds does not make it reachable: only what it reported counts.
    edited.device.IPv4Address = "10.77.0.12";
    // Asked again after the edit. The answer stored by misfit() dates from before it and would
    // prove nothing about how an edited record is judged.
    edited.reachable = isReachable(edited.device);
    const QByteArray text = formatDevices({listed("1", "Hall"), misfit("3"), edited}, format);
    const QList<QByteArray> lines = text.split('\n');
    // Row 0 is the header or the opening bracket.
    QVERIFY2(lines[1].endsWith(fitting) || lines[1].endsWith(fitting + ','), text.constData());
    QVERIFY2(lines[2].endsWith(outside) || lines[2].endsWith(outside + ','), text.constData());
    QVERIFY2(lines[3].endsWith(outside) || lines[3].endsWith(outside + ','), text.constData());
}

void TestCtlOutput::twins_areNamedByEveryFormat_data()
{
    QTest::addColumn<ListFormat>("format");
    QTest::addColumn<QByteArray>("none"); // how the row of a device without twins ends
    QTest::addColumn<QByteArray>("two");  // and that of a device with a case twin and one on another link

    // A twin is written as id@address%interface, with the MAC address in brackets when there is
    // one, and twins are separated by a space. YES is padded to the nine columns of REACHABLE here
    // because another cell follows.
    QTest::newRow("table") << ListFormat::Table << QByteArray("eth0       YES")
                           << QByteArray("eth0       YES        00a1b2@10.77.0.41%eth0 "
                                         "00A1B2@10.78.0.9%wlan0[02:00:5e:00:53:09]");
    // Ends in a comma because the device without twins is listed first; the other object is the
    // last and has none.
    QTest::newRow("json") << ListFormat::Json
                          << QByteArray("\"reachable\": true, \"twins\": [], \"mac\": \"\", \"vendor\": \"\"},")
                          << QByteArray("\"reachable\": true, \"twins\": [{\"id\": \"00a1b2\", \"address\": "
                                        "\"10.77.0.41\", \"interface\": \"eth0\", \"mac\": \"\"}, {\"id\": \"00A1B2\", "
                                        "\"address\": \"10.78.0.9\", \"interface\": \"wlan0\", \"mac\": "
                                        "\"02:00:5e:00:53:09\"}], \"mac\": \"\", \"vendor\": \"\"}");
    QTest::newRow("csv") << ListFormat::Csv << QByteArray(",eth0,1,,,\r")
                         << QByteArray(",eth0,1,00a1b2@10.77.0.41%eth0 00A1B2@10.78.0.9%wlan0[02:00:5e:00:53:09],,\r");
}

// After reachable, each twin with its MAC address where the table held one; in the table a row without twins
// ends as before.
void TestCtlOutput::twins_areNamedByEveryFormat()
{
    QFETCH(ListFormat, format);
    QFETCH(QByteArray, none);
    QFETCH(QByteArray, two);

    // The socket hands an IPv4 source over as IPv4-mapped IPv6; it is written as the device's addresses are.
    QList<DeviceTwin> twins{twin("00a1b2", "::ffff:10.77.0.41", QStringLiteral("eth0")),
                            twin("00A1B2", "10.78.0.9", QStringLiteral("wlan0"))};
    // The six raw bytes, which the output shows as 02:00:5e:00:53:09. Only the second twin gets
    // them, so both ways of writing a twin appear in one row.
    twins[1].macAddress = QByteArray::fromHex("02005e005309");
    const QByteArray text = formatDevices({listed("1F", "Hall"), withTwins(listed("00A1B2", "Reception"), twins)},
                                          format);
    const QList<QByteArray> lines = text.split('\n');
    QVERIFY2(lines[1].endsWith(none), text.constData());
    QVERIFY2(lines[2].endsWith(two), text.constData());
}

void TestCtlOutput::twinsJson_readsBackAsObjects()
{
    // An ID with an escape sequence and a quote: a twin's ID is text from the network like any
    // other and needs the same escaping.
    const QByteArray hostile = "0a\x1b[2J\"";
    const QByteArray json = formatDevices(
        {withTwins(listed("0A", "Hall"),
                   {twin(hostile, "10.77.0.5", QStringLiteral("eth0")), twin("0a", "10.77.0.6", QString())}),
         listed("0B", "Lab")},
        ListFormat::Json);
    QVERIFY(!json.contains('\x1b'));
    const QJsonArray devices = QJsonDocument::fromJson(json).array();
    QCOMPARE(devices.size(), 2);
    const QJsonArray twins = devices[0].toObject().value(u"twins").toArray();
    QCOMPARE(twins.size(), 2);
    QCOMPARE(twins[0].toObject().value(u"id").toString(), QString::fromUtf8(hostile));
    QCOMPARE(twins[0].toObject().value(u"address").toString(), QStringLiteral("10.77.0.5"));
    QCOMPARE(twins[0].toObject().value(u"interface").toString(), QStringLiteral("eth0"));
    // This twin has neither an interface name nor a MAC address, yet its keys must be there.
    // QJsonObject returns them sorted, so this says nothing about their order in the text.
    QCOMPARE(twins[1].toObject().keys(), QStringList({"address", "id", "interface", "mac"}));
    QCOMPARE(twins[1].toObject().value(u"interface").toString(), QString());
    // Needed besides the size check below, since toArray() of a missing value is an empty array
    // too.
    QVERIFY(devices[1].toObject().value(u"twins").isArray());
    QCOMPARE(devices[1].toObject().value(u"twins").toArray().size(), 0);
}

// A list with twins is still a settings file: set --from skips the column.
void TestCtlOutput::twinsCsv_goesBackThroughTheSettingsFile()
{
    const QList<DeviceTwin> twins{twin("0a", "10.77.0.41", QStringLiteral("eth0")),
                                  twin("0A", "10.78.0.9", QStringLiteral("wlan0"))};
    const QByteArray csv = formatDevices({withTwins(listed("0A", "Hall, east", true), twins), listed("0B", "Lab")},
                                         ListFormat::Csv);
    // Both twins share one field, which needs no quotes as it holds no comma. The two empty fields
    // after it are mac and vendor.
    QVERIFY2(csv.contains(",0a@10.77.0.41%eth0 0A@10.78.0.9%wlan0,,\r\n"), csv.constData());
    const auto changes = readSettingsFile(csv);
    QVERIFY2(std::holds_alternative<QList<SettingsChange>>(changes), csv.constData());
    const QList<SettingsChange> rows = std::get<QList<SettingsChange>>(changes);
    QCOMPARE(rows.size(), 2);
    // Changes come in the order of the rows. The name with a comma in the first row must not shift
    // the columns after it, which the DHCP value then confirms.
    QCOMPARE(rows[0].id, QByteArray("0A"));
    QVERIFY(rows[0].settings.dhcp);
    QCOMPARE(rows[1].id, QByteArray("0B"));
    QCOMPARE(rows[1].settings.address.text, QByteArray("10.77.0.11"));
}

void TestCtlOutput::show_namesOurLimitsInBothFormats()
{
    WebAccess access{"10.77.0.11", false, {"2001:db8::6", "2001:db8::7", "2001:db8::8"}, {}, QStringLiteral("eth0")};
    // The members are the addresses tried, the addresses there were and the error number. EMFILE
    // and ENOBUFS are shortages on this machine, so the output has to report that the test failed,
    // not that the device gave no answer.
    access.ipv4Shortfall = ProbeShortfall{0, 1, EMFILE};
    access.ipv6Shortfall = ProbeShortfall{1, 3, ENOBUFS};

    const QByteArray text = detailsText(listed("0A", "Hall"), access);
    // The expected reason comes from strerror, so the test does not depend on one platform's
    // wording. The link line stays empty because nothing was reached.
    QVERIFY2(text.contains("IPv4 status:      Web access via IPv4 could not be tested: "
                           + QByteArray(std::strerror(EMFILE)) + "\nIPv4 web link:\n"),
             text.constData());
    // One of three addresses was tried before the error, and a note says so, as the result covers
    // only part of the list.
    QVERIFY2(
        text.contains("IPv6 status:      Web access via IPv6 could not be tested: " + QByteArray(std::strerror(ENOBUFS))
                      + "\nIPv6 status note: 1 of 3 addresses tried\nIPv6 web link:\n"),
        text.constData());

    const QJsonObject json = QJsonDocument::fromJson(detailsJson(listed("0A", "Hall"), access)).object();
    // The default is the opposite of what is expected, so a missing key fails the test. The -1
    // below serves the same purpose.
    QCOMPARE(json.value(u"ipv4_web").toBool(true), false);
    QCOMPARE(json.value(u"ipv4_local_error").toString(), QString::fromLocal8Bit(std::strerror(EMFILE)));
    QCOMPARE(json.value(u"ipv6_local_error").toString(), QString::fromLocal8Bit(std::strerror(ENOBUFS)));
    QCOMPARE(json.value(u"ipv6_tried").toInteger(-1), 1);
}

void TestCtlOutput::showJson_hasTheDocumentedKeysInOrder_data()
{
    QTest::addColumn<WebAccess>("access");
    QTest::addColumn<QByteArray>("details");

    // The 1 is an index into the IPv6 addresses: the second one answered, so the link is built
    // from 2001:db8::7, in the brackets a URL needs.
    WebAccess reached{"10.77.0.11", true, {"2001:db8::6", "2001:db8::7"}, 1, QStringLiteral("eth0")};
    QTest::newRow("reached on both") << reached
                                     << QByteArray("\"ipv6_addresses\": [\"2001:db8::6\", \"2001:db8::7\"], "
                                                   "\"ipv4_web\": true, \"ipv4_url\": \"http://10.77.0.11\", "
                                                   "\"ipv6_web\": true, \"ipv6_url\": \"http://[2001:db8::7]\", "
                                                   "\"ipv4_local_error\": null, \"ipv6_local_error\": null, "
                                                   "\"ipv6_tried\": null}\n");
    WebAccess late{"10.77.0.11", false, {"2001:db8::6", "2001:db8::7", "2001:db8::8"}, {}, QStringLiteral("eth0")};
    // An error number of 0 means that no local error occurred. ipv6_local_error therefore stays
    // null, while ipv6_tried still says that one address was tried.
    late.ipv6Shortfall = ProbeShortfall{1, 3, 0};
    QTest::newRow("out of time") << late
                                 << QByteArray("\"ipv6_addresses\": [\"2001:db8::6\", \"2001:db8::7\", "
                                               "\"2001:db8::8\"], \"ipv4_web\": false, \"ipv4_url\": \"\", "
                                               "\"ipv6_web\": false, \"ipv6_url\": \"\", \"ipv4_local_error\": null, "
                                               "\"ipv6_local_error\": null, \"ipv6_tried\": 1}\n");
    // Without addresses there is no shortfall either, so ipv6_tried is null and not 0.
    QTest::newRow("no IPv6 address") << WebAccess{"10.77.0.11", false, {}, {}, QStringLiteral("eth0")}
                                     << QByteArray("\"ipv6_addresses\": [], \"ipv4_web\": false, \"ipv4_url\": \"\", "
                                                   "\"ipv6_web\": false, \"ipv6_url\": \"\", "
                                                   "\"ipv4_local_error\": null, \"ipv6_local_error\": null, "
                                                   "\"ipv6_tried\": null}\n");
}

// show's object is list's, then the details, on one line.
void TestCtlOutput::showJson_hasTheDocumentedKeysInOrder()
{
    QFETCH(WebAccess, access);
    QFETCH(QByteArray, details);

    // The first part is the same for each row, so only the details come from the data. They also
    // bring the closing brace and the newline.
    QCOMPARE(detailsJson(listed("0A", "Hall"), access),
             "{\"serial\": \"100A\", \"id\": \"0A\", \"name\": \"Hall\", \"dhcp\": false, \"address\": \"10.77.0.11\", "
             "\"mask\": \"255.255.255.0\", \"gateway\": \"10.77.0.1\", \"interface\": \"eth0\", \"reachable\": true, "
             "\"twins\": [], \"mac\": \"\", \"vendor\": \"\", "
                 + details);
}

// The object of the JSON format holds values only; the table's lines say why.
void TestCtlOutput::proposalTable_saysWhyTheGatewayIsLeftOut()
{
    const ListedDevice device = misfit("00A1B2");
    const AddressProposal &proposal = Ipv4SettingsSentences::ProposalWithoutGateway;
    const TKorvelDevice change = proposedChange(device.device, proposal);
    QCOMPARE(proposalTable(change, proposal, u"eth0"_s),
             "ID      DHCP  ADDRESS      MASK           GATEWAY  NETWORK       INTERFACE\n"
             "00A1B2  NO    10.77.0.253  255.255.255.0  0.0.0.0  10.77.0.0/24  eth0\n"
             "No host answered for 10.77.0.253 just now, but it may still belong to a DHCP pool or to a host that is "
             "switched off.\n"
             "The link's default gateway 10.99.0.1 is not proposed: it lies outside the device's subnet 10.77.0.0/24, "
             "so the device could not reach other networks through it.\n");
    // A copy, since the sample is shared and const. Without leftOutGateway the sentence about the
    // gateway must go, while the JSON stays the same.
    AddressProposal withGateway = proposal;
    withGateway.leftOutGateway.reset();
    QVERIFY(!proposalTable(change, withGateway, u"eth0"_s).contains("gateway 10.99.0.1"));
    QCOMPARE(proposalJson(change, proposal, u"eth0"_s), proposalJson(change, withGateway, u"eth0"_s));
}

// Scripts read the keys by name, people read the array: a device a line, its texts as the device sent them but
// inert, under DHCP no values asked for.
void TestCtlOutput::setResults_areOneArrayOfTheDocumentedObjects()
{
    const SetResult found{"00a1b2",
                          QStringLiteral("eth0"),
                          Ipv4Settings(false, "192.0.2.005", "255.255.255.0", "\x1b[2J\""),
                          Ipv4Settings(true, "", "", ""),
                          ChangeOutcome::Confirmed,
                          true};
    // A device that was not found has no interface and no earlier settings, so both are null. The
    // settings asked for are still listed under after.
    const SetResult missing{
        "0C", {}, std::nullopt, Ipv4Settings(false, "10.0.0.5", "255.0.0.0", "0.0.0.0"), ChangeOutcome::NotFound,
        false};
    QCOMPARE(setResultsJson({found, missing}),
             QByteArray("[\n"
                        "  {\"id\": \"00a1b2\", \"interface\": \"eth0\", \"before\": {\"dhcp\": false, \"address\": "
                        "\"192.0.2.005\", \"mask\": \"255.255.255.0\", \"gateway\": \"\\u001b[2J\\\"\"}, \"after\": "
                        "{\"dhcp\": true, \"address\": null, \"mask\": null, \"gateway\": null}, \"outcome\": "
                        "\"confirmed\", \"changed\": true},\n"
                        "  {\"id\": \"0C\", \"interface\": null, \"before\": null, \"after\": {\"dhcp\": false, "
                        "\"address\": \"10.0.0.5\", \"mask\": \"255.0.0.0\", \"gateway\": \"0.0.0.0\"}, \"outcome\": "
                        "\"not-found\", \"changed\": false}\n"
                        "]\n"));
    // With no results the array is still written, on one line.
    QCOMPARE(setResultsJson({}), QByteArray("[]\n"));
}

// Provides a main() without an application object, which is enough as these tests only format and
// parse data. The moc include after it is needed because the Q_OBJECT class is defined in a source
// file.
QTEST_APPLESS_MAIN(TestCtlOutput)
#include "tst_ctloutput.moc"
