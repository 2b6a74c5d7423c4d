/*
 * Offers the workstation's links in a combo box and narrows a search to the chosen one.
 * Search_BTNClick calls chosenLinks, which refills the box; picking another entry stores its name
 * and starts a new search. An empty chosenLink stands for all links.
 */
#include "main_dlg.h"
#include "ui_main_dlg.h"

#include "deviceaddress.h"

#include <QStringList>

#include <algorithm>

namespace {

// "eth0 (10.77.0.1)": the name, and the workstation's addresses there that tell one link from another.
QString linkCaption(const LinkInterface &link)
{
    QStringList addresses;
    for (const InterfaceNetwork &network : link.networks)
        addresses << addressText(network.address);
    if (addresses.isEmpty())
        return link.name;
    return TMain_Dlg::tr("%1 (%2)").arg(link.name, addresses.join(QStringLiteral(", ")));
}

} // namespace

void TMain_Dlg::setUpLinks()
{
    ui->Links_CB->addItem(tr("all"), QString());
}

DeviceLinks TMain_Dlg::chosenLinks()
{
    DeviceLinks links = network.links();
    // Offered afresh, so that a link that came up since is there to choose.
    ui->Links_CB->clear();
    ui->Links_CB->addItem(tr("all"), QString());
    for (const LinkInterface &link : links.interfaces)
        ui->Links_CB->addItem(linkCaption(link), link.name);
    // The box needs no index here: the first item added to an empty combo box becomes current, and
    // that is "all".
    if (chosenLink.isEmpty())
        return links;
    const auto chosen = std::find_if(links.interfaces.cbegin(), links.interfaces.cend(),
                                     [this](const LinkInterface &link) { return link.name == chosenLink; });
    if (chosen == links.interfaces.cend()) {
        // The name is saved for the status before it is cleared; this search then covers all
        // links.
        searchStatus.goneChosenLink = chosenLink;
        chosenLink.clear();
        return links;
    }
    ui->Links_CB->setCurrentIndex(ui->Links_CB->findData(chosenLink));
    // The braces copy the link before the list that holds it is replaced.
    links.interfaces = {*chosen};
    return links;
}

void TMain_Dlg::Links_CBActivated(int index)
{
    const QString name = ui->Links_CB->itemData(index).toString();
    if (name == chosenLink)
        return;
    chosenLink = name;
    Search_BTNClick();
}
