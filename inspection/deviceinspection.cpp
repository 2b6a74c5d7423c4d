#include "deviceinspection.h"

#include "deviceprotocol.h"
#include "korveldevice.h"
#include "udpendpoint.h"
#include "webprobe.h"

#include <algorithm>

namespace {

using namespace std::chrono_literals;

// The IPv4 attempt, the wait for the IPv6 reply and the IPv6 attempts share one bound: the
// 3 s a single attempt was given, and the 250 ms wait for the reply.
constexpr std::chrono::milliseconds ProbeBound = 3250ms;
constexpr std::chrono::milliseconds IPv6ReplyWait = 250ms;
// How often the endpoint is looked at while the IPv4 attempt runs.
constexpr std::chrono::milliseconds ReplyPollSlice = 5ms;

// A reply that comes while the IPv4 attempt runs is taken at once; after it, the wait is 250 ms at most,
// and never past the bound.
QByteArray awaitIPv6Reply(UdpEndpoint &endpoint, WebProbe &probe, WebProbe::Group ipv4)
{
    while (!probe.settled(ipv4)) {
        const QByteArray datagram = endpoint.receive(0);
        if (!datagram.isEmpty())
            return datagram;
        probe.run(ReplyPollSlice);
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(probe.remaining());
    return endpoint.receive(int(std::clamp(left, 0ms, IPv6ReplyWait).count()));
}

} // namespace

QByteArray WebAccess::ipv6WebAddress() const
{
    return ipv6Web ? ipv6Addresses.at(*ipv6Web) : QByteArray();
}

std::optional<QByteArray> WebAccess::ipv4Url() const
{
    if (!ipv4Web)
        return std::nullopt;
    return "http://" + ipv4Address;
}

std::optional<QByteArray> WebAccess::ipv6Url() const
{
    if (!ipv6Web)
        return std::nullopt;
    return "http://[" + ipv6WebAddress() + ']';
}

QByteArray WebAccess::ipv4Status() const
{
    return ipv4Web ? "Web access via IPv4 possible" : "IPv4 unavailable or invalid configuration";
}

QByteArray WebAccess::ipv6Status() const
{
    return ipv6Web ? "Web access via IPv6 possible" : "IPv6 unavailable or invalid configuration";
}

WebAccess inspectDevice(UdpEndpoint &endpoint, const TKorvelDevice &device, quint16 webPort,
                        const AddressRoute &webRoute)
{
    WebAccess access;
    access.ipv4Address = device.IPv4Address;

    endpoint.renew();
    endpoint.send(DeviceProtocol::ipv6Query(device.ID));
    WebProbe probe(webPort, WebProbe::Clock::now() + ProbeBound, webRoute);
    const WebProbe::Group ipv4 = probe.attempt({access.ipv4Address}, QAbstractSocket::IPv4Protocol);

    const QByteArrayList tokens = DeviceProtocol::splitTokens(awaitIPv6Reply(endpoint, probe, ipv4));
    if (tokens.size() > 2)
        access.ipv6Addresses = tokens.mid(2);
    const WebProbe::Group ipv6 = probe.attempt(access.ipv6Addresses, QAbstractSocket::IPv6Protocol);
    probe.runUntilSettled();

    access.ipv4Web = probe.accepted(ipv4).has_value();
    access.ipv6Web = probe.accepted(ipv6);
    return access;
}
