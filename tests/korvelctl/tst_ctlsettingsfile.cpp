#include "settingsfile.h"

#include <QTemporaryFile>
#include <QTest>

namespace {

QList<TKorvelDevice> changesOf(const QByteArray &contents)
{
    auto result = readSettingsFile(contents);
    if (const QStringList *refusals = std::get_if<QStringList>(&result))
        qFatal("refused: %s", qPrintable(refusals->join(u"; ")));
    return std::get<QList<TKorvelDevice>>(result);
}

} // namespace

class TestCtlSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void readCsv_followsRfc4180_data();
    void readCsv_followsRfc4180();
    void readCsv_refusesMalformedQuotes_data();
    void readCsv_refusesMalformedQuotes();
    void rows_areReadInFileOrderAndNormalised();
    void header_andBlankLines_areSkipped_data();
    void header_andBlankLines_areSkipped();
    void rows_areRefusedWithTheirLine_data();
    void rows_areRefusedWithTheirLine();
    void everyRefusedRow_isNamed();
    void cutOffRows_areRefusedUnlessTheyAreToBeSent();
    void loadSettingsFile_refusesAFileTooLarge();
};

void TestCtlSettingsFile::readCsv_followsRfc4180_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArrayList>>("rows");
    QTest::addColumn<QList<int>>("lines");

    QTest::newRow("CRLF") << QByteArray("a,b\r\nc,d\r\n") << QList<QByteArrayList>{{"a", "b"}, {"c", "d"}}
                          << QList<int>{1, 2};
    QTest::newRow("LF, no final line end")
        << QByteArray("a,b\nc,d") << QList<QByteArrayList>{{"a", "b"}, {"c", "d"}} << QList<int>{1, 2};
    QTest::newRow("quoted comma and quote")
        << QByteArray("\"a,b\",\"say \"\"hi\"\"\"\n") << QList<QByteArrayList>{{"a,b", "say \"hi\""}} << QList<int>{1};
    QTest::newRow("line break inside quotes")
        << QByteArray("\"a\r\nb\",c\nd,e\n") << QList<QByteArrayList>{{"a\r\nb", "c"}, {"d", "e"}} << QList<int>{1, 3};
    QTest::newRow("empty fields") << QByteArray(",,\n\"\",x\n") << QList<QByteArrayList>{{"", "", ""}, {"", "x"}}
                                  << QList<int>{1, 2};
    QTest::newRow("blank line") << QByteArray("a\n\nb\n") << QList<QByteArrayList>{{"a"}, {""}, {"b"}}
                                << QList<int>{1, 2, 3};
}

void TestCtlSettingsFile::readCsv_followsRfc4180()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArrayList>, rows);
    QFETCH(QList<int>, lines);

    const auto result = readCsv(text);
    QVERIFY(std::holds_alternative<QList<CsvRecord>>(result));
    const QList<CsvRecord> records = std::get<QList<CsvRecord>>(result);
    QCOMPARE(records.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QCOMPARE(records[i].fields, rows[i]);
        QCOMPARE(records[i].line, lines[i]);
    }
}

void TestCtlSettingsFile::readCsv_refusesMalformedQuotes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason");

    QTest::newRow("never closed") << QByteArray("a,b\n\"c,d\n")
                                  << QStringLiteral("line 2: a double quote that is never closed");
    QTest::newRow("quote inside a field")
        << QByteArray("ab\"c\",d\n")
        << QStringLiteral("line 1: a double quote inside a field that does not start with one");
    QTest::newRow("text after the closing quote")
        << QByteArray("x\n\"ab\"c,d\n") << QStringLiteral("line 2: text after the closing double quote of a field");
}

void TestCtlSettingsFile::readCsv_refusesMalformedQuotes()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);

    const auto result = readCsv(text);
    QVERIFY(std::holds_alternative<QString>(result));
    QCOMPARE(std::get<QString>(result), reason);
}

void TestCtlSettingsFile::rows_areReadInFileOrderAndNormalised()
{
    const QList<TKorvelDevice> changes = changesOf("00a1b2, 0 ,192.168.001.010,255.255.255.0x0,192.168.1.1\n"
                                                   "1F,yes,,,\n"
                                                   "\"2E\",NO,\"10.0.0.5\",255.0.0.0,0.0.0.0\r\n");
    QCOMPARE(changes.size(), 3);
    QCOMPARE(changes[0].ID, QByteArray("00a1b2"));
    QVERIFY(!changes[0].DHCP);
    QCOMPARE(changes[0].IPv4Address, QByteArray("192.168.1.10"));
    QCOMPARE(changes[1].ID, QByteArray("1F"));
    QVERIFY(changes[1].DHCP);
    QCOMPARE(changes[2].ID, QByteArray("2E"));
    QCOMPARE(changes[2].IPv4Address, QByteArray("10.0.0.5"));
    QCOMPARE(changes[2].IPv4SubnetMask, QByteArray("255.0.0.0"));
    QCOMPARE(changes[2].IPv4Gateway, QByteArray("0.0.0.0"));
}

void TestCtlSettingsFile::header_andBlankLines_areSkipped_data()
{
    QTest::addColumn<QByteArray>("contents");

    QTest::newRow("header") << QByteArray("ID,DHCP,address,mask,gateway\n1F,1,,,\n");
    QTest::newRow("header in other case") << QByteArray("id,dhcp,Address,Mask,Gateway\r\n1F,1,,,\r\n");
    QTest::newRow("blank lines") << QByteArray("\n1F,1,,,\n\n  \n");
}

