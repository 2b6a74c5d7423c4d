/*
 * Probes one device over the network and renders what was learnt as captioned text or JSON.
 * inspectDevice() starts the IPv4 attempt straight after sending the query, then advances it in
 * short slices while watching for the reply, so the two waits overlap. The IPv6 attempts can begin
 * only once that reply has supplied addresses. One WebProbe carries both groups under a single
 * deadline, so time spent on the first part shortens the rest. The two formatters use no network:
 * they read only the ListedDevice and the WebAccess passed to them.
 */
#include "deviceinspection.h"

#include "deviceprotocol.h"
#include "textescape.h"
#include "udpendpoint.h"
#include "validateip.h"

#include <algorithm>

namespace {

using namespace std::chrono_literals;

// The window's bound: the 3 s an attempt was given and the 250 ms wait for the IPv6 reply.
constexpr std::chrono::milliseconds ProbeBound = 3250ms;
constexpr std::chrono::milliseconds IPv6ReplyWait = 250ms;
// How often the endpoint is looked at while the IPv4 attempt runs.
constexpr std::chrono::milliseconds ReplyPollSlice = 5ms;

// Text that ValidateIP rejects is returned as reported, so the details still show what the device
// sent.
QByteArray probedAddress(const QByteArray &reported)
{
    QString normalized;
    return ValidateIP(QString::fromUtf8(reported), false, normalized) ? normalized.toLatin1() : reported;
}

// Returns the first datagram whatever it holds, or an empty array when none came. The probe moves
// forward only inside run(), so the loop must alternate it with the zero-wait read; a long
// blocking read here would stall the IPv4 attempt.
QByteArray awaitIPv6Reply(UdpEndpoint &endpoint, WebProbe &probe, WebProbe::Group ipv4)
{
    while (!probe.settled(ipv4)) {
        const QByteArray datagram = endpoint.receive(0);
        if (!datagram.isEmpty())
            return datagram;
        probe.run(ReplyPollSlice);
    }
    // Rounding up keeps a last fraction of a millisecond from becoming 0. The clamp then makes
    // 3000 ms left a wait of 250, leaves 100 at 100, and turns an overrun into 0 instead of a
    // negative wait.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(probe.remaining());
    return endpoint.receive(int(std::clamp(left, 0ms, IPv6ReplyWait).count()));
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

WebAccess inspectDevice(UdpEndpoint &endpoint, const TKorvelDevice &device, quint16 webPort,
                        const WebProbe::Route &webRoute)
{
    WebAccess access;
    access.ipv4Address = probedAddress(device.IPv4Address);

    // The first datagram counts as the answer, so the socket is renewed before the query goes out:
    // a late reply to an earlier request must not be taken for it.
    endpoint.renew();
    endpoint.send(DeviceProtocol::ipv6Query(device.ID));
    WebProbe probe(webPort, WebProbe::Clock::now() + ProbeBound, webRoute);
    const WebProbe::Group ipv4 = probe.attempt({access.ipv4Address}, QAbstractSocket::IPv4Protocol);

    const QByteArrayList tokens = DeviceProtocol::splitTokens(awaitIPv6Reply(endpoint, probe, ipv4));
    // The addresses start at the third token: five tokens give three addresses. Two or fewer, as
    // when no reply came, leave the list empty, and the IPv6 group is then started with no
    // address.
    if (tokens.size() > 2)
        access.ipv6Addresses = tokens.mid(2);
    const WebProbe::Group ipv6 = probe.attempt(access.ipv6Addresses, QAbstractSocket::IPv6Protocol);
    probe.runUntilSettled();

    if (probe.accepted(ipv4))
        access.ipv4Url = "http://" + access.ipv4Address;
    // The accepted value is an index into the list handed to attempt(), so ipv6Addresses must not
    // be reordered in between. The brackets keep the address's colons from being read as a port
    // separator.
    if (const std::optional<qsizetype> accepted = probe.accepted(ipv6))
        access.ipv6Url = "http://[" + access.ipv6Addresses.at(*accepted) + ']';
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
        // The longest caption with its colon takes 16 characters, so 18 leaves at least two blanks
        // before the value. Trimming removes that padding when the value is empty, as for a
        // missing web link.
        const QByteArray line = (caption + ':').leftJustified(18, ' ') + terminalSafe(value);
        text += line.trimmed() + '\n';
    }
    return text;
}

QByteArray detailsJson(const ListedDevice &listed, const WebAccess &access)
{
    // list's object for the device, reopened to add the details.
    QByteArray object = formatDevices({listed}, ListFormat::Json);
    // Cutting at the first opening and the last closing brace is unaffected by braces inside
    // device texts, which lie between them. The closing brace is put back at the end, after the
    // added keys.
    object = object.mid(object.indexOf('{'));
    object.truncate(object.lastIndexOf('}'));

    QByteArray addresses;
    for (const QByteArray &address : access.ipv6Addresses)
        addresses += (addresses.isEmpty() ? "" : ", ") + jsonString(address);
    object += ", \"ipv6_addresses\": [" + addresses + "]";
    object += ", \"ipv4_web\": " + QByteArray(access.ipv4Url ? "true" : "false");
    // An absent link is passed on as empty text and the key stays, so the set of keys is the same
    // for every device.
    object += ", \"ipv4_url\": " + jsonString(access.ipv4Url.value_or(QByteArray()));
    object += ", \"ipv6_web\": " + QByteArray(access.ipv6Url ? "true" : "false");
    object += ", \"ipv6_url\": " + jsonString(access.ipv6Url.value_or(QByteArray()));
    return object + "}\n";
}
