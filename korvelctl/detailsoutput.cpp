#include "detailsoutput.h"

#include "textescape.h"

namespace {

QByteArray jsonLocalError(const std::optional<ProbeShortfall> &shortfall)
{
    return shortfall && shortfall->failedLocally() ? jsonString(shortfall->localReason()) : QByteArray("null");
}

} // namespace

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
        {"Interface", listed.interfaceName().toUtf8()},
        {"Twins", DeviceTable::twinsText(d.twins)},
    };
    for (const QByteArray &address : access.ipv6Addresses)
        lines.append({"IPv6 address", address});
    lines.append({"IPv4 status", access.ipv4Status()});
    lines.append({"IPv4 web link", access.ipv4Url().value_or(QByteArray())});
    lines.append({"IPv6 status", access.ipv6Status()});
    if (const QByteArray coverage = access.ipv6Coverage(); !coverage.isEmpty())
        lines.append({"IPv6 status note", coverage});
    lines.append({"IPv6 web link", access.ipv6Url().value_or(QByteArray())});

    QByteArray text;
    for (const auto &[caption, value] : std::as_const(lines)) {
        const QByteArray line = (caption + ':').leftJustified(18, ' ') + terminalSafe(value);
        text += line.trimmed() + '\n';
    }
    return text;
}

QByteArray detailsJson(const ListedDevice &listed, const WebAccess &access)
{
    // list's object for the device, with the details after its keys.
    QByteArray object = '{' + DeviceTable::jsonMembers(listed);

    QByteArray addresses;
    for (const QByteArray &address : access.ipv6Addresses)
        addresses += (addresses.isEmpty() ? "" : ", ") + jsonString(address);
    object += ", \"ipv6_addresses\": [" + addresses + "]";
    object += ", \"ipv4_web\": " + QByteArray(access.ipv4Web ? "true" : "false");
    object += ", \"ipv4_url\": " + jsonString(access.ipv4Url().value_or(QByteArray()));
    object += ", \"ipv6_web\": " + QByteArray(access.ipv6Web ? "true" : "false");
    object += ", \"ipv6_url\": " + jsonString(access.ipv6Url().value_or(QByteArray()));
    object += ", \"ipv4_local_error\": " + jsonLocalError(access.ipv4Shortfall);
    object += ", \"ipv6_local_error\": " + jsonLocalError(access.ipv6Shortfall);
    object += ", \"ipv6_tried\": "
              + (access.ipv6Shortfall ? QByteArray::number(access.ipv6Shortfall->tried) : QByteArray("null"));
    return object + "}\n";
}
