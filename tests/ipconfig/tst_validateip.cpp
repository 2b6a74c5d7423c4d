/*
 * Pins down which texts ValidateIP accepts as an address or a subnet mask and how it rewrites
 * them. Two tables of input, verdict and expected text pass through the same checkRow, with a flag
 * choosing the address or the mask rules. A third test needs no table: it tries 14641 octet
 * combinations (11 values in 4 places) and compares the accepted ones with the 33 masks computed
 * from prefix lengths.
 */
#include "validateip.h"

#include <QSet>
#include <QTest>

#include <array>
#include <cstdint>

namespace {

// Not an address, so any write to the output during a rejection shows up, even the writing of an
// empty string.
const QString Untouched = QStringLiteral("untouched");

void addAccepted(const char *name, const QString &input, const QString &normalized)
{
    QTest::newRow(name) << input << true << normalized;
}

// Expects the marker as the output, which lets checkRow compare both kinds of row in the same way.
void addRejected(const char *name, const QString &input)
{
    QTest::newRow(name) << input << false << Untouched;
}

// Must run before the first row is added, and the order must match the one in which addAccepted
// and addRejected stream their values.
void addColumns()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("normalized");
}

// The output starts with a marker: a rejection must leave it as it was, and an
// accepted text must normalise to itself so the editor's rewrite settles at once.
void checkRow(bool isMask)
{
    QFETCH(QString, input);
    QFETCH(bool, accepted);
    QFETCH(QString, normalized);

    QString output = Untouched;
    // A failing QCOMPARE returns from checkRow but not from its caller, so a caller should do
    // nothing after the call.
    QCOMPARE(ValidateIP(input, isMask, output), accepted);
    QCOMPARE(output, normalized);

    if (accepted) {
        // Starts from the marker again, so a true result without a written output is noticed.
        QString again = Untouched;
        QVERIFY(ValidateIP(output, isMask, again));
        QCOMPARE(again, output);
    }
}

// Writes the highest octet first: 0xFFFFF000 gives 255.255.240.0.
QString maskText(std::uint32_t mask)
{
    return QString::asprintf("%u.%u.%u.%u", mask >> 24, (mask >> 16) & 0xFF, (mask >> 8) & 0xFF, mask & 0xFF);
}

} // namespace

class TestValidateIp : public QObject
{
    Q_OBJECT

private slots:
    void addressRules_data();
    void addressRules();
    void maskRules_data();
    void maskRules();
    void maskRules_acceptExactlyThePrefixMasks();
};