void TestCtlSettingsFile::header_andBlankLines_areSkipped()
{
    QFETCH(QByteArray, contents);
    const QList<TKorvelDevice> changes = changesOf(contents);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes[0].ID, QByteArray("1F"));
}

void TestCtlSettingsFile::rows_areRefusedWithTheirLine_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("reason");

    const QByteArray good = "1F,0,10.0.0.5,255.0.0.0,10.0.0.1\n";
    QTest::newRow("too few columns") << good + "2E,0,10.0.0.6,255.0.0.0\n"
                                     << QStringLiteral(
                                            "line 2: 4 columns instead of 5 (ID, DHCP, address, mask, gateway)");
    QTest::newRow("too many columns") << good + "2E,1,,,,\n" << QStringLiteral("line 2: 6 columns instead of 5");
    QTest::newRow("DHCP neither") << good + "2E,2,,,\n"
                                  << QStringLiteral("line 2: the DHCP column holds neither 1 nor 0");
    QTest::newRow("ID not hexadecimal") << good + "2X,1,,,\n"
                                        << QStringLiteral("line 2: the ID \"2X\" is not a device ID");
    QTest::newRow("ID empty") << good + ",1,,,\n" << QStringLiteral("line 2: the ID \"\" is not a device ID");
    QTest::newRow("ID with a space") << good + "\"1 5\",1,,,\n" << QStringLiteral("line 2: the ID \"1 5\" is not");
    QTest::newRow("address refused") << good + "2E,0,10.0.0,255.0.0.0,10.0.0.1\n"
                                     << QStringLiteral("line 2: the address \"10.0.0\" is not a valid IPv4 address");
    QTest::newRow("static without mask") << good + "2E,0,10.0.0.6,,10.0.0.1\n"
                                         << QStringLiteral("line 2: the mask \"\" is not a valid subnet mask");
    QTest::newRow("DHCP with a refused text") << good + "2E,1,10.0.0.300,,\n"
                                              << QStringLiteral("line 2: the address \"10.0.0.300\" is not");
    QTest::newRow("the same ID twice") << good + "1f,1,,,\n"
                                       << QStringLiteral("line 2: the ID 1f comes twice in the file");
    QTest::newRow("line after a quoted line break")
        << QByteArray("1F,\"1\n\",,,\n2X,1,,,\n") << QStringLiteral("line 3: the ID \"2X\" is not");
    QTest::newRow("no row") << QByteArray("ID,DHCP,address,mask,gateway\n")
                            << QStringLiteral("the file holds no device");
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("the file holds no device");
}

void TestCtlSettingsFile::rows_areRefusedWithTheirLine()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, reason);

    const auto result = readSettingsFile(contents);
    QVERIFY(std::holds_alternative<QStringList>(result));
    const QStringList refusals = std::get<QStringList>(result);
    QCOMPARE(refusals.size(), 1);
    QVERIFY2(refusals.first().startsWith(reason), qPrintable(refusals.first()));
}

void TestCtlSettingsFile::everyRefusedRow_isNamed()
{
    const auto result = readSettingsFile("1F,0,10.0.0.5,255.0.0.0,10.0.0.1\n2E,0,1.2.3,255.0.0.0,1.2.3.4\n"
                                         "3D,1,,,\n4C,9,,,\n");
    QVERIFY(std::holds_alternative<QStringList>(result));
    const QStringList refusals = std::get<QStringList>(result);
    QCOMPARE(refusals.size(), 2);
    QVERIFY(refusals[0].startsWith(u"line 2: "));
    QVERIFY(refusals[1].startsWith(u"line 4: "));
}

void TestCtlSettingsFile::cutOffRows_areRefusedUnlessTheyAreToBeSent()
{
    const QByteArray contents = "1F,0,10.77.0.5,255.255.255.0,10.77.0.1\n2E,0,10.77.0.255,255.255.255.0,10.77.0.1\n"
                                "3D,1,127.0.0.1,255.0.0.0,127.0.0.2\n4C,0,10.77.0.6,255.255.255.0,10.78.0.1\n";
    const auto refused = readSettingsFile(contents);
    QVERIFY(std::holds_alternative<QStringList>(refused));
    QCOMPARE(std::get<QStringList>(refused),
             QStringList({"line 2: The address 10.77.0.255 is the broadcast address of the subnet 10.77.0.0/24, so the "
                          "device would drop off the network.",
                          "line 4: The gateway 10.78.0.1 lies outside the device's subnet 10.77.0.0/24, so the device "
                          "could not reach other networks."}));

    const auto sent = readSettingsFile(contents, CutOffSettings::Sent);
    QVERIFY(std::holds_alternative<QList<TKorvelDevice>>(sent));
    const QList<TKorvelDevice> changes = std::get<QList<TKorvelDevice>>(sent);
    QCOMPARE(changes.size(), 4);
    QCOMPARE(changes[1].IPv4Address, QByteArray("10.77.0.255"));
    QCOMPARE(changes[3].IPv4Gateway, QByteArray("10.78.0.1"));
}

void TestCtlSettingsFile::loadSettingsFile_refusesAFileTooLarge()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    const QByteArray row = "1F,1,,,\n";
    file.write(row);
    file.write(QByteArray(MaxSettingsFileBytes, '\n'));
    file.close();

    const auto result = loadSettingsFile(file.fileName());
    QVERIFY(std::holds_alternative<QStringList>(result));
    QVERIFY(std::get<QStringList>(result).first().contains(u"is larger than 1048576 bytes"));
}

QTEST_APPLESS_MAIN(TestCtlSettingsFile)
#include "tst_ctlsettingsfile.moc"
