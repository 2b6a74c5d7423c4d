/*
 * Renders one device, together with what an inspection of its web pages found, as captioned text
 * lines or as a single JSON object. Both renderings read the same device record and the same
 * WebAccess, whose verdicts, links and coverage they turn into words or keys. Neither changes its
 * input or prints anything: the caller gets the finished bytes.
 */
#include "detailsoutput.h"

#include "hardwareaddress.h"
#include "jsonwriter.h"
#include "makerregistry.h"
#include "textescape.h"
#include "wording.h"

namespace {

void writeLocalError(JsonWriter &json, const WebVerdict &verdict)
{
    // Just this outcome has a reason that lies with this machine; any other gives null, so a
    // script can tell the two apart.
    if (verdict.outcome == WebVerdict::Outcome::UntestedLocally)
        json.string(verdict.localReason());
    else
        json.null();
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
        {"MAC address", HardwareAddress::text(d.macAddress)},
        {"Vendor", MakerRegistry::installed().makerOf(d.macAddress).toUtf8()},
    };
    for (const QByteArray &address : access.ipv6Addresses)
        lines.append({"IPv6 address", address});
    lines.append({"IPv4 status", CtlWording::webVerdict(access.ipv4Verdict())});
    lines.append({"IPv4 web link", access.ipv4Url().value_or(QByteArray())});
    lines.append({"IPv6 status", CtlWording::webVerdict(access.ipv6Verdict())});
    if (const std::optional<AddressCoverage> coverage = access.ipv6Coverage())
        lines.append({"IPv6 status note", CtlWording::addressCoverage(*coverage)});
    lines.append({"IPv6 web link", access.ipv6Url().value_or(QByteArray())});

    QByteArray text;
    for (const auto &[caption, value] : std::as_const(lines)) {
        // The padding makes a column of 18: "ID:" gets 15 spaces, "IPv6 status note:" gets one. A
        // longer caption is not cut, it would run into its value.
        const QByteArray line = (caption + ':').leftJustified(18, ' ') + terminalSafe(value);
        // Trimming leaves a bare caption such as "Twins:" when the value is empty, with no
        // trailing blanks.
        text += line.trimmed() + '\n';
    }
    return text;
}

QByteArray detailsJson(const ListedDevice &listed, const WebAccess &access)
{
    // list's object for the device, with the details after its keys.
    JsonWriter json;
    json.beginObject();
    DeviceTable::writeJsonMembers(json, listed);
    json.key("ipv6_addresses").beginArray();
    for (const QByteArray &address : access.ipv6Addresses)
        json.string(address);
    json.endArray();
    json.key("ipv4_web").boolean(access.ipv4Web);
    // A link that does not exist becomes an empty string here, while the error keys below use
    // null.
    json.key("ipv4_url").string(access.ipv4Url().value_or(QByteArray()));
    json.key("ipv6_web").boolean(access.ipv6Web.has_value());
    json.key("ipv6_url").string(access.ipv6Url().value_or(QByteArray()));
    json.key("ipv4_local_error");
    writeLocalError(json, access.ipv4Verdict());
    json.key("ipv6_local_error");
    writeLocalError(json, access.ipv6Verdict());
    json.key("ipv6_tried");
    if (const std::optional<AddressCoverage> coverage = access.ipv6Coverage())
        json.number(coverage->tried);
    else
        json.null();
    json.endObject();
    return json.text() + '\n';
}
