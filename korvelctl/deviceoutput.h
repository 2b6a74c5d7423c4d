#pragma once

#include "devicetable.h"

#include <QByteArray>
#include <QList>

enum class ListFormat { Table, Json, Csv };

// The devices in the given order, in one of list's output formats, with DeviceTable's columns:
// - Table: a header row, columns padded to their widest text with two spaces between them,
//   DHCP and reachable as YES or NO, device texts passed through terminalSafe().
// - Json and Csv: DeviceTable::json() and DeviceTable::csv(), which the window writes too.
QByteArray formatDevices(const QList<ListedDevice> &devices, ListFormat format);
