/*
 * Copies a text while replacing malformed bytes, backslashes and the characters steersTerminal()
 * names with printable escapes. terminalSafe() walks the bytes and asks decodeAt() for a sequence
 * at each step; a decoded sequence moves it on by its length, a failure by one byte.
 */
#include "textescape.h"

#include <optional>

namespace {

struct Decoded
{
    char32_t codePoint;
    int length;
};

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// One well-formed UTF-8 sequence at pos, or nothing (overlong forms and
// surrogates are not well-formed).
std::optional<Decoded> decodeAt(const QByteArray &text, qsizetype pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    int length = 0;
    char32_t codePoint = 0;
    // The least value that needs this length; a smaller one is an overlong form. C0 AF decodes to
    // 0x2F, below 0x80, and is rejected.
    char32_t smallest = 0;
    if (lead < 0x80)
        return Decoded{lead, 1};
    if ((lead & 0xE0) == 0xC0) {
        length = 2, codePoint = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07, smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    // A sequence cut off by the end of the text must not be read past it.
    if (pos + length > text.size())
        return std::nullopt;
    for (int i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if (!isContinuation(byte))
            return std::nullopt;
        codePoint = codePoint << 6 | (byte & 0x3F);
    }
    if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return std::nullopt;
    return Decoded{codePoint, length};
}

} // namespace

QByteArray terminalSafe(const QByteArray &text)
{
    QByteArray safe;
    safe.reserve(text.size());
    for (qsizetype pos = 0; pos < text.size();) {
        const std::optional<Decoded> decoded = decodeAt(text, pos);
        if (!decoded) {
            // Just the one byte is given up, so a valid character right after it is still decoded:
            // C3 41 becomes \xc3A.
            safe += "\\x" + QByteArray::number(static_cast<unsigned char>(text[pos]), 16).rightJustified(2, '0');
            ++pos;
            continue;
        }
        if (decoded->codePoint == '\\') {
            safe += "\\\\";
        } else if (decoded->length == 1 && steersTerminal(decoded->codePoint)) {
            // Padding to two digits keeps the escape at a fixed width, so a digit that follows in
            // the text is not taken as part of it.
            safe += "\\x" + QByteArray::number(decoded->codePoint, 16).rightJustified(2, '0');
        } else if (steersTerminal(decoded->codePoint)) {
            safe += "\\u{" + QByteArray::number(decoded->codePoint, 16).toUpper() + '}';
        } else {
            safe += text.mid(pos, decoded->length);
        }
        pos += decoded->length;
    }
    return safe;
}
