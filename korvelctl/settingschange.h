#pragma once

#include "korveldevice.h"

#include <QByteArray>
#include <QString>

#include <variant>

// Whether static settings that would cut a device off are refused, or sent as asked (--force).
enum class CutOffSettings { Refused, Sent };

// A change of a device's IPv4 settings as the editor would save it: the ID, the DHCP flag and, for
// static settings, the address, mask and gateway in normalised form; the interfaces and twins are the
// found record's to add (SettingsChange::of()). A value that is refused gives the reason instead, naming it; so do
// settings that would cut the device off (reasonToAsk()), unless they are to be sent.
// Under DHCP the three texts are not sent; any that is given must still be valid.
std::variant<SettingsChange, QString> settingsChange(const QByteArray &id, bool dhcp, const QString &address,
                                                     const QString &subnetMask, const QString &gateway,
                                                     CutOffSettings cutOff = CutOffSettings::Refused);

// Empty when the text can be sent as a device's ID (a hexadecimal number of at most eight
// significant digits, as the serial number is derived from it), else the reason.
QString idRefusal(const QByteArray &id);
