#pragma once

#include "devicelinks.h"
#include "ipv4settings.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QHostAddress>
#include <QList>

// Another device that answers to a listed ID: from another source address, or with the ID spelled
// otherwise (other leading zeros or letter case). Commands carry only the ID, and nobody can say how a
// device reads it, so what reaches one may reach both.
struct DeviceTwin
{
    QByteArray id; // as the twin sent it
    QHostAddress source;
    LinkInterface link; // where its reply arrived
    // Of its source, as the kernel's neighbour table held it when the twin was heard; empty when it held none.
    QByteArray macAddress;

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

    // The four fields above as one value, read as the validator reads them, and set from one.
    Ipv4Settings ipv4Settings() const { return Ipv4Settings(DHCP, IPv4Address, IPv4SubnetMask, IPv4Gateway); }
    void setIpv4Settings(const Ipv4Settings &settings)
    {
        DHCP = settings.dhcp;
        IPv4Address = settings.address.text;
        IPv4SubnetMask = settings.subnetMask.text;
        IPv4Gateway = settings.gateway.text;
    }

    // Kept beside the fields above, which the editor changes: what the device itself reported,
    // the source address its DiscoveryReply came from, every workstation interface on which
    // replies from that source arrived, and the twins heard during the same search.
    Ipv4Settings reported;
    QHostAddress source;
    QList<LinkInterface> interfaces;
    QList<DeviceTwin> twins;
    // Of the source, as the kernel's neighbour table held it when the device was listed; empty when it held none
    // (a device out of reach may not have asked for the workstation's).
    QByteArray macAddress;
};

// What Save sends one device: the ID it answered to, the settings, and where its commands go: the
// workstation interfaces its replies came in on (none when the system did not say) and the twins
// heard there, who take them too.
struct SettingsChange
{
    QByteArray id;
    Ipv4Settings settings;
    QList<LinkInterface> interfaces;
    QList<DeviceTwin> twins;
    // What the device reported before the change, which the journal keeps to undo it by.
    Ipv4Settings reported = {};

    // The record's ID, interfaces, twins and reported settings with these settings.
    static SettingsChange of(const TKorvelDevice &record, const Ipv4Settings &settings)
    {
        return {record.ID, settings, record.interfaces, record.twins, record.reported};
    }
    // With the settings its editor holds.
    static SettingsChange of(const TKorvelDevice &record) { return of(record, record.ipv4Settings()); }
};
