#pragma once

#include "devicesearch.h"

#include <QByteArray>
#include <QList>

#include <array>

// The rows both programs write of the devices a search listed, korvelctl on its output and the
// window to the clipboard and to a file, so that what one writes the other's reader takes.
// Every row has the columns serial, id, name, dhcp, address, mask, gateway, interface, reachable, twins,
// in that order (reachable: whether the workstation can reach the device on an interface it answered on;
// twins: the other devices that answered to its ID).
namespace DeviceTable {

inline constexpr int ColumnCount = 10;
using Row = std::array<QByteArray, ColumnCount>;
inline constexpr std::array<const char *, ColumnCount> Keys{"serial", "id",      "name",      "dhcp",      "address",
                                                            "mask",   "gateway", "interface", "reachable", "twins"};
// The columns that are yes or no, each format writing them its own way.
inline constexpr int DhcpColumn = 3;
inline constexpr int ReachableColumn = 8;
inline constexpr int TwinsColumn = 9;

// The twins as ID@address%interface (without %interface when the interface has no name), separated
// by spaces; empty when there is none.
QByteArray twinsText(const QList<DeviceTwin> &twins);

// The device's texts byte for byte, with dhcp and reachable as yes or no, and twinsText().
Row cells(const ListedDevice &listed, const QByteArray &yes, const QByteArray &no);

// One array of objects with exactly those keys, strings as UTF-8 (bytes that are not UTF-8 become
// U+FFFD), the characters steersTerminal() names as \u escapes, dhcp and reachable booleans, twins
// an array of objects with the keys id, address and interface.
QByteArray json(const QList<ListedDevice> &devices);
// The members of the object json() writes for the device, without its braces, so that more can follow.
QByteArray jsonMembers(const ListedDevice &listed);

// RFC 4180: a header row, CRLF line ends, every field as csvField() writes it; dhcp and reachable as 1 or 0.
QByteArray csv(const QList<ListedDevice> &devices);
// The row csv() writes for the device, without its line end.
QByteArray csvRow(const ListedDevice &listed);

// The window's record as korvelctl lists it: the settings the device reported (not what the editor
// holds since), the first interface it answered on, its twins, and whether it can be reached as given.
ListedDevice asListed(const TKorvelDevice &record, bool reachable);

} // namespace DeviceTable

// Whether a character could steer a terminal that prints it: C0 and C1 controls, DEL,
// bidirectional marks, embeddings, overrides and isolates, line and paragraph separators.
// Every output of the devices escapes these, each in its own notation.
bool steersTerminal(char32_t c);

// A JSON string literal of the text, escaped as DeviceTable::json() does.
QByteArray jsonString(const QByteArray &text);

// One CSV field of a text that a spreadsheet or a terminal cannot run: escaped as terminalSafe() does,
// with a ' before it when it begins with =, +, -, @, TAB or CR (a text's own ' before one of those
// written as \x27), in double quotes (its quotes doubled) when it holds a comma or a double quote.
QByteArray csvField(const QByteArray &text);
// The text a field of csvField() stands for, once its RFC 4180 quotes are read: a ' before =, +, -, @,
// TAB or CR dropped, then the escapes undone.
QByteArray csvFieldText(const QByteArray &field);
