#include "ipv4bits.h"

#include <QHostAddress>

#include <algorithm>
#include <bit>

namespace Ipv4 {

quint32 maskOf(int prefixLength)
{
    // Zero is handled apart because shifting a 32-bit value by 32 is undefined; 24 shifts by 8,
    // giving 255.255.255.0.
    return prefixLength <= 0 ? 0 : ~quint32(0) << (32 - std::min(prefixLength, 32));
}

int prefixLength(quint32 mask)
{
    return std::countl_one(mask);
}

QString dotted(quint32 value)
{
    return QHostAddress(value).toString();
}

} // namespace Ipv4
