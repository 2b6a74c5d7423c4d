#include "csv.h"

#include "textescape.h"

#include <string_view>
#include <utility>

namespace {

// Whether the text's character at pos makes a spreadsheet take the field for a formula.
bool startsFormula(const QByteArray &text, qsizetype pos)
{
    return pos < text.size() && std::string_view("=+-@\t\r").find(text[pos]) != std::string_view::npos;
}

// Whether the byte at pos ends a line: LF, a CR not followed by LF (the CR of a CRLF leaves it to the LF).
bool endsLine(const QByteArray &text, qsizetype pos)
{
    return text[pos] == '\n' || (text[pos] == '\r' && (pos + 1 == text.size() || text[pos + 1] != '\n'));
}

} // namespace

QByteArray csvField(const QByteArray &text)
{
    QByteArray field = terminalSafe(text);
    // The reader drops a quote before a formula's first character: a text's own quote there is escaped.
    if (field.startsWith('\'') && startsFormula(field, 1))
        field.replace(0, 1, "\\x27");
    else if (startsFormula(field, 0))
        field.prepend('\'');
    // Escaped, the text holds no line break.
    if (!field.contains(',') && !field.contains('"'))
        return field;
    field.replace('"', "\"\"");
    return '"' + field + '"';
}

QByteArray csvFieldText(const QByteArray &field)
{
    const bool guarded = field.startsWith('\'') && startsFormula(field, 1);
    return unescapeTerminalSafe(guarded ? field.sliced(1) : field);
}

QByteArray csvRecord(std::span<const QByteArray> texts)
{
    QByteArray record;
    for (std::size_t i = 0; i < texts.size(); ++i)
        record += (i == 0 ? QByteArray() : QByteArray(",")) + csvField(texts[i]);
    return record;
}

std::variant<QList<CsvRecord>, CsvRefusal> readCsv(const QByteArray &text)
{
    QList<CsvRecord> records;
    CsvRecord record{1, {}};
    QByteArray field;
    int line = 1;
    bool quoted = false;    // inside a quoted field
    bool wasQuoted = false; // the current field was quoted and has been closed
    for (qsizetype pos = 0; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (quoted) {
            if (c == '"' && pos + 1 < text.size() && text[pos + 1] == '"') {
                field += '"';
                ++pos;
            } else if (c == '"') {
                quoted = false;
                wasQuoted = true;
            } else {
                if (endsLine(text, pos))
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == '"') {
            if (wasQuoted || !field.isEmpty())
                return CsvRefusal{CsvRefusal::Fault::QuoteInsideUnquotedField, line};
            quoted = true;
        } else if (c == ',') {
            record.fields.append(std::exchange(field, {}));
            wasQuoted = false;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n')
                ++pos;
            record.fields.append(std::exchange(field, {}));
            records.append(std::exchange(record, {++line, {}}));
            wasQuoted = false;
        } else if (wasQuoted) {
            return CsvRefusal{CsvRefusal::Fault::TextAfterClosingQuote, line};
        } else {
            field += c;
        }
    }
    if (quoted)
        return CsvRefusal{CsvRefusal::Fault::QuoteNeverClosed, record.line};
    if (wasQuoted || !field.isEmpty() || !record.fields.isEmpty()) {
        record.fields.append(field);
        records.append(record);
    }
    return records;
}
