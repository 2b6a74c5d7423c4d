#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>

#include <span>
#include <variant>

// RFC 4180 as both programs write it and korvelctl reads it back: device texts that a spreadsheet or a
// terminal cannot run, and a reader that takes any quoting the RFC allows.

// One CSV field of a text that a spreadsheet or a terminal cannot run: escaped as terminalSafe() does,
// with a ' before it when it begins with =, +, -, @, TAB or CR (a text's own ' before one of those
// written as \x27), in double quotes (its quotes doubled) when it holds a comma or a double quote.
QByteArray csvField(const QByteArray &text);
// The text a field of csvField() stands for, once its RFC 4180 quotes are read: a ' before =, +, -, @,
// TAB or CR dropped, then the escapes undone.
QByteArray csvFieldText(const QByteArray &field);

// The texts as one row of csvField() fields separated by commas, without its line end.
QByteArray csvRecord(std::span<const QByteArray> texts);

// The rows of an RFC 4180 text, each with the line it starts on. A field may be quoted;
// CRLF, LF and a lone CR each end a row. An unterminated quote, or a quote inside an unquoted field,
// gives the fault and its line instead.
struct CsvRecord
{
    int line = 0;
    QByteArrayList fields;
};
struct CsvRefusal
{
    enum class Fault {
        QuoteInsideUnquotedField,
        TextAfterClosingQuote,
        QuoteNeverClosed, // on the line the quote opened
    };
    Fault fault = Fault::QuoteNeverClosed;
    int line = 0;
    friend bool operator==(const CsvRefusal &, const CsvRefusal &) = default;
};
std::variant<QList<CsvRecord>, CsvRefusal> readCsv(const QByteArray &text);
