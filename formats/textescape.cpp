#include "textescape.h"

#include <QString>

#include <cctype>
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

// The value of count (1 to 6) hexadecimal digits at pos, or nothing.
std::optional<char32_t> hexAt(const QByteArray &text, qsizetype pos, qsizetype count)
{
    if (count < 1 || count > 6 || pos + count > text.size())
        return std::nullopt;
    char32_t value = 0;
    for (qsizetype i = pos; i < pos + count; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!std::isxdigit(c))
            return std::nullopt;
        value = value << 4 | (std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    return value;
}

struct Unescaped
{
    QByteArray bytes;
    qsizetype length;
};

// The escape that begins at the backslash at pos, or nothing.
std::optional<Unescaped> unescapeAt(const QByteArray &text, qsizetype pos)
{
    const QByteArray kind = text.mid(pos + 1, 2);
    if (kind.startsWith('\\'))
        return Unescaped{"\\", 2};
    if (kind.startsWith('x')) {
        if (const std::optional<char32_t> byte = hexAt(text, pos + 2, 2))
            return Unescaped{QByteArray(1, char(*byte)), 4};
        return std::nullopt;
    }
    if (kind != "u{")
        return std::nullopt;
    // At most six digits, so that a brace never closing costs no search to the end of the text.
    const qsizetype digits = pos + 3;
    qsizetype close = digits;
    while (close < text.size() && close <= digits + 6 && text[close] != '}')
        ++close;
    if (close >= text.size() || text[close] != '}')
        return std::nullopt;
    const std::optional<char32_t> codePoint = hexAt(text, digits, close - digits);
    if (!codePoint || *codePoint > 0x10FFFF || (*codePoint >= 0xD800 && *codePoint <= 0xDFFF))
        return std::nullopt;
    return Unescaped{QString::fromUcs4(&*codePoint, 1).toUtf8(), close - pos + 1};
}

} // namespace

bool steersTerminal(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) // C0, DEL, C1
           || c == 0x200E || c == 0x200F        // directional marks
           || (c >= 0x2028 && c <= 0x202E)      // separators, embeddings, overrides
           || (c >= 0x2066 && c <= 0x2069);     // isolates
}

QByteArray unescapeTerminalSafe(const QByteArray &escaped)
{
    QByteArray text;
    text.reserve(escaped.size());
    for (qsizetype pos = 0; pos < escaped.size();) {
        const std::optional<Unescaped> unescaped = escaped[pos] == '\\' ? unescapeAt(escaped, pos) : std::nullopt;
        if (unescaped) {
            text += unescaped->bytes;
            pos += unescaped->length;
        } else {
            text += escaped[pos++];
        }
    }
    return text;
}

QByteArray terminalSafe(const QByteArray &text)
{
    QByteArray safe;
    safe.reserve(text.size());
    for (qsizetype pos = 0; pos < text.size();) {
        const std::optional<Decoded> decoded = decodeAt(text, pos);
        if (!decoded) {
            safe += "\\x" + QByteArray::number(static_cast<unsigned char>(text[pos]), 16).rightJustified(2, '0');
            ++pos;
            continue;
        }
        if (decoded->codePoint == '\\') {
            safe += "\\\\";
        } else if (decoded->length == 1 && steersTerminal(decoded->codePoint)) {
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