void TestValidateIp::addressRules_data()
{
    addColumns();

    addAccepted("plain", "192.168.1.10", "192.168.1.10");
    addAccepted("leading zeros", "192.168.001.010", "192.168.1.10");
    addAccepted("leading space", " 1.2.3.4", "1.2.3.4");
    // Spaces vanish before the parts are read, so "1 9 2" joins to 192.
    addAccepted("spaces between digits", "1 9 2.168.1.1", "192.168.1.1");
    // Empty parts are dropped before counting, which leaves four here.
    addAccepted("empty part inside", "1..2.3.4", "1.2.3.4");
    addAccepted("separators at both ends", ".1.2.3.4.", "1.2.3.4");
    addAccepted("all zeros", "0.0.0.0", "0.0.0.0");
    addAccepted("all ones", "255.255.255.255", "255.255.255.255");
    addAccepted("plus sign", "+1.2.3.4", "1.2.3.4");
    addAccepted("minus zero", "-0.2.3.4", "0.2.3.4");
    addAccepted("0x prefix", "0x0A.0.0.1", "10.0.0.1");
    addAccepted("dollar prefix", "$FF.1.1.1", "255.1.1.1");
    addAccepted("binary prefix", "%11.1.1.1", "3.1.1.1");
    // Octal 17 is 8 + 7 = 15; the binary 11 above is 3.
    addAccepted("octal prefix", "&17.1.1.1", "15.1.1.1");
    addRejected("empty text", "");
    addRejected("three parts", "1.2.3");
    addRejected("five parts", "1.2.3.4.5");
    addRejected("256", "256.1.1.1");
    addRejected("minus one", "-1.2.3.4");
    addRejected("letter after digits", "1.2.3.4a");
    addRejected("0x without digits", "1.2.3.0x");
    addRejected("commas", "1,2,3,4");
    addRejected("apostrophes", "'1'.2.3.4");

    addRejected("one space", " ");
    addRejected("separators only", ".\n.\r.");
    addAccepted("line feeds", "1\n2\n3\n4", "1.2.3.4");
    addAccepted("carriage returns", "1\r2\r3\r4", "1.2.3.4");
    addAccepted("trailing CR LF", "1.2.3.4\r\n", "1.2.3.4");
    addRejected("tab is no separator", "1.2.3\t4");
    // A tab is skipped in front of a part, but not behind its digits or after a sign, as the next
    // rows show.
    addAccepted("leading tabs", "\t\t1.2.\t3.4", "1.2.3.4");
    addRejected("trailing tab", "1.2.3.4\t");
    addRejected("tab after sign", "-\t0.2.3.4");
    addRejected("only a tab", "1.2.3.\t");
    addRejected("non-breaking space is kept", QStringLiteral("\u00A01.2.3.4"));
    addRejected("double quotes", "\"1\".2.3.4");
    addRejected("apostrophe in dropped part", "1.2.3.4.'");

    addRejected("sign alone", "-.2.3.4");
    addRejected("two signs", "+-1.2.3.4");
    addAccepted("sign then prefix", "+0x10.-$0.2.3", "16.0.2.3");
    // The sign applies to the prefixed number, giving -1, which is out of range; -$0 in the row
    // above is zero and passes.
    addRejected("minus then prefix reads minus one", "-$1.2.3.4");
    addRejected("prefix then sign", "$-1.2.3.4");
    addRejected("0X without digits", "0X.1.2.3");
    addRejected("dollar without digits", "$.1.2.3");
    addRejected("x without digits", "x.1.2.3");
    addRejected("two prefixes", "0x$1.2.3.4");
    addRejected("zeros before prefix", "00x1.2.3.4");

    addAccepted("hex prefixes and digit cases", "0XfF.x1.X1f.$a", "255.1.31.10");
    // A leading zero does not mean octal: &010 is 8, but plain 010 is 10.
    addAccepted("leading zeros in every base", "0x00FF.%0001.&010.010", "255.1.8.10");
    addRejected("hex digit without prefix", "1.2.3.A");
    addRejected("2 in binary", "%12.1.1.1");
    addRejected("8 in octal", "&18.1.1.1");
    addAccepted("largest octal octet", "&377.1.1.1", "255.1.1.1");
    // Octal 400 is 4 * 64 = 256, one above the largest octet; 377 is 255.
    addRejected("octal 256", "&400.1.1.1");
    addRejected("binary 256", "%100000000.1.1.1");
    addRejected("fullwidth digit", QStringLiteral("\uFF11.2.3.4"));

    // Cut to 32 bits this would be 1 and pass, so the range check must not work on a wrapped
    // value.
    addRejected("2^32 + 1", "4294967297.1.1.1");
    addRejected("hex 2^32 + 1", "0x100000001.1.1.1");
    addRejected("huge negative", "-99999999999999999999.1.1.1");
    addRejected("255 nines", QString(255, u'9') + ".1.1.1");
    // The first part is 254 zeros and a 1, so 255 characters with the value 1. One character more
    // is refused whatever the value.
    addAccepted("255 characters", QString(254, u'0') + "1.2.3.4", "1.2.3.4");
    addRejected("256 characters", QString(256, u'0') + ".1.1.1");
    addRejected("256 characters with a tab", "\t" + QString(255, u'0') + ".1.1.1");
    // 400 characters before the 7, but 201 once the spaces are gone, which is within the limit.
    addAccepted("removed spaces do not count", QStringLiteral(" 0").repeated(200) + "7.1.1.1", "7.1.1.1");
}

