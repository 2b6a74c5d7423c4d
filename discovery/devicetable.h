#pragma once

#include "devicesearch.h"

#include <QByteArray>
#include <QList>

#include <array>

class JsonWriter;

// The rows both programs write of the devices a search listed, korvelctl on its output and the
// window to the clipboard and to a file, so that what one writes the other's reader takes.
// Every row has the columns serial, id, name, dhcp, address, mask, gateway, interface, reachable, twins, mac,
// vendor, in that order (reachable: whether the workstation can reach the device on an interface it answered on;
// twins: the other devices that answered to its ID; mac: its source's MAC address as the kernel's neighbour table
// held it, empty when it held none; vendor: who the IEEE registries say made it).
namespace DeviceTable {

inline constexpr int ColumnCount = 12;
using Row = std::array<QByteArray, ColumnCount>;
inline constexpr std::array<const char *, ColumnCount> Keys{
    "serial", "id", "name", "dhcp", "address", "mask", "gateway", "interface", "reachable", "twins", "mac", "vendor"};
// The columns by name, as Row and Keys hold them.
enum class Column { Serial, Id, Name, Dhcp, Address, Mask, Gateway, Interface, Reachable, Twins, Mac, Vendor };

// The twins as ID@address%interface (without %interface when the interface has no name), followed by
// [MAC address] when the neighbour table held one, separated by spaces; empty when there is none.
QByteArray twinsText(const QList<DeviceTwin> &twins);

// The device's texts byte for byte, with dhcp and reachable as yes or no, and twinsText().
Row cells(const ListedDevice &listed, const QByteArray &yes, const QByteArray &no);

// One array of objects with exactly those keys, one object a line, strings as jsonString() writes them
// (UTF-8, bytes that are not UTF-8 as U+FFFD, the characters steersTerminal() names as \u escapes), dhcp
// and reachable booleans, twins an array of objects with the keys id, address, interface and mac.
QByteArray json(const QList<ListedDevice> &devices);
// The members of the object json() writes for the device, into an object the writer holds open, so that
// more can follow.
void writeJsonMembers(JsonWriter &json, const ListedDevice &listed);

// RFC 4180: a header row, CRLF line ends, every field as csvField() writes it; dhcp and reachable as 1 or 0.
QByteArray csv(const QList<ListedDevice> &devices);
// The row csv() writes for the device, without its line end.
QByteArray csvRow(const ListedDevice &listed);

// The window's record as korvelctl lists it: the settings the device reported (not what the editor
// holds since), the first interface it answered on, its twins, and whether it can be reached as given.
ListedDevice asListed(const TKorvelDevice &record, bool reachable);

} // namespace DeviceTable
