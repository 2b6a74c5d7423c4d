#pragma once

#include <QByteArray>
#include <optional>

// The serial number printed on a device: its ID read as a hexadecimal number
// of at most 32 bits, plus 0x1000000 (modulo 2^32), in upper case, zero-filled
// to seven digits. Returns nothing when the ID is not such a number.
std::optional<QByteArray> serialNumberFromId(const QByteArray &id);
