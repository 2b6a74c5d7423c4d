/*
 * Writes a MAC address held as raw bytes as text, and tests its locally administered bit.
 */
#include "hardwareaddress.h"

namespace HardwareAddress {

QByteArray text(const QByteArray &address)
{
    return address.toHex(':');
}

bool locallyAdministered(const QByteArray &address)
{
    constexpr char LocalBit = 0x02;
    return !address.isEmpty() && (address.at(0) & LocalBit);
}

} // namespace HardwareAddress
