/*
 * Feeds chains of JsonWriter calls and raw byte strings through the JSON code and compares the
 * result byte for byte. Each test method runs once for each row of its `_data` partner, which adds
 * the columns that QFETCH reads by name. The writer rows carry a function that receives a fresh
 * JsonWriter, so no state passes from one row to the next. The string rows go through jsonString()
 * alone and then through a writer, which ties the two to the same escaping.
 */
#include "jsonwriter.h"

#include <QJsonDocument>
#include <QTest>

namespace {

using Write = void (*)(JsonWriter &);

} // namespace

// The test table stores its cells by meta-type, so the function pointer type has to be known
// there. The macro specialises a Qt template and therefore stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Write)

class TestJsonWriter : public QObject
{
    Q_OBJECT

private slots:
    void writer_placesEverySeparator_data();
    void writer_placesEverySeparator();
    void jsonString_escapesInOnePlace_data();
    void jsonString_escapesInOnePlace();
};

void TestJsonWriter::writer_placesEverySeparator_data()
{
    QTest::addColumn<Write>("write");
    QTest::addColumn<QByteArray>("text");

    // The cast to Write is needed in each row: `<<` deduces the cell's type from its argument, and
    // a bare lambda has a type of its own that does not match the column. Only a lambda without
    // captures converts to a function pointer.
    QTest::newRow("empty object") << Write([](JsonWriter &json) { json.beginObject().endObject(); })
                                  << QByteArray("{}");
    QTest::newRow("empty array") << Write([](JsonWriter &json) { json.beginArray().endArray(); }) << QByteArray("[]");
    // With no element there is nothing to put on a line, so this layout also closes at once,
    // without a line break.
    QTest::newRow("empty array, one element per line")
        << Write([](JsonWriter &json) { json.beginArray(JsonWriter::Layout::OneElementPerLine).endArray(); })
        << QByteArray("[]");
    // Keys must not be sorted: alphabetical order would put "address" before "zone".
    QTest::newRow("keys in the order written") << Write([](JsonWriter &json) {
        json.beginObject().key("zone").number(1).key("address").string("x").key("mask").boolean(true);
        json.endObject();
    }) << QByteArray("{\"zone\": 1, \"address\": \"x\", \"mask\": true}");
    QTest::newRow("null, false, a negative number") << Write([](JsonWriter &json) {
        json.beginObject().key("a").null().key("b").boolean(false).key("c").number(-3).endObject();
    }) << QByteArray("{\"a\": null, \"b\": false, \"c\": -3}");
    QTest::newRow("array of scalars") << Write([](JsonWriter &json) {
        json.beginArray().string("a").number(2).null().endArray();
    }) << QByteArray("[\"a\", 2, null]");
    // Closing an inner container must bring back the comma state of the outer one. The second twin
    // gets a comma because the first came before it, and "after" gets one although the array just
    // closed was empty.
    QTest::newRow("nesting") << Write([](JsonWriter &json) {
        json.beginObject().key("twins").beginArray();
        json.beginObject().key("id").string("1").endObject();
        json.beginObject().key("id").string("2").endObject();
        json.endArray().key("none").beginArray().endArray().key("after").string("").endObject();
    }) << QByteArray("{\"twins\": [{\"id\": \"1\"}, {\"id\": \"2\"}], \"none\": [], \"after\": \"\"}");
    // The layout belongs to the one array that asked for it. The object in it and the inner array
    // [2, 3] stay on one line, and the closing bracket returns to column zero.
    QTest::newRow("one element per line") << Write([](JsonWriter &json) {
        json.beginArray(JsonWriter::Layout::OneElementPerLine);
        json.beginObject().key("a").number(1).key("b").beginArray().number(2).number(3).endArray();
        json.endObject();
        json.beginObject().endObject();
        json.endArray();
    }) << QByteArray("[\n  {\"a\": 1, \"b\": [2, 3]},\n  {}\n]");
    // Indentation follows depth, two spaces for each open container. Here the array is inside an
    // object, so its elements get four spaces and its closing bracket two, against two and none in
    // the row above.
    QTest::newRow("one element per line, nested") << Write([](JsonWriter &json) {
        json.beginObject().key("rows").beginArray(JsonWriter::Layout::OneElementPerLine);
        json.number(1).number(2).endArray().endObject();
    }) << QByteArray("{\"rows\": [\n    1,\n    2\n  ]}");
    QTest::newRow("hostile key") << Write([](JsonWriter &json) {
        json.beginObject().key("a\"\x1b").number(1).endObject();
    }) << QByteArray("{\"a\\\"\\u001b\": 1}");
}

