#pragma once

#include "devicelinks.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QHostAddress>
#include <QList>

// IPv4 settings as a device reports them in its DiscoveryReply.
struct ReportedSettings
{
    bool dhcp = false;
    QByteArray address;
    QByteArray subnetMask;
    QByteArray gateway;
};

inline ReportedSettings reportedSettings(const DeviceProtocol::DiscoveryReply &reply)
{
    return {reply.usesDhcp(), reply.address, reply.subnetMask, reply.gateway};
}

// Another device that answers to a listed ID: from another source address, or with the ID in other
// letter case. Commands carry only the ID, so what reaches one reaches both.
struct DeviceTwin
{
    QByteArray id; // as the twin sent it
    QHostAddress source;
    LinkInterface link; // where its reply arrived

    // Replies have one sender when their IDs have the same bytes and they come from one source, whatever
    // link they arrive on.
    bool sameSender(const QByteArray &otherId, const QHostAddress &otherSource) const
    {
        return id == otherId && source == otherSource;
    }
};

// One discovered device. Texts are kept as the device sent them and go back
// to it byte for byte; only what is put on screen is decoded.
struct TKorvelDevice
{
    QByteArray Name;
    QByteArray Serial;
    QByteArray ID;
    bool DHCP = false;
    QByteArray IPv4Address;
    QByteArray IPv4SubnetMask;
    QByteArray IPv4Gateway;
    QByteArrayList IPv6Addresses;
    QByteArray IPv6WebAddress;

    // Kept beside the fields above, which the editor changes: what the device itself reported,
    // the source address its DiscoveryReply came from, every workstation interface on which
    // replies from that source arrived, and the twins heard during the same search.
    ReportedSettings reported;
    QHostAddress source;
    QList<LinkInterface> interfaces;
    QList<DeviceTwin> twins;
};
