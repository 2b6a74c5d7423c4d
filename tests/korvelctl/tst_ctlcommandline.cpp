#include "commandline.h"

#include <QTemporaryFile>
#include <QTest>

using namespace std::chrono_literals;

namespace {

std::variant<Invocation, EarlyExit> read(const QString &line)
{
    return readCommandLine(line.split(u' ', Qt::SkipEmptyParts));
}

EarlyExit earlyExit(const std::variant<Invocation, EarlyExit> &result)
{
    if (const EarlyExit *exit = std::get_if<EarlyExit>(&result))
        return *exit;
    return {-1, {}, {}};
}

template <typename T>
T invocation(const std::variant<Invocation, EarlyExit> &result)
{
    if (const Invocation *invoked = std::get_if<Invocation>(&result)) {
        if (const T *wanted = std::get_if<T>(invoked))
            return *wanted;
    }
    qFatal("not the expected invocation: %s", earlyExit(result).standardError.constData());
}

} // namespace

class TestCtlCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void help_isShownForEveryCommand_data();
    void help_isShownForEveryCommand();
    void version_isTheProgramVersion();
    void refusedArguments_exitWithStatus2_data();
    void refusedArguments_exitWithStatus2();
    void list_readsItsOptions_data();
    void list_readsItsOptions();
    void show_readsTheIdAndOptions();
    void setStatic_isValidatedAndNormalisedAsTheEditorDoes();
    void setDhcp_carriesOnlyTheId();
    void setFrom_readsEveryRowBeforeAnythingIsSent();
    void setFrom_namesEveryRefusedRow();
};

void TestCtlCommandLine::help_isShownForEveryCommand_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("usage");

    QTest::newRow("--help") << "--help" << QByteArray("Usage: korvelctl COMMAND");
    QTest::newRow("-h") << "-h" << QByteArray("Usage: korvelctl COMMAND");
    QTest::newRow("list") << "list --help" << QByteArray("Usage: korvelctl list [--wait SECONDS]");
    QTest::newRow("list, help after a wrong option")
        << "list --format xml --help" << QByteArray("Usage: korvelctl list");
    QTest::newRow("show") << "show --help" << QByteArray("Usage: korvelctl show ID");
    QTest::newRow("show -h") << "show 00A1B2 -h" << QByteArray("Usage: korvelctl show ID");
    QTest::newRow("set") << "set --help" << QByteArray("Usage: korvelctl set ID --dhcp");
    QTest::newRow("set, help after values")
        << "set 00A1B2 --static 1.2.3 x y --help" << QByteArray("Usage: korvelctl set ID");
}

void TestCtlCommandLine::help_isShownForEveryCommand()
{
    QFETCH(QString, line);
    QFETCH(QByteArray, usage);

    const EarlyExit exit = earlyExit(read(line));
    QCOMPARE(exit.status, int(Success));
    QVERIFY2(exit.standardOutput.startsWith(usage), exit.standardOutput.constData());
    QVERIFY(exit.standardError.isEmpty());
}

void TestCtlCommandLine::version_isTheProgramVersion()
{
    const EarlyExit exit = earlyExit(read(QStringLiteral("--version")));
    QCOMPARE(exit.status, int(Success));
    QCOMPARE(exit.standardOutput, QByteArray("korvelctl " KORVEL_VERSION "\n"));
}

