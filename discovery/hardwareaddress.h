#pragma once

#include <QByteArray>
#include <QString>

// A MAC address as the kernel holds it: its bytes.
namespace HardwareAddress {

// "00:1a:2b:3c:4d:5e": the bytes in lower-case hexadecimal, colon-separated; empty for none.
QByteArray text(const QByteArray &address);
// Set by whoever configured it, not assigned by a maker: such an address names nobody in the registries.
bool locallyAdministered(const QByteArray &address);

} // namespace HardwareAddress
