#include "deviceinspection.h"

#include "deviceprotocol.h"
#include "korveldevice.h"
#include "numericaddress.h"
#include "udpendpoint.h"
#include "webprobe.h"

#include <QUrl>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

// How often the endpoint is looked at while the IPv4 attempt runs.
constexpr std::chrono::milliseconds ReplyPollSlice = 5ms;

// Datagrams looked at between two turns of the IPv4 attempt, so that a flood cannot stall it.
constexpr int DatagramsPerSlice = 64;

// A reply that comes while the IPv4 attempt runs is taken at once; after it, the wait is replyWait at most,
// and never past the bound. What others send meanwhile is skipped, and the wait goes on.
std::optional<IPv6Reply> awaitIPv6Reply(UdpEndpoint &endpoint, const TKorvelDevice &device, WebProbe &probe,
                                        WebProbe::Group ipv4, std::chrono::milliseconds replyWait)
{
    while (!probe.settled(ipv4)) {
        for (int read = 0; read < DatagramsPerSlice; ++read) {
            const std::optional<ReceivedDatagram> datagram = endpoint.receiveDatagram(0);
            if (!datagram)
                break;
            if (std::optional<IPv6Reply> reply = ipv6ReplyFrom(*datagram, device))
                return reply;
        }
        probe.run(ReplyPollSlice);
    }
    const auto end = WebProbe::Clock::now() + std::min<WebProbe::Clock::duration>(probe.remaining(), replyWait);
    do {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - WebProbe::Clock::now());
        const std::optional<ReceivedDatagram> datagram = endpoint.receiveDatagram(int(std::max(left, 0ms).count()));
        if (!datagram)
            return std::nullopt;
        if (std::optional<IPv6Reply> reply = ipv6ReplyFrom(*datagram, device))
            return reply;
    } while (WebProbe::Clock::now() < end);
    return std::nullopt;
}

// Our limits are not the device's: a verdict they decided says so, with the system's reason. Without them,
// a device that names the workstation is told apart from one that did not answer.
WebVerdict verdict(WebVerdict::Family family, bool accepted, const std::optional<ProbeShortfall> &shortfall,
                   bool ownAddress)
{
    if (accepted)
        return {family, WebVerdict::Outcome::Possible};
    if (shortfall && shortfall->failedLocally())
        return {family, WebVerdict::Outcome::UntestedLocally, shortfall->localError};
    if (ownAddress)
        return {family, WebVerdict::Outcome::WorkstationAddress};
    return {family, WebVerdict::Outcome::Unavailable};
}

// Whether one of the texts is a target the probe would try that is the workstation's own address.
bool namesOwnAddress(const QByteArrayList &texts, QAbstractSocket::NetworkLayerProtocol family,
                     const QList<QHostAddress> &ownAddresses)
{
    return std::any_of(texts.cbegin(), texts.cend(), [&](const QByteArray &text) {
        const std::optional<QHostAddress> target = webProbeTarget(text, family);
        return target && isOwnAddress(ownAddresses, *target);
    });
}

// The caller's route, with no attempt (a null target) at the workstation's own addresses: the check is on
// the address as the device reported it.
AddressRoute sparingOwnAddresses(AddressRoute route, QList<QHostAddress> ownAddresses)
{
    return [route = std::move(route), ownAddresses = std::move(ownAddresses)](const QHostAddress &reported) {
        if (isOwnAddress(ownAddresses, reported))
            return QHostAddress();
        return route ? route(reported) : reported;
    };
}

} // namespace

std::optional<IPv6Reply> ipv6ReplyFrom(const ReceivedDatagram &datagram, const TKorvelDevice &device)
{
    if (datagram.payload.isEmpty() || device.source.isNull() || datagram.sender != device.source)
        return std::nullopt;
    const LinkInterface *link = findLink(device.interfaces, datagram.interfaceIndex);
    if (!link)
        return std::nullopt;
    return IPv6Reply{DeviceProtocol::parseIPv6Reply(datagram.payload).addresses, *link};
}

QByteArray WebAccess::ipv6WebAddress() const
{
    return ipv6Web ? ipv6Addresses.at(*ipv6Web) : QByteArray();
}

bool WebAccess::ipv6LinkScoped() const
{
    if (!ipv6Web)
        return false;
    const std::optional<QHostAddress> address = numericAddress(ipv6WebAddress(), QAbstractSocket::IPv6Protocol);
    return address && address->isLinkLocal();
}

std::optional<QByteArray> WebAccess::ipv4Url() const
{
    if (!ipv4Web)
        return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QString::fromLatin1(ipv4Address));
    return url.toEncoded();
}

std::optional<QByteArray> WebAccess::ipv6Url() const
{
    if (!ipv6Web)
        return std::nullopt;
    // By hand: QUrl would rewrite the device's text (2001:DB8:0::5 as 2001:db8::5) and write the zone as %25.
    if (ipv6LinkScoped())
        return "http://[" + ipv6WebAddress() + '%' + ipv6Interface.toUtf8() + "]/";
    return "http://[" + ipv6WebAddress() + ']';
}

WebVerdict WebAccess::ipv4Verdict() const
{
    return verdict(WebVerdict::Family::IPv4, ipv4Web, ipv4Shortfall, ipv4OwnAddress);
}

WebVerdict WebAccess::ipv6Verdict() const
{
    return verdict(WebVerdict::Family::IPv6, ipv6Web.has_value(), ipv6Shortfall, ipv6OwnAddress);
}

std::optional<AddressCoverage> WebAccess::ipv6Coverage() const
{
    if (ipv6Web || !ipv6Shortfall)
        return std::nullopt;
    return AddressCoverage{ipv6Shortfall->tried, ipv6Shortfall->listed};
}

WebAccess inspectDevice(UdpEndpoint &endpoint, const TKorvelDevice &device, quint16 webPort,
                        const AddressRoute &webRoute, const InspectionTimings &timings)
{
    WebAccess access;
    access.ipv4Address = device.IPv4Address;
    const QList<QHostAddress> &ownAddresses = endpoint.links().ownAddresses;
    access.ipv4OwnAddress = namesOwnAddress({access.ipv4Address}, QAbstractSocket::IPv4Protocol, ownAddresses);

    endpoint.renew();
    endpoint.send(DeviceProtocol::build(DeviceProtocol::IPv6Query{device.ID}));
    WebProbe probe(webPort, WebProbe::Clock::now() + timings.bound, sparingOwnAddresses(webRoute, ownAddresses));
    const WebProbe::Group ipv4 = probe.attempt({access.ipv4Address}, QAbstractSocket::IPv4Protocol);

    int scope = 0;
    if (const std::optional<IPv6Reply> reply = awaitIPv6Reply(endpoint, device, probe, ipv4, timings.ipv6ReplyWait);
        reply && !reply->addresses.isEmpty()) {
        access.ipv6Addresses = reply->addresses;
        access.ipv6Interface = reply->link.name;
        scope = reply->link.index;
        access.ipv6OwnAddress = namesOwnAddress(access.ipv6Addresses, QAbstractSocket::IPv6Protocol, ownAddresses);
    }
    const WebProbe::Group ipv6 = probe.attempt(access.ipv6Addresses, QAbstractSocket::IPv6Protocol, scope);
    probe.runUntilSettled();

    access.ipv4Web = probe.accepted(ipv4).has_value();
    access.ipv6Web = probe.accepted(ipv6);
    access.ipv4Shortfall = probe.shortfall(ipv4);
    access.ipv6Shortfall = probe.shortfall(ipv6);
    return access;
}
