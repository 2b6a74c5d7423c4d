/*
 * Table-driven Qt tests for a CSV reader and writer. Each `_data` slot fills a table, and Qt Test
 * runs the slot of the same name once per row, with QFETCH pulling the columns out by name and
 * type. readCsv returns a variant, either the records or a CsvRefusal, and both carry a line
 * number that the tests check. The writing test goes full circle: csvRecord makes the text,
 * readCsv splits it and csvFieldText must restore the original bytes.
 */
#include "csv.h"

#include <QTest>

class TestCsv : public QObject
{
    Q_OBJECT

private slots:
    void readCsv_followsRfc4180_data();
    void readCsv_followsRfc4180();
    void readCsv_refusesMalformedQuotes_data();
    void readCsv_refusesMalformedQuotes();
    void record_isWrittenAsGivenAndReadsBack_data();
    void record_isWrittenAsGivenAndReadsBack();
};

void TestCsv::readCsv_followsRfc4180_data()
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
    // A blank line is not skipped: it gives a record with one empty field.
    QTest::newRow("blank line") << QByteArray("a\n\nb\n") << QList<QByteArrayList>{{"a"}, {""}, {"b"}}
                                << QList<int>{1, 2, 3};
}

void TestCsv::readCsv_followsRfc4180()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArrayList>, rows);
    QFETCH(QList<int>, lines);

    const auto result = readCsv(text);
    // QVERIFY and QCOMPARE return from the slot on failure, so std::get is reached only with the
    // right alternative, and the loop only with equal sizes.
    QVERIFY(std::holds_alternative<QList<CsvRecord>>(result));
    const QList<CsvRecord> records = std::get<QList<CsvRecord>>(result);
    QCOMPARE(records.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QCOMPARE(records[i].fields, rows[i]);
        QCOMPARE(records[i].line, lines[i]);
    }
}

void TestCsv::readCsv_refusesMalformedQuotes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<CsvRefusal>("refusal");

    using enum CsvRefusal::Fault;
    QTest::newRow("never closed") << QByteArray("a,b\n\"c,d\n") << CsvRefusal{QuoteNeverClosed, 2};
    QTest::newRow("never closed, over line breaks")
        << QByteArray("a\n\"b\nc\r\nd\re") << CsvRefusal{QuoteNeverClosed, 2};
    QTest::newRow("quote inside a field") << QByteArray("ab\"c\",d\n") << CsvRefusal{QuoteInsideUnquotedField, 1};
    QTest::newRow("quote inside a field, lines counted over CRLF and CR")
        << QByteArray("a\r\nb\rc\"d\n") << CsvRefusal{QuoteInsideUnquotedField, 3};
    QTest::newRow("text after the closing quote")
        << QByteArray("x\n\"ab\"c,d\n") << CsvRefusal{TextAfterClosingQuote, 2};
}

void TestCsv::readCsv_refusesMalformedQuotes()
{
    QFETCH(QByteArray, text);
    QFETCH(CsvRefusal, refusal);

    const auto result = readCsv(text);
    QVERIFY(std::holds_alternative<CsvRefusal>(result));
    QCOMPARE(std::get<CsvRefusal>(result), refusal);
}

// What the writer makes of each row of texts, and that the reader gives the texts back.
void TestCsv::record_isWrittenAsGivenAndReadsBack_data()
{
    QTest::addColumn<QByteArrayList>("texts");
    QTest::addColumn<QByteArray>("record");

    QTest::newRow("plain") << QByteArrayList{"Reception", "2"} << QByteArray("Reception,2");
    QTest::newRow("comma and quote") << QByteArrayList{"a,b", "say \"hi\""} << QByteArray("\"a,b\",\"say \"\"hi\"\"\"");
    // Escaped line breaks keep the record on one line, without quotes. The escape takes exactly
    // two hex digits, so the b after `\x0a` stays text.
    QTest::newRow("line break") << QByteArrayList{"a\r\nb", "c"} << QByteArray("a\\x0d\\x0ab,c");
    QTest::newRow("empty fields") << QByteArrayList{"", "x", ""} << QByteArray(",x,");
    QTest::newRow("spaces kept") << QByteArrayList{" a ", "b "} << QByteArray(" a ,b ");
    QTest::newRow("formulas") << QByteArrayList{"=1+2", "-3", "@A1", "+4"} << QByteArray("'=1+2,'-3,'@A1,'+4");
    QTest::newRow("formula that needs quotes") << QByteArrayList{"=A1,B1"} << QByteArray("\"'=A1,B1\"");
    // Left bare, this apostrophe would look like the one added before a formula, and reading would
    // drop it.
    QTest::newRow("its own quote before a formula") << QByteArrayList{"'=1"} << QByteArray("\\x27=1");
    QTest::newRow("its own quote before a letter") << QByteArrayList{"'Hall"} << QByteArray("'Hall");
    QTest::newRow("TAB before a formula") << QByteArrayList{"\t=1"} << QByteArray("\\x09=1");
    // Doubling the backslash keeps the text's own `\x41` from being read back as an A.
    QTest::newRow("backslash") << QByteArrayList{"C:\\x41"} << QByteArray("C:\\\\x41");
    QTest::newRow("not UTF-8") << QByteArrayList{"a\xff", "end\xc3"} << QByteArray("a\\xff,end\\xc3");
    // The literal is split because `\xae` would otherwise swallow the following e as another hex
    // digit.
    QTest::newRow("right-to-left override") << QByteArrayList{"x\xe2\x80\xae"
                                                              "exe"}
                                            << QByteArray("x\\u{202E}exe");
    QTest::newRow("escape sequence") << QByteArrayList{"\x1b]0;owned\x07"} << QByteArray("\\x1b]0;owned\\x07");
    QTest::newRow("UTF-8 kept") << QByteArrayList{"Caf\xc3\xa9"} << QByteArray("Caf\xc3\xa9");
}

void TestCsv::record_isWrittenAsGivenAndReadsBack()
{
    QFETCH(QByteArrayList, texts);
    QFETCH(QByteArray, record);

    QCOMPARE(csvRecord(texts), record);
    // Writing the record twice lets the line check at the end show that one record fills exactly
    // one line, even when its text holds line breaks.
    const auto read = readCsv(record + "\r\n" + record + "\r\n");
    QVERIFY(std::holds_alternative<QList<CsvRecord>>(read));
    const QList<CsvRecord> rows = std::get<QList<CsvRecord>>(read);
    QCOMPARE(rows.size(), 2);
    for (const CsvRecord &row : rows) {
        QCOMPARE(row.fields.size(), texts.size());
        for (qsizetype i = 0; i < texts.size(); ++i)
            QCOMPARE(csvFieldText(row.fields[i]), texts[i]);
    }
    QCOMPARE(rows[1].line, 2);
}

// The tests need no application object, so this main creates none. The moc include is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestCsv)
#include "tst_csv.moc"
