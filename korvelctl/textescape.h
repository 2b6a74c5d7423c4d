#pragma once

#include <QByteArray>

// Device texts are bytes chosen by whoever answers a search. Before one reaches
// a terminal, every byte or character that could steer it (C0 and C1 controls,
// DEL, bidirectional overrides, line and paragraph separators) and every byte
// that is not UTF-8 is written as an escape: \xNN for a byte, \u{XXXX} for a
// character. A backslash becomes \\, so the escaped text reads back unambiguously.
QByteArray terminalSafe(const QByteArray &text);
