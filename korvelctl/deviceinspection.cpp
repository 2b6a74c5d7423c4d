#include "deviceinspection.h"

#include "deviceprotocol.h"
#include "tcpprobe.h"
#include "textescape.h"
#include "udpendpoint.h"
#include "validateip.h"

#include <algorithm>

namespace {

using namespace std::chrono_literals;

// The window's bound: the 3 s an attempt was given and the 250 ms wait for the IPv6 reply.
constexpr std::chrono::milliseconds ProbeBound = 3250ms;
constexpr std::chrono::milliseconds IPv6ReplyWait = 250ms;

QByteArray probedAddress(const QByteArray &reported)
{
    QString normalized;
    return ValidateIP(QString::fromUtf8(reported), false, normalized) ? normalized.toLatin1() : reported;
}

QByteArray ipv4Status(const WebAccess &access)
{
    return access.ipv4Url ? "Web access via IPv4 possible" : "IPv4 unavailable or invalid configuration";
}

QByteArray ipv6Status(const WebAccess &access)
{
    return access.ipv6Url ? "Web access via IPv6 possible" : "IPv6 unavailable or invalid configuration";
}

} // namespace

WebAccess inspectDevice(UdpEndpoint &endpoint, const TKorvelDevice &device, quint16 webPort, const WebRoute &)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + ProbeBound;
    const auto left = [&] { return std::max(0ms, std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now())); };

    WebAccess access;
    access.ipv4Address = probedAddress(device.IPv4Address);
    endpoint.renew();
    endpoint.send(DeviceProtocol::ipv6Query(device.ID));

    TcpProbe ipv4(QAbstractSocket::IPv4Protocol, left() - IPv6ReplyWait);
    ipv4.connectTo(access.ipv4Address, webPort);
    if (ipv4.lastError() == TcpProbe::Connected)
        access.ipv4Url = "http://" + access.ipv4Address;
    ipv4.closeSocket();

    const QByteArrayList tokens = DeviceProtocol::splitTokens(endpoint.receive(int(std::min(left(), IPv6ReplyWait).count())));
    if (tokens.size() > 2)
        access.ipv6Addresses = tokens.mid(2);
    for (const QByteArray &address : std::as_const(access.ipv6Addresses)) {
        if (left() <= 0ms)
            break;
        TcpProbe ipv6(QAbstractSocket::IPv6Protocol, left());
        ipv6.connectTo(address, webPort);
        if (ipv6.lastError() == TcpProbe::Connected) {
            access.ipv6Url = "http://[" + address + ']';
            ipv6.closeSocket();
            break;
        }
    }
    return access;
}

QByteArray detailsText(const ListedDevice &listed, const WebAccess &access)
{
    const TKorvelDevice &d = listed.device;
    QList<std::pair<QByteArray, QByteArray>> lines{
        {"Serial number", d.Serial},
        {"ID", d.ID},
        {"Device name", d.Name},
        {"DHCP enabled", d.DHCP ? "YES" : "NO"},
        {"IPv4 address", d.IPv4Address},
        {"Subnet mask", d.IPv4SubnetMask},
        {"Default gateway", d.IPv4Gateway},
        {"Interface", listed.interfaceName.toUtf8()},
    };
    for (const QByteArray &address : access.ipv6Addresses)
        lines.append({"IPv6 address", address});
    lines.append({"IPv4 status", ipv4Status(access)});
    lines.append({"IPv4 web link", access.ipv4Url.value_or(QByteArray())});
    lines.append({"IPv6 status", ipv6Status(access)});
    lines.append({"IPv6 web link", access.ipv6Url.value_or(QByteArray())});

    QByteArray text;
    for (const auto &[caption, value] : std::as_const(lines)) {
        const QByteArray line = (caption + ':').leftJustified(18, ' ') + terminalSafe(value);
        text += line.trimmed() + '\n';
    }
    return text;
}

QByteArray detailsJson(const ListedDevice &listed, const WebAccess &access)
{
    // list's object for the device, reopened to add the details.
    QByteArray object = formatDevices({listed}, ListFormat::Json);
    object = object.mid(object.indexOf('{'));
    object.truncate(object.lastIndexOf('}'));

    QByteArray addresses;
    for (const QByteArray &address : access.ipv6Addresses)
        addresses += (addresses.isEmpty() ? "" : ", ") + jsonString(address);
    object += ", \"ipv6_addresses\": [" + addresses + "]";
    object += ", \"ipv4_web\": " + QByteArray(access.ipv4Url ? "true" : "false");
    object += ", \"ipv4_url\": " + jsonString(access.ipv4Url.value_or(QByteArray()));
    object += ", \"ipv6_web\": " + QByteArray(access.ipv6Url ? "true" : "false");
    object += ", \"ipv6_url\": " + jsonString(access.ipv6Url.value_or(QByteArray()));
    return object + "}\n";
}
