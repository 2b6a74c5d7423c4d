/*
 * Checks the escaping that keeps device text from steering a terminal, and its inverse. One table
 * ties steersTerminal() to both output formats: terminalSafe() and jsonString() must change a text
 * exactly when the character in it steers. The next compares terminalSafe() with exact bytes and
 * reads each result back through unescapeTerminalSafe(). The last gives the inverse input that
 * terminalSafe() would not have written.
 */
#include "jsonwriter.h"
#include "textescape.h"

#include <QTest>

class TestTextEscape : public QObject
{
    Q_OBJECT

private slots:
    void steersTerminal_isEscapedByEveryFormat_data();
    void steersTerminal_isEscapedByEveryFormat();
    void terminalSafe_escapes_data();
    void terminalSafe_escapes();
    void unescapeTerminalSafe_keepsWhatIsNoEscape_data();
    void unescapeTerminalSafe_keepsWhatIsNoEscape();
};

void TestTextEscape::steersTerminal_isEscapedByEveryFormat_data()
{
    QTest::addColumn<char32_t>("character");
    QTest::addColumn<bool>("steers");

    // Names each row by its code point, such as U+009B, so a failure shows the character even when
    // it is unprintable.
    const auto row = [](char32_t character, bool steers) {
        QTest::addRow("U+%04X", unsigned(character)) << character << steers;
    };
    // Mostly the edges of the steering ranges. Their neighbours are in the list below, so a bound
    // that is off by one fails: 0x1F steers and 0x20 does not, 0x2028 does and 0x2027 does not.
    for (const char32_t c :
         {0x00, 0x1B, 0x1F, 0x7F, 0x80, 0x9B, 0x9F, 0x200E, 0x200F, 0x2028, 0x2029, 0x202A, 0x202E, 0x2066, 0x2069})
        row(c, true);
    for (const char32_t c : {0x20, 0x7E, 0xA0, 0x200D, 0x2010, 0x2027, 0x202F, 0x2065, 0x206A, 0xFEFF, 0x1F600})
        row(c, false);
}

void TestTextEscape::steersTerminal_isEscapedByEveryFormat()
{
    QFETCH(char32_t, character);
    QFETCH(bool, steers);

    QCOMPARE(steersTerminal(character), steers);
    // The explicit length keeps U+0000 in the text. A backslash would not fit this table: both
    // formats escape it although it does not steer.
    const QByteArray text = "a" + QString::fromUcs4(&character, 1).toUtf8() + "b";
    QCOMPARE(terminalSafe(text) != text, steers);
    QCOMPARE(jsonString(text) != '"' + text + '"', steers);
}

void TestTextEscape::terminalSafe_escapes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("safe");

    QTest::newRow("plain") << QByteArray("Reception 2") << QByteArray("Reception 2");
    QTest::newRow("UTF-8 kept") << QByteArray("Caf\xc3\xa9 \xe6\x9d\xb1") << QByteArray("Caf\xc3\xa9 \xe6\x9d\xb1");
    QTest::newRow("escape sequence") << QByteArray("\x1b]0;owned\x07x") << QByteArray("\\x1b]0;owned\\x07x");
    QTest::newRow("CR LF tab") << QByteArray("a\r\nb\tc") << QByteArray("a\\x0d\\x0ab\\x09c");
    QTest::newRow("DEL") << QByteArray("a\x7f") << QByteArray("a\\x7f");
    QTest::newRow("C1 CSI") << QByteArray("a\xc2\x9b"
                                          "2J")
                            << QByteArray("a\\u{9B}2J");
    QTest::newRow("right-to-left override") << QByteArray("x\xe2\x80\xae"
                                                          "fdp.exe")
                                            << QByteArray("x\\u{202E}fdp.exe");
    QTest::newRow("isolate") << QByteArray("\xe2\x81\xa6x") << QByteArray("\\u{2066}x");
    // Bytes that are not valid UTF-8 are escaped one by one, so the original bytes can be
    // restored, which a replacement character would not allow.
    QTest::newRow("not UTF-8") << QByteArray("a\xff\xc3") << QByteArray("a\\xff\\xc3");
    // c0 af is a two-byte spelling of "/", which UTF-8 forbids; it must come out as two bytes and
    // not as a slash.
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QByteArray("\\xc0\\xaf");
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << QByteArray("\\xed\\xa0\\x80");
    // The text holds a backslash followed by x1b. Were the backslash not doubled, reading back
    // would turn those four characters into one ESC byte.
    QTest::newRow("backslash doubled") << QByteArray("a\\x1b") << QByteArray("a\\\\x1b");
}

void TestTextEscape::terminalSafe_escapes()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, safe);
    QCOMPARE(terminalSafe(text), safe);
    // Escaping must lose nothing, so every row is also a test of the inverse.
    QCOMPARE(unescapeTerminalSafe(safe), text);
}

// A settings file written by hand may hold a backslash of its own.
void TestTextEscape::unescapeTerminalSafe_keepsWhatIsNoEscape_data()
{
    QTest::addColumn<QByteArray>("escaped");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("backslash at the end") << QByteArray("a\\") << QByteArray("a\\");
    QTest::newRow("unknown letter") << QByteArray("a\\qb") << QByteArray("a\\qb");
    QTest::newRow("one hex digit") << QByteArray("\\x4") << QByteArray("\\x4");
    QTest::newRow("not hex") << QByteArray("\\xZZ") << QByteArray("\\xZZ");
    // A general number parser may accept a sign and read +1 as 1; both places must be hex digits.
    QTest::newRow("signed hex") << QByteArray("\\x+1") << QByteArray("\\x+1");
    QTest::newRow("capital X") << QByteArray("\\X41") << QByteArray("\\X41");
    QTest::newRow("hex in capitals") << QByteArray("\\x4A") << QByteArray("J");
    QTest::newRow("no digits") << QByteArray("\\u{}") << QByteArray("\\u{}");
    QTest::newRow("never closed") << QByteArray("\\u{41") << QByteArray("\\u{41");
    // The value would be a valid 0x41, but seven digits are too many, so the text is left alone.
    QTest::newRow("brace too far") << QByteArray("\\u{0000041}") << QByteArray("\\u{0000041}");
    QTest::newRow("beyond Unicode") << QByteArray("\\u{110000}") << QByteArray("\\u{110000}");
    QTest::newRow("surrogate") << QByteArray("\\u{D800}") << QByteArray("\\u{D800}");
    QTest::newRow("without brace") << QByteArray("\\u202E") << QByteArray("\\u202E");
    QTest::newRow("lower case code point") << QByteArray("\\u{202e}") << QByteArray("\xe2\x80\xae");
    QTest::newRow("astral code point") << QByteArray("\\u{1F600}") << QByteArray("\xf0\x9f\x98\x80");
    // The doubled backslash is consumed first as a pair, so x41 after it is ordinary text and does
    // not become "A".
    QTest::newRow("escaped backslash before x") << QByteArray("\\\\x41") << QByteArray("\\x41");
    QTest::newRow("zero byte") << QByteArray("a\\x00b") << QByteArray("a\0b", 3);
}

void TestTextEscape::unescapeTerminalSafe_keepsWhatIsNoEscape()
{
    QFETCH(QByteArray, escaped);
    QFETCH(QByteArray, text);
    // This holds in one direction only: terminalSafe() would double the lone backslash in a text
    // such as a\qb, so it does not give these escaped forms back.
    QCOMPARE(unescapeTerminalSafe(escaped), text);
}

QTEST_GUILESS_MAIN(TestTextEscape)
#include "tst_textescape.moc"
