#pragma once

#include <QByteArray>
#include <QByteArrayList>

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
};
