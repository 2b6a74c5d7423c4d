/*
 * Writes what suggest prints: a proposal as a table or as JSON, or, for a device that needs none,
 * what it reports now. Both proposal formats draw on fieldsOf(), whose values stand in the order
 * of Keys, so a column's name and value share one index. The table passes its values through
 * terminalSafe(), while the JSON hands them to JsonWriter as they are.
 */
#include "proposaloutput.h"

#include "deviceoutput.h"
#include "jsonwriter.h"
#include "networkfit.h"
#include "reachproposal.h"
#include "textescape.h"
#include "wording.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<const char *, 7> Keys{"id", "dhcp", "address", "mask", "gateway", "network", "interface"};
// The one column that is yes or no, each format writing it its own way.
constexpr std::size_t DhcpColumn = 1;

// The order must stay that of Keys, as nothing but the position ties a value to its name.
std::array<QByteArray, 7> fieldsOf(const TKorvelDevice &change, const AddressProposal &proposal,
                                   const QString &interfaceName)
{
    return {change.ID,
            change.DHCP ? "YES" : "NO",
            proposal.settings.address.text,
            proposal.settings.subnetMask.text,
            proposal.settings.gateway.text,
            proposal.network.toLatin1(),
            interfaceName.toUtf8()};
}

} // namespace

QByteArray proposalTable(const TKorvelDevice &change, const AddressProposal &proposal, const QString &interfaceName)
{
    const auto fields = fieldsOf(change, proposal, interfaceName);
    QByteArray header, row;
    for (std::size_t column = 0; column < Keys.size(); ++column) {
        const QByteArray key = QByteArray(Keys[column]).toUpper();
        const QByteArray value = terminalSafe(fields[column]);
        // Every value but the interface's name is ASCII, and that one is the last column.
        const qsizetype width = std::max(key.size(), value.size()) + 2;
        // The last column is not padded, so no line ends in spaces. For the others the wider text
        // plus two sets the width: DHCP over YES gives max(4, 3) + 2 = 6.
        const bool last = column + 1 == Keys.size();
        header += last ? key : key.leftJustified(width, ' ');
        row += last ? value : value.leftJustified(width, ' ');
    }
    QByteArray text = header + '\n' + row + '\n' + CtlWording::freeAddressCaveat(proposal).toUtf8() + '\n';
    if (proposal.leftOutGateway)
        text += CtlWording::leftOutGateway(*proposal.leftOutGateway).toUtf8() + '\n';
    return text;
}

QByteArray proposalJson(const TKorvelDevice &change, const AddressProposal &proposal, const QString &interfaceName)
{
    const auto fields = fieldsOf(change, proposal, interfaceName);
    JsonWriter json;
    json.beginObject();
    for (std::size_t column = 0; column < Keys.size(); ++column) {
        json.key(Keys[column]);
        // The YES or NO from fieldsOf() is for the table only; here the flag itself is written as
        // true or false.
        if (column == DhcpColumn)
            json.boolean(change.DHCP);
        else
            json.string(fields[column]);
    }
    json.endObject();
    return json.text() + '\n';
}

QByteArray reachableJson(const TKorvelDevice &device)
{
    // Each interface is tried alone, in a list of one, because the question is which of them fits
    // and not whether some do. If eth0 does not fit and eth1 does, eth1 is named; if none fits,
    // the key holds null.
    const auto reachedOn = std::find_if(
        device.interfaces.cbegin(), device.interfaces.cend(),
        [&](const LinkInterface &link) { return !misfitReason(device.reported, {link}); });
    JsonWriter json;
    json.beginObject();
    json.key("id").string(device.ID);
    json.key("reachable").boolean(true);
    json.key("dhcp").boolean(device.reported.dhcp);
    json.key("address").string(device.reported.address.text);
    json.key("mask").string(device.reported.subnetMask.text);
    json.key("gateway").string(device.reported.gateway.text);
    json.key("interface");
    if (reachedOn == device.interfaces.cend())
        json.null();
    else
        json.string(reachedOn->name.toUtf8());
    json.endObject();
    return json.text() + '\n';
}
