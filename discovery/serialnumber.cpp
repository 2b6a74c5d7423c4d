/*
 * Reads an ID's hexadecimal digits into 32 bits, adds an offset and formats the sum; one other
 * character rejects the whole ID.
 */
#include "serialnumber.h"

#include <cstdint>

namespace {

constexpr qsizetype MaxIdLength = 254;
constexpr int MaxSignificantDigits = 8;
constexpr std::uint32_t SerialOffset = 0x1000000;

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<QByteArray> serialNumberFromId(const QByteArray &id)
{
    if (id.isEmpty() || id.size() > MaxIdLength)
        return std::nullopt;

    std::uint32_t value = 0;
    int significantDigits = 0;
    for (const char c : id) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        // Leading zeros do not use up the eight digits, so "0000000012" is accepted; zeros after
        // the first nonzero digit count.
        if (value == 0 && digit == 0)
            continue;
        if (++significantDigits > MaxSignificantDigits)
            return std::nullopt;
        value = value << 4 | std::uint32_t(digit);
    }

    // "1A" gives "100001A"; "FF000001" wraps to 1 and is padded to "0000001".
    const std::uint32_t serial = value + SerialOffset; // wraps modulo 2^32
    return QByteArray::number(serial, 16).toUpper().rightJustified(7, '0');
}