void TestJsonWriter::writer_placesEverySeparator()
{
    QFETCH(Write, write);
    QFETCH(QByteArray, text);

    JsonWriter json;
    write(json);
    QCOMPARE(json.text(), text);
    QJsonParseError error;
    // The comparison alone would accept a row whose expected text is itself malformed, so a parser
    // that is independent of the writer has to accept the output too.
    QJsonDocument::fromJson(json.text(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
}

void TestJsonWriter::jsonString_escapesInOnePlace_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("literal");

    QTest::newRow("plain") << QByteArray("Reception 2") << QByteArray("\"Reception 2\"");
    // A null byte array still gives a complete literal, the two quotes.
    QTest::newRow("empty") << QByteArray() << QByteArray("\"\"");
    QTest::newRow("quote and backslash") << QByteArray("a\"b\\c") << QByteArray("\"a\\\"b\\\\c\"");
    QTest::newRow("slash kept") << QByteArray("a/b") << QByteArray("\"a/b\"");
    QTest::newRow("clear screen") << QByteArray("\x1b[2J\x07") << QByteArray("\"\\u001b[2J\\u0007\"");
    QTest::newRow("line breaks and tab") << QByteArray("a\r\nb\t") << QByteArray("\"a\\u000d\\u000ab\\u0009\"");
    // The length is given because the constructor would otherwise stop at the zero byte and leave
    // only "a".
    QTest::newRow("zero byte") << QByteArray("a\0b", 3) << QByteArray("\"a\\u0000b\"");
    QTest::newRow("DEL") << QByteArray("a\x7f") << QByteArray("\"a\\u007f\"");
    QTest::newRow("C1 CSI") << QByteArray("a\xc2\x9b"
                                          "2J")
                            << QByteArray("\"a\\u009b2J\"");
    QTest::newRow("right-to-left override") << QByteArray("x\xe2\x80\xae"
                                                          "exe")
                                            << QByteArray("\"x\\u202eexe\"");
    QTest::newRow("line separator") << QByteArray("a\xe2\x80\xa8") << QByteArray("\"a\\u2028\"");
    QTest::newRow("isolate") << QByteArray("\xe2\x81\xa9") << QByteArray("\"\\u2069\"");
    QTest::newRow("leading byte-order mark") << QByteArray("\xef\xbb\xbfx") << QByteArray("\"\\ufeffx\"");
    QTest::newRow("byte-order mark inside") << QByteArray("a\xef\xbb\xbf") << QByteArray("\"a\\ufeff\"");
    QTest::newRow("UTF-8 kept") << QByteArray("Caf\xc3\xa9 \xf0\x9f\x98\x80")
                                << QByteArray("\"Caf\xc3\xa9 \xf0\x9f\x98\x80\"");
    // The byte c3 announces a second byte that never comes. It is replaced by U+FFFD, which is ef
    // bf bd in UTF-8, so the output stays valid.
    QTest::newRow("truncated UTF-8") << QByteArray("end\xc3") << QByteArray("\"end\xef\xbf\xbd\"");
    // Qt's decoder gives one U+FFFD for each byte of a sequence cut short.
    QTest::newRow("truncated four-byte UTF-8")
        << QByteArray("end\xf0\x9f\x98") << QByteArray("\"end\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\"");
    QTest::newRow("not UTF-8") << QByteArray("a\xff"
                                             "b")
                               << QByteArray("\"a\xef\xbf\xbd"
                                             "b\"");
    // The broken sequence must not swallow the byte after it: c3 becomes U+FFFD, and 0x1b is still
    // seen and escaped.
    QTest::newRow("escape after a broken sequence") << QByteArray("\xc3\x1b") << QByteArray("\"\xef\xbf\xbd\\u001b\"");
}

void TestJsonWriter::jsonString_escapesInOnePlace()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, literal);

    QCOMPARE(jsonString(text), literal);
    // The same text through the writer must give the same literal with only the brackets added, so
    // a change to one path that misses the other fails here.
    JsonWriter json;
    json.beginArray().string(text).endArray();
    QCOMPARE(json.text(), '[' + literal + ']');
}

QTEST_APPLESS_MAIN(TestJsonWriter)
#include "tst_jsonwriter.moc"
