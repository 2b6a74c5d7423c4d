#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QHostAddress>
#include <QList>

#include <chrono>
#include <optional>

// One emulated device: its current settings and how it answers.
struct SimulatedDevice
{
    QByteArray id;
    QByteArray dhcp; // sent as it is, normally "1" or "0"
    QByteArray address;
    QByteArray subnetMask;
    QByteArray gateway;
    QByteArray name;

    // Without a list the device stays silent on an IPv6Query.
    std::optional<QByteArrayList> ipv6Addresses;
    std::chrono::milliseconds ipv6Delay{0};

    // Where its web interface accepts connections; empty means refused everywhere.
    QList<QHostAddress> webAddresses;

    QByteArray discoveryReply() const;
    QByteArray ipv6Reply() const;

    void applyStaticIPv4(const QByteArray &newAddress, const QByteArray &newSubnetMask,
                         const QByteArray &newGateway);
    void applyDhcp();
};
