#pragma once

#include "devicetable.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>

enum class ListFormat { Table, Json, Csv };

// The devices in the given order, in one of list's output formats, with DeviceTable's columns:
// - Table: a header row, columns padded to their widest text with two spaces between them,
//   DHCP and reachable as YES or NO, the twins as the csv writes them, device texts passed through
//   terminalSafe(). A row ends at its last text: without twins it is no wider than before.
// - Json and Csv: DeviceTable::json() and DeviceTable::csv(), which the window writes too.
QByteArray formatDevices(const QList<ListedDevice> &devices, ListFormat format);

// The rows with their columns padded to the widest text, two spaces between them, each line ending at its last
// text. The texts are escaped already: a character is a terminal column.
QByteArray alignedRows(const QList<QByteArrayList> &rows);
