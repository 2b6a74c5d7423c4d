#pragma once

#include "devicesearch.h"

#include <QByteArray>
#include <QList>
#include <QString>

enum class ListFormat { Table, Json, Csv };

// The devices in the given order, in one of list's output formats. Every format has the
// columns serial, id, name, dhcp, address, mask, gateway, interface, reachable, in that order
// (reachable: whether the workstation can reach the device on an interface it answered on):
// - Table: a header row, columns padded to their widest text with two spaces between them,
//   DHCP and reachable as YES or NO, device texts passed through terminalSafe().
// - Json: one array of objects with exactly those keys, strings as UTF-8 (bytes that are not
//   UTF-8 become U+FFFD), control and direction characters as \u escapes, dhcp and reachable booleans.
// - Csv: RFC 4180: a header row, CRLF line ends, a field in double quotes (its quotes doubled)
//   when it holds a comma, quote, CR or LF; device texts byte for byte; dhcp and reachable as 1 or 0.
QByteArray formatDevices(const QList<ListedDevice> &devices, ListFormat format);

// A JSON string literal of the text, escaped as formatDevices() does.
QByteArray jsonString(const QByteArray &text);

// One CSV field, quoted as RFC 4180 needs.
QByteArray csvField(const QByteArray &field);
