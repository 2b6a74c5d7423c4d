/*
 * Reads IPv4 texts into values that pair the text with its number. Typed input and device texts
 * pass through the same validator, but typed() refuses what it rejects, whereas address() and
 * mask() keep the text and leave the number unset.
 */
#include "ipv4settings.h"

#include "validateip.h"

#include <QHostAddress>

#include <utility>

namespace {

// Bytes outside ASCII are never part of a dotted quad, so one byte a character is all the reading needs.
std::optional<quint32> numberOf(const QByteArray &text, bool isMask)
{
    // Only the number is taken, as the normalised text must not replace what the device sent.
    const std::optional<Ipv4Value> value = Ipv4Value::typed(QString::fromLatin1(text), isMask);
    return value ? value->number : std::nullopt;
}

} // namespace

std::optional<Ipv4Value> Ipv4Value::typed(const QString &text, bool isMask)
{
    QString normalized;
    if (!ValidateIP(text, isMask, normalized))
        return std::nullopt;
    return Ipv4Value{normalized.toLatin1(), QHostAddress(normalized).toIPv4Address()};
}

Ipv4Value Ipv4Value::address(const QByteArray &text)
{
    return {text, numberOf(text, false)};
}

Ipv4Value Ipv4Value::mask(const QByteArray &text)
{
    return {text, numberOf(text, true)};
}

Ipv4Settings::Ipv4Settings(bool dhcp, Ipv4Value address, Ipv4Value subnetMask, Ipv4Value gateway)
    : dhcp(dhcp)
    , address(std::move(address))
    , subnetMask(std::move(subnetMask))
    , gateway(std::move(gateway))
{
}

const Ipv4Value &Ipv4Settings::value(Field field) const
{
    switch (field) {
    case Field::Address:
        return address;
    case Field::SubnetMask:
        return subnetMask;
    case Field::Gateway:
        // Gateway leaves the switch so that the function ends in a return for whatever value it is
        // given.
        break;
    }
    return gateway;
}

Ipv4Value &Ipv4Settings::value(Field field)
{
    // Casting const away is sound here, because this overload runs only on an object that is not
    // const.
    return const_cast<Ipv4Value &>(std::as_const(*this).value(field));
}

Ipv4Settings::Ipv4Settings(bool dhcp, const QByteArray &address, const QByteArray &subnetMask,
                           const QByteArray &gateway)
    : Ipv4Settings(dhcp, Ipv4Value::address(address), Ipv4Value::mask(subnetMask), Ipv4Value::address(gateway))
{
}