void TestCtlCommandLine::refusedArguments_exitWithStatus2_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("reason");

    QTest::newRow("no command") << "" << QByteArray("a command is needed");
    QTest::newRow("unknown command") << "scan" << QByteArray("unknown command 'scan'");
    QTest::newRow("list: stray argument") << "list 00A1B2" << QByteArray("unexpected argument '00A1B2'");
    QTest::newRow("list: unknown format") << "list --format xml" << QByteArray("--format takes table, json or csv");
    QTest::newRow("list: format missing") << "list --format" << QByteArray("--format takes");
    QTest::newRow("list: wait missing") << "list --wait" << QByteArray("--wait takes");
    QTest::newRow("list: wait zero") << "list --wait 0" << QByteArray("--wait takes");
    QTest::newRow("list: wait negative") << "list --wait -1" << QByteArray("--wait takes");
    QTest::newRow("list: wait too long") << "list --wait 3601" << QByteArray("--wait takes");
    QTest::newRow("list: wait not a number") << "list --wait 2s" << QByteArray("--wait takes");
    QTest::newRow("show: no ID") << "show" << QByteArray("show needs the ID");
    QTest::newRow("show: two IDs") << "show 1 2" << QByteArray("unexpected argument '2'");
    QTest::newRow("show: ID not hexadecimal") << "show 12G4" << QByteArray("the ID \"12G4\" is not a device ID");
    QTest::newRow("show: ID of nine digits") << "show 123456789" << QByteArray("is not a device ID");
    QTest::newRow("show: format csv") << "show 1 --format csv" << QByteArray("--format takes text or json");
    QTest::newRow("set: nothing") << "set" << QByteArray("set needs an ID");
    QTest::newRow("set: no mode") << "set 00A1B2" << QByteArray("needs --dhcp or --static");
    QTest::newRow("set: option first") << "set --dhcp" << QByteArray("set needs the ID of a device first");
    QTest::newRow("set: ID with a token") << "set 1A;5 --dhcp" << QByteArray("the ID \"1A;5\" is not a device ID");
    QTest::newRow("set: static needs three")
        << "set 1A --static 10.0.0.2 255.0.0.0" << QByteArray("--static needs three");
    QTest::newRow("set: address refused") << "set 1A --static 10.0.0 255.0.0.0 10.0.0.1"
                                          << QByteArray("the address \"10.0.0\" is not a valid IPv4 address");
    QTest::newRow("set: mask refused") << "set 1A --static 10.0.0.2 255.255.255.1 10.0.0.1"
                                       << QByteArray("the mask \"255.255.255.1\" is not a valid subnet mask");
    QTest::newRow("set: mask shape refused") << "set 1A --static 10.0.0.2 255.0.255.0 10.0.0.1"
                                             << QByteArray("the mask \"255.0.255.0\" is not a valid subnet mask");
    QTest::newRow("set: gateway refused") << "set 1A --static 10.0.0.2 255.0.0.0 10.0.0.256"
                                          << QByteArray("the gateway \"10.0.0.256\" is not a valid IPv4 address");
    QTest::newRow("set: quote refused") << "set 1A --static 10.0.0.2 255.0.0.0 \"10.0.0.1\""
                                        << QByteArray("the gateway \"\"10.0.0.1\"\" is not");
    QTest::newRow("set: both modes") << "set 1A --dhcp --static 10.0.0.2 255.0.0.0 10.0.0.1"
                                     << QByteArray("unexpected argument '--static'");
    QTest::newRow("set: trailing value") << "set 1A --static 10.0.0.2 255.0.0.0 10.0.0.1 x"
                                         << QByteArray("unexpected argument 'x'");
    QTest::newRow("set: from without file") << "set --from" << QByteArray("--from needs the name");
    QTest::newRow("set: from missing file")
        << "set --from /nonexistent/korvel.csv" << QByteArray("korvelctl: /nonexistent/korvel.csv: cannot be read: ");
}

void TestCtlCommandLine::refusedArguments_exitWithStatus2()
{
    QFETCH(QString, line);
    QFETCH(QByteArray, reason);

    const EarlyExit exit = earlyExit(read(line));
    QCOMPARE(exit.status, int(InvalidArguments));
    QVERIFY(exit.standardOutput.isEmpty());
    QVERIFY2(exit.standardError.startsWith("korvelctl: "), exit.standardError.constData());
    QVERIFY2(exit.standardError.contains(reason), exit.standardError.constData());
}

void TestCtlCommandLine::list_readsItsOptions_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<ListFormat>("format");

    QTest::newRow("defaults") << "list" << 2000 << ListFormat::Table;
    QTest::newRow("wait") << "list --wait 5" << 5000 << ListFormat::Table;
    QTest::newRow("wait fraction") << "list --wait 0.25" << 250 << ListFormat::Table;
    QTest::newRow("wait longest") << "list --wait 3600" << 3600000 << ListFormat::Table;
    QTest::newRow("json") << "list --format json" << 2000 << ListFormat::Json;
    QTest::newRow("csv with =") << "list --format=csv --wait=1" << 1000 << ListFormat::Csv;
    QTest::newRow("last one counts") << "list --format csv --format table" << 2000 << ListFormat::Table;
}

