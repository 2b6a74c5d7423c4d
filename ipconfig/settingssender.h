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
// 50 ms apart. Returns the system's reason when it refused any of the sends.
std::optional<QString> sendSettings(UdpEndpoint &endpoint, const QByteArray &command);
