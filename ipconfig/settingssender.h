#pragma once

#include "devicelinks.h"
#include "devicetimings.h"
#include "interruption.h"
#include "korveldevice.h"
#include "sendfailure.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class UdpEndpoint;
// The command that gives a device the change's settings: the DHCP command, or the static one
// with the address, mask and gateway as their texts are.
QByteArray ipv4SettingsCommand(const SettingsChange &change);

// Where the commands and the confirmation for a device go: the interfaces its replies came in on,
// which keeps them off links where only a twin could hear them; of those, only the ones among the
// links handed in. A record that does not say where it was heard (the system did not tell) is
// reached out of every interface of the links.
QList<LinkInterface> interfacesOf(const SettingsChange &change, const DeviceLinks &links);

// The twins of the device that its commands reach: those heard on its interfaces.
QList<DeviceTwin> twinsReached(const SettingsChange &change);

// What became of one device's command.
struct SettingsSend
{
    bool sent = false;                  // at least one copy went out
    std::optional<SendFailure> failure; // not sent: the system's reason, or that there is no interface to send on;
                                        // none when the sends were stopped before its first copy
};

// The protocol has no acknowledgement, so each device's command goes out three times, pause apart,
// out of its interfaces. The devices' sends are interleaved, at most 50 devices in flight, so a
// fleet takes little longer than one device. The interruption is asked before every copy: once it
// says stop, nothing more goes out. One entry per device, in order.
QList<SettingsSend> sendSettings(UdpEndpoint &endpoint, const QList<SettingsChange> &changes,
                                 std::chrono::milliseconds pause, const Interruption &interruption = {});
