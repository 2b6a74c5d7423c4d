/*
 * Renders one proposed change as a two-row table or a JSON object. Both take their values from
 * fieldsOf(), whose order has to match Keys, since names and values are paired by position alone.
 */
#include "proposaloutput.h"

#include "deviceoutput.h"
#include "reachproposal.h"
#include "textescape.h"

#include <array>

namespace {

constexpr std::array<const char *, 7> Keys{"id", "dhcp", "address", "mask", "gateway", "network", "interface"};

// The ID and DHCP state come from the change, while address, mask, gateway and network come from
// the proposal.
std::array<QByteArray, 7> fieldsOf(const TKorvelDevice &change, const AddressProposal &proposal,
                                   const QString &interfaceName)
{
    return {change.ID,        change.DHCP ? "YES" : "NO",  proposal.address,      proposal.subnetMask,
            proposal.gateway, proposal.network.toLatin1(), interfaceName.toUtf8()};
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
        // The last column is left unpadded, so no line ends in blanks. Elsewhere the wider of key
        // and value sets the width: "ID" over an eight-character ID gives 10.
        const bool last = column + 1 == Keys.size();
        header += last ? key : key.leftJustified(width, ' ');
        row += last ? value : value.leftJustified(width, ' ');
    }
    // Only the table carries this caveat; the JSON has no key for it.
    return header + '\n' + row + '\n' + freeAddressCaveat(proposal).toUtf8() + '\n';
}

QByteArray proposalJson(const TKorvelDevice &change, const AddressProposal &proposal, const QString &interfaceName)
{
    const auto fields = fieldsOf(change, proposal, interfaceName);
    QByteArray text = "{";
    for (std::size_t column = 0; column < Keys.size(); ++column) {
        text += (column == 0 ? "" : ", ") + jsonString(Keys[column]) + ": ";
        // Column 1 is dhcp, written as a JSON boolean in place of the YES or NO held in fields.
        // Moving that key means changing this index too.
        text += column == 1 ? QByteArray(change.DHCP ? "true" : "false") : jsonString(fields[column]);
    }
    return text + "}\n";
}
