#pragma once

#include "devicelinks.h"
#include "korveldevice.h"

#include <QByteArray>
#include <QString>

struct TKorvelDevice;

// What the device said after Save.
struct SettingsConfirmation
{
    enum class Outcome { Confirmed, OtherSettings, NoReply };
    Outcome outcome = Outcome::NoReply;
    ReportedSettings reported; // its latest reply, unless NoReply
};

// Devices do not acknowledge a command, so after Save the program asks: a
// DiscoveryRequest on a socket of its own, to the same destination out of the
// same interfaces, again every 500 ms for at most 2 s, until the reply with the
// ID of sent (ASCII case ignored) reports the settings sent holds; under DHCP,
// the DHCP flag. A device may answer once more with its old settings before it
// applies the new ones. Blocks meanwhile.
SettingsConfirmation confirmSettings(const DeviceLinks &links, const TKorvelDevice &sent);

// What the administrator reads when the device did not confirm: what was sent,
// and what the device reports or that it has not answered.
QString unconfirmedMessage(const TKorvelDevice &sent, const SettingsConfirmation &confirmation);
