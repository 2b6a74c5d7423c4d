#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class UdpEndpoint;
struct TKorvelDevice;

// The command that gives a device the IPv4 settings its record holds: the
// DHCP command, or the static one with the record's address, mask and gateway.
QByteArray ipv4SettingsCommand(const TKorvelDevice &device);

// The protocol has no acknowledgement, so the command goes out three times,
// 50 ms apart, each time out of every interface. Returns the reason when not
// one copy went out: the system's, or that there is no interface to send on.
std::optional<QString> sendSettings(UdpEndpoint &endpoint, const QByteArray &command);
