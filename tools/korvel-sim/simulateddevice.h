#pragma once

#include "deviceprotocol.h"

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

    // How it takes the two IPv4 commands: at once, not at all, or only after it
    // has answered one more discovery request with its old settings.
    enum class Commands { Applied, Ignored, AppliedAfterOneOldReply };
    Commands commands = Commands::Applied;
    // Its discovery answers leave from the address it holds, which must be one of the host's: after a
    // static command, from the new one.
    bool answersFromItsAddress = false;
    // Otherwise its discovery answers leave from here (one of the host's addresses), or from where the system
    // picks when null: a host speaking for another device sends from that device's address.
    QHostAddress answersFrom;
    // It answers no discovery request until it has heard an IPv4 command for its ID.
    bool silentUntilCommand = false;
    // A command held back until that reply has gone out.
    std::optional<DeviceProtocol::Command> heldCommand;
    // How many copies of its reply it sends to each discovery request, one after another.
    int replyCopies = 1;

    QByteArray discoveryReply() const;

    void apply(const DeviceProtocol::Command &command);
};
