/*
 * Checks how readableText() turns untrusted text into text for display: characters that steer a
 * terminal vanish, except that breaks and tabs leave a space. The table fixes exact results for
 * chosen strings. The sweep then takes steersTerminal() as its reference, so the two functions
 * have to agree on which characters are affected.
 */
#include "readabletext.h"
#include "textescape.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestReadableText : public QObject
{
    Q_OBJECT

private slots:
    void readableText_keepsWhatIsReadAndDropsWhatSteers_data();
    void readableText_keepsWhatIsReadAndDropsWhatSteers();
    void readableText_leavesNoCharacterThatSteers();
};

void TestReadableText::readableText_keepsWhatIsReadAndDropsWhatSteers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read");

    QTest::newRow("plain") << u"Hall 2, east"_s << u"Hall 2, east"_s;
    QTest::newRow("markup is text") << u"<a href=x>y</a>"_s << u"<a href=x>y</a>"_s;
    QTest::newRow("empty") << QString() << QString();
    // Only the control characters go. The printable rest of each sequence stays as plain text,
    // since without ESC it has no effect.
    QTest::newRow("OSC 52, BEL and a clear screen") << u"a\x1b]52;c;dG91Y2g=\x07\x1b[2Jb"_s << u"a]52;c;dG91Y2g=[2Jb"_s;
    // U+0085 is a line break among the C1 controls, so it leaves a space where its neighbours
    // leave nothing.
    QTest::newRow("DEL and C1 controls") << u"a\x7f\x9b\x85\x9fz"_s << u"a z"_s;
    QTest::newRow("NUL") << u"a\0b"_s << u"ab"_s;
    QTest::newRow("tab") << u"a\tb"_s << u"a b"_s;
    QTest::newRow("CR LF is one break") << u"first\r\nsecond"_s << u"first second"_s;
    // Everything from \r to \x0c is one run and gives one space; the ESC inside does not split it.
    // The space already in the text is kept, which makes two.
    QTest::newRow("breaks and controls in one run") << u"a\r\x1b\n\x0b\x0c b"_s << u"a  b"_s;
    QTest::newRow("breaks apart are spaces apart") << u"a\nb\nc"_s << u"a b c"_s;
    QTest::newRow("line and paragraph separators") << u"a\u2028b\u2029c"_s << u"a b c"_s;
    // The result is not trimmed: a break at either end becomes a space there.
    QTest::newRow("leading and trailing break") << u"\n127.0.0.1\r\n"_s << u" 127.0.0.1 "_s;
    QTest::newRow("right-to-left override") << u"\u202egpj.exe\u202c"_s << u"gpj.exe"_s;
    QTest::newRow("embeddings and marks") << u"\u202aa\u202b\u200eb\u200f\u202dc"_s << u"abc"_s;
    QTest::newRow("isolates") << u"\u2066a\u2067b\u2068c\u2069"_s << u"abc"_s;
    // Neither steers a terminal: both are read as the window shows them.
    QTest::newRow("no-break space and replacement character") << u"a\u00a0end\ufffd"_s << u"a\u00a0end\ufffd"_s;
    QTest::newRow("characters beyond the BMP") << u"\U0001F600 x\U00010348"_s << u"\U0001F600 x\U00010348"_s;
}

void TestReadableText::readableText_keepsWhatIsReadAndDropsWhatSteers()
{
    QFETCH(QString, text);
    QFETCH(QString, read);
    QCOMPARE(readableText(text), read);
}

// Every character up to the end of the isolates, between two letters: what does not steer stays as it is.
void TestReadableText::readableText_leavesNoCharacterThatSteers()
{
    // The range stays below the surrogates, so one QChar is a whole character throughout.
    for (char16_t c = 0; c <= 0x2070; ++c) {
        const QString text = u"a"_s + QChar(c) + u"b"_s;
        const QString read = readableText(text);
        // Either result passes here, because steersTerminal() does not tell breaks from other
        // controls; the table above settles which one leaves a space.
        if (steersTerminal(c))
            QVERIFY2(read == u"ab"_s || read == u"a b"_s, qPrintable(QString::number(c, 16)));
        else
            QCOMPARE(read, text);
    }
}

QTEST_APPLESS_MAIN(TestReadableText)
#include "tst_readabletext.moc"
