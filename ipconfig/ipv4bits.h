#pragma once

#include <QString>

// IPv4 values as numbers, for the checks of this library.
namespace Ipv4 {

// Below /31 a subnet has a network and a broadcast address of its own.
constexpr int LongestPrefixWithEdges = 30;

// The mask of a prefix length; below 0 it is 0.0.0.0, above 32 it is 255.255.255.255.
quint32 maskOf(int prefixLength);

// The leading ones of a mask.
int prefixLength(quint32 mask);

// "10.77.0.1".
QString dotted(quint32 value);

} // namespace Ipv4
