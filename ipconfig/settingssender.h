#pragma once

#include "devicelinks.h"
#include "korveldevice.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class UdpEndpoint;
// The command that gives a device the IPv4 settings its record holds: the
// DHCP command, or the static one with the record's address, mask and gateway.
QByteArray ipv4SettingsCommand(const TKorvelDevice &device);

// Where the commands and the confirmation for a device go: the interfaces its replies came in on,
// which keeps them off links where only a twin could hear them; of those, only the ones among the
// links handed in. A record that does not say where it was heard (the system did not tell) is
// reached out of every interface of the links.
QList<LinkInterface> interfacesOf(const TKorvelDevice &device, const DeviceLinks &links);

// The twins of the device that its commands reach: those heard on its interfaces.
QList<DeviceTwin> twinsReached(const TKorvelDevice &device);

// The protocol has no acknowledgement, so each device's command goes out three times, 50 ms apart,
// out of its interfaces. The devices' sends are interleaved, at most 50 devices in flight, so a
// fleet takes little longer than one device. One entry per device, in order: the reason when not
// one copy of its command went out (the system's, or that there is no interface to send on).
QList<std::optional<QString>> sendSettings(UdpEndpoint &endpoint, const QList<TKorvelDevice> &devices);
