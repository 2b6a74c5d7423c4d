#include "fuzzcheck.h"
#include "validateip.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

const QString Untouched = QStringLiteral("untouched");

// The four values of a normalised text, or nothing when it is not "a.b.c.d"
// in plain decimal without leading zeros.
std::optional<quint32> normalisedValue(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^(0|[1-9][0-9]{0,2})(\\.(0|[1-9][0-9]{0,2})){3}$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    quint32 value = 0;
    for (const QString &part : text.split(u'.')) {
        const uint octet = part.toUInt();
        if (octet > 255)
            return std::nullopt;
        value = value << 8 | octet;
    }
    return value;
}

// Ones, then zeros: every prefix length from /0 to /32.
bool isAcceptedMask(quint32 mask)
{
    const quint32 hostBits = ~mask;
    return (hostBits & (hostBits + 1)) == 0;
}

// Checks one text under one rule set and returns its normalised form.
std::optional<QString> check(const QString &text, bool isMask)
{
    QString normalized = Untouched;
    const bool accepted = ValidateIP(text, isMask, normalized);
    if (!accepted) {
        FUZZ_CHECK(normalized == Untouched);
        return std::nullopt;
    }
    const std::optional<quint32> value = normalisedValue(normalized);
    FUZZ_CHECK(value.has_value());
    if (isMask)
        FUZZ_CHECK(isAcceptedMask(*value));
    FUZZ_CHECK(!text.contains(u'"') && !text.contains(u'\''));

    // A normalised text is accepted as it stands and normalises to itself.
    QString again = Untouched;
    FUZZ_CHECK(ValidateIP(normalized, isMask, again));
    FUZZ_CHECK(again == normalized);
    return normalized;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The edits show device texts decoded from UTF-8, and the administrator
    // types Unicode; both reach the check as a QString.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    const std::optional<QString> address = check(text, false);
    const std::optional<QString> mask = check(text, true);

    // Every mask octet is an address octet, so a mask is an address too.
    if (mask)
        FUZZ_CHECK(address == mask);

    // Spaces are removed wherever they stand.
    QString spaced = text;
    spaced.insert(spaced.size() / 2, u' ').prepend(u' ').append(u' ');
    FUZZ_CHECK(check(spaced, false) == address);
    return 0;
}
