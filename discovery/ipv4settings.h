#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

// One IPv4 value as a device or the administrator gave it. The text goes back to the device and onto
// the screen byte for byte; the number is what the text stands for when the validator accepts it
// (under mask rules for a mask), and none for any other text, which is still kept, shown and sent as it is.
struct Ipv4Value
{
    QByteArray text;
    std::optional<quint32> number;

    static Ipv4Value address(const QByteArray &text);
    static Ipv4Value mask(const QByteArray &text);
    // A text typed in, as the validator normalises it ("a.b.c.d" in plain decimal); none when it refuses it.
    static std::optional<Ipv4Value> typed(const QString &text, bool isMask);

    friend bool operator==(const Ipv4Value &, const Ipv4Value &) = default;
};

// A device's IPv4 settings: under DHCP the three values are what it reports, and a command does not carry them.
struct Ipv4Settings
{
    bool dhcp = false;
    Ipv4Value address;
    Ipv4Value subnetMask;
    Ipv4Value gateway;

    Ipv4Settings() = default;
    Ipv4Settings(bool dhcp, Ipv4Value address, Ipv4Value subnetMask, Ipv4Value gateway);
    // The texts read once, as the validator reads them.
    Ipv4Settings(bool dhcp, const QByteArray &address, const QByteArray &subnetMask, const QByteArray &gateway);

    // The three values in the order commands, files and the editor give them; only the mask is read
    // under mask rules.
    enum class Field { Address, SubnetMask, Gateway };
    static constexpr std::array<Field, 3> Fields{Field::Address, Field::SubnetMask, Field::Gateway};
    static constexpr bool isMask(Field field) { return field == Field::SubnetMask; }
    Ipv4Value &value(Field field);
    const Ipv4Value &value(Field field) const;

    friend bool operator==(const Ipv4Settings &, const Ipv4Settings &) = default;
};
