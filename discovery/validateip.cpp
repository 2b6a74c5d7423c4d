#include "validateip.h"

#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <array>

namespace {

constexpr int PartCount = 4;
constexpr qsizetype MaxPartLength = 255;
constexpr int Unreadable = -1;
constexpr int MaxOctet = 255;
// Magnitudes are clamped here while reading: anything this large is already
// out of every range checked, and a long run of digits cannot overflow.
constexpr int ClampedMagnitude = MaxOctet + 1;
constexpr std::array<int, 9> MaskOctetValues{0, 128, 192, 224, 240, 248, 252, 254, 255};

using Octets = std::array<int, PartCount>;

int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Reads an optional base prefix at pos and moves pos past it.
int readBase(QStringView part, qsizetype &pos)
{
    const QStringView rest = part.sliced(pos);
    if (rest.startsWith(u"0x") || rest.startsWith(u"0X")) {
        pos += 2;
        return 16;
    }
    if (rest.isEmpty())
        return 10;
    switch (rest.front().unicode()) {
    case u'$':
    case u'x':
    case u'X':
        ++pos;
        return 16;
    case u'%':
        ++pos;
        return 2;
    case u'&':
        ++pos;
        return 8;
    default:
        return 10;
    }
}

// Tabs, then sign, then prefix, then digits: a prefix is only looked for
// right after the sign, so "$-1" and "00x1" are unreadable while "-$1" is -1.
// "0x" is taken as a prefix before its zero could count as a leading zero.
int readPart(QStringView part)
{
    if (part.size() > MaxPartLength)
        return Unreadable;

    qsizetype pos = 0;
    while (pos < part.size() && part[pos] == u'\t')
        ++pos;

    bool negative = false;
    if (pos < part.size() && (part[pos] == u'+' || part[pos] == u'-')) {
        negative = part[pos] == u'-';
        ++pos;
    }

    const int base = readBase(part, pos);
    if (pos == part.size())
        return Unreadable;

    int magnitude = 0;
    for (; pos < part.size(); ++pos) {
        const int digit = digitValue(part[pos]);
        if (digit < 0 || digit >= base)
            return Unreadable;
        magnitude = std::min(magnitude * base + digit, ClampedMagnitude);
    }
    return negative ? -magnitude : magnitude;
}

bool isAddressOctet(int value)
{
    return value >= 0 && value <= MaxOctet;
}

bool isMaskOctet(int value)
{
    return std::find(MaskOctetValues.begin(), MaskOctetValues.end(), value) != MaskOctetValues.end();
}

// A run of 255s, then at most one other part, then only zeros.
bool hasMaskShape(const Octets &octets)
{
    const auto runEnd = std::find_if(octets.begin(), octets.end(), [](int v) { return v != MaxOctet; });
    return runEnd == octets.end() || std::all_of(runEnd + 1, octets.end(), [](int v) { return v == 0; });
}

} // namespace

bool ValidateIP(const QString &IPText, bool IsMask, QString &NormalizedIP)
{
    QString text = IPText;
    text.remove(u' ');
    if (text.contains(u'"') || text.contains(u'\''))
        return false;

    text.replace(u'\n', u'.').replace(u'\r', u'.');
    const QStringList parts = text.split(u'.', Qt::SkipEmptyParts);
    if (parts.size() != PartCount)
        return false;

    Octets octets{};
    for (int i = 0; i < PartCount; ++i) {
        octets[i] = readPart(parts[i]);
        if (!(IsMask ? isMaskOctet(octets[i]) : isAddressOctet(octets[i])))
            return false;
    }
    if (IsMask && !hasMaskShape(octets))
        return false;

    NormalizedIP = QString::asprintf("%d.%d.%d.%d", octets[0], octets[1], octets[2], octets[3]);
    return true;
}
