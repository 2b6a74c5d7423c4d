#pragma once

#include <QByteArray>

// Whether a character could steer a terminal that prints it: C0 and C1 controls, DEL,
// bidirectional marks, embeddings, overrides and isolates, line and paragraph separators.
// Every output of the devices escapes these, each in its own notation.
bool steersTerminal(char32_t c);

// Device texts are bytes chosen by whoever answers a search. Before one reaches
// a terminal or a CSV file, every character that steersTerminal() names and every byte that
// is not UTF-8 is written as an escape: \xNN for a byte, \u{XXXX} for a
// character. A backslash becomes \\, so the escaped text reads back unambiguously.
QByteArray terminalSafe(const QByteArray &text);

// The bytes a text escaped as above stands for: \\, \xNN and \u{X...} (a Unicode scalar value, in
// either letter case) undone. A backslash that begins none of them is a byte of the text.
QByteArray unescapeTerminalSafe(const QByteArray &escaped);