void TestCtlCommandLine::list_readsItsOptions()
{
    QFETCH(QString, line);
    QFETCH(int, waitMs);
    QFETCH(ListFormat, format);

    const auto list = invocation<ListInvocation>(read(line));
    QCOMPARE(list.wait, std::chrono::milliseconds(waitMs));
    QCOMPARE(list.format, format);
}

void TestCtlCommandLine::show_readsTheIdAndOptions()
{
    const auto plain = invocation<ShowInvocation>(read(QStringLiteral("show 00a1B2")));
    QCOMPARE(plain.id, QByteArray("00a1B2"));
    QCOMPARE(plain.wait, 2000ms);
    QCOMPARE(plain.format, ShowFormat::Text);

    const auto json = invocation<ShowInvocation>(read(QStringLiteral("show --format json 1F --wait 0.5")));
    QCOMPARE(json.id, QByteArray("1F"));
    QCOMPARE(json.wait, 500ms);
    QCOMPARE(json.format, ShowFormat::Json);
}

void TestCtlCommandLine::setStatic_isValidatedAndNormalisedAsTheEditorDoes()
{
    const auto set = invocation<SetInvocation>(readCommandLine(
        {QStringLiteral("set"), QStringLiteral("00a1b2"), QStringLiteral("--static"), QStringLiteral("192.168.001.010"),
         QStringLiteral(" 255.255.255.0"), QStringLiteral("+192.168.0x1.1")}));
    QVERIFY(!set.fromFile);
    QCOMPARE(set.changes.size(), 1);
    const TKorvelDevice &change = set.changes.first();
    QCOMPARE(change.ID, QByteArray("00a1b2"));
    QCOMPARE(change.DHCP, false);
    QCOMPARE(change.IPv4Address, QByteArray("192.168.1.10"));
    QCOMPARE(change.IPv4SubnetMask, QByteArray("255.255.255.0"));
    QCOMPARE(change.IPv4Gateway, QByteArray("192.168.1.1"));
}

void TestCtlCommandLine::setDhcp_carriesOnlyTheId()
{
    const auto set = invocation<SetInvocation>(read(QStringLiteral("set 1F --dhcp")));
    QCOMPARE(set.changes.size(), 1);
    QCOMPARE(set.changes.first().ID, QByteArray("1F"));
    QVERIFY(set.changes.first().DHCP);
    QVERIFY(set.changes.first().IPv4Address.isEmpty());
}

void TestCtlCommandLine::setFrom_readsEveryRowBeforeAnythingIsSent()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write("ID,DHCP,address,mask,gateway\r\n00A1B2,0,10.77.0.20,255.255.255.0,10.77.0.1\r\n1F,1,,,\r\n");
    file.close();

    const auto set = invocation<SetInvocation>(
        readCommandLine({QStringLiteral("set"), QStringLiteral("--from"), file.fileName()}));
    QVERIFY(set.fromFile);
    QCOMPARE(set.changes.size(), 2);
    QCOMPARE(set.changes[0].ID, QByteArray("00A1B2"));
    QCOMPARE(set.changes[0].IPv4Address, QByteArray("10.77.0.20"));
    QCOMPARE(set.changes[1].ID, QByteArray("1F"));
    QVERIFY(set.changes[1].DHCP);
}

void TestCtlCommandLine::setFrom_namesEveryRefusedRow()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write("00A1B2,0,10.77.0.20,255.255.255.0,10.77.0.1\n1F,0,10.77.0.21,255.255.255.1,10.77.0.1\n"
               "\x1b[2J,1,,,\n");
    file.close();

    const EarlyExit exit = earlyExit(
        readCommandLine({QStringLiteral("set"), QStringLiteral("--from"), file.fileName()}));
    QCOMPARE(exit.status, int(InvalidArguments));
    const QList<QByteArray> lines = exit.standardError.split('\n');
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines[0].contains(": line 2: the mask \"255.255.255.1\" is not a valid subnet mask"),
             lines[0].constData());
    QVERIFY2(lines[1].contains(": line 3: the ID \"\\x1b[2J\" is not a device ID"), lines[1].constData());
    QCOMPARE(lines[2], QByteArray("Nothing was sent."));
}

QTEST_APPLESS_MAIN(TestCtlCommandLine)
#include "tst_ctlcommandline.moc"