void TestValidateIp::addressRules()
{
    checkRow(false);
}

void TestValidateIp::maskRules_data()
{
    addColumns();

    addAccepted("24 bits", "255.255.255.0", "255.255.255.0");
    addAccepted("leading zeros", "255.255.000.000", "255.255.0.0");
    addAccepted("20 bits", "255.255.240.0", "255.255.240.0");
    addAccepted("30 bits", "255.255.255.252", "255.255.255.252");
    addAccepted("no bits", "0.0.0.0", "0.0.0.0");
    addAccepted("all bits", "255.255.255.255", "255.255.255.255");
    addAccepted("31 bits", "255.255.255.254", "255.255.255.254");
    addAccepted("23 bits", "255.255.254.0", "255.255.254.0");
    addAccepted("15 bits", "255.254.0.0", "255.254.0.0");
    addAccepted("7 bits", "254.0.0.0", "254.0.0.0");
    addAccepted("23 bits with leading zeros", "255.255.0254.000", "255.255.254.0");
    // 253 is 11111101 in binary: a one follows a zero, so it can end no mask.
    addRejected("253 last", "255.255.255.253");
    addRejected("253 third", "255.255.253.0");
    addRejected("254 twice", "255.254.254.0");
    addRejected("254 before 255", "254.255.0.0");
    addRejected("254 after a partial part", "255.128.254.0");
    addRejected("255 after 254", "255.255.254.255");
    addRejected("254 after zero", "255.0.254.0");
    addRejected("1 last", "255.255.255.1");
    addRejected("255 after the run", "255.255.0.255");
    addRejected("two partial parts", "255.128.128.0");
    addRejected("255 after zero", "0.255.255.255");
    addRejected("three parts", "255.255.255");

    addAccepted("1 bit", "128.0.0.0", "128.0.0.0");
    // Mask parts take the same spaces, prefixes and signs as address parts: binary 11111100 is 252
    // and -0 is 0.
    addAccepted("prefixes and spaces", " $FF.0xff.%11111100.-0", "255.255.252.0");
    addAccepted("254 in hex", "255.255.255.$FE", "255.255.255.254");
    addRejected("minus 255", "255.255.255.-255");
    addRejected("256", "255.255.255.256");
    addRejected("unreadable part", "255.255.255.0x");
    addRejected("five parts", "255.255.255.0.0");
    addRejected("one space", " ");
}

void TestValidateIp::maskRules()
{
    checkRow(true);
}

void TestValidateIp::maskRules_acceptExactlyThePrefixMasks()
{
    QSet<QString> expected;
    for (int prefixLength = 0; prefixLength <= 32; ++prefixLength) {
        // Shifting a 32-bit value by 32 is undefined, so length 0 is set apart. Length 20 shifts
        // by 12 and gives 255.255.240.0.
        const std::uint32_t mask = prefixLength == 0 ? 0 : ~std::uint32_t{0} << (32 - prefixLength);
        expected.insert(maskText(mask));
    }
    // Two lengths yielding the same text would shrink the set below 33.
    QCOMPARE(expected.size(), 33);

    // The mask octet values, plus two values that must never pass.
    constexpr std::array<std::uint32_t, 11> candidates{0, 1, 128, 192, 224, 240, 248, 252, 253, 254, 255};
    QSet<QString> accepted;
    for (const auto a : candidates)
        for (const auto b : candidates)
            for (const auto c : candidates)
                for (const auto d : candidates) {
                    // The octets are unsigned 32-bit values, so shifting 255 by 24 cannot overflow
                    // a signed int.
                    const QString text = maskText(a << 24 | b << 16 | c << 8 | d);
                    QString normalized;
                    if (ValidateIP(text, true, normalized)) {
                        QCOMPARE(normalized, text);
                        accepted.insert(text);
                    }
                }
    // Equality of the sets catches both a prefix mask that was refused and any other candidate
    // that was accepted.
    QCOMPARE(accepted, expected);
}

QTEST_GUILESS_MAIN(TestValidateIp)
#include "tst_validateip.moc"
