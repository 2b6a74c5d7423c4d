#include "main_dlg.h"
#include "ui_main_dlg.h"

#include "devicelist.h"
#include "deviceprotocol.h"
#include "displaytext.h"
#include "korveldevice.h"
#include "reachproposal.h"
#include "udpendpoint.h"
#include "wording.h"

#include <QTimer>
#include <QtDebug>

QList<QLabel *> TMain_Dlg::valueLabels() const
{
    return {ui->Serial_ST,      ui->Name_ST,        ui->IPv4DHCP_ST,    ui->IPv4Address_ST,  ui->IPv4SubnetMask_ST,
            ui->IPv4Gateway_ST, ui->IPv4Status_ST,  ui->IPv4WebLink_ST, ui->IPv6Address1_ST, ui->IPv6Address2_ST,
            ui->IPv6Status_ST,  ui->IPv6WebLink_ST, ui->MACAddress_ST};
}

void TMain_Dlg::Search_BTNClick()
{
    ui->PageControl1->setCurrentIndex(0);
    ui->PageControl1->setEnabled(false);
    for (QLabel *label : valueLabels())
        DisplayText::clear(label);
    // The items go before the records, so no item outlives its record.
    ui->Devices_LV->clear();
    ClearDevices();
    // The links as they are now, so an interface that came up since the last search is searched too.
    searchStatus = SearchStatus{};
    lossesBefore = UDPSocket->losses();
    const DeviceLinks links = chosenLinks();
    searchStatus.refusal = startSearch(*UDPSocket, [&links] { return links; }).failure();
    searchStatus.linksWithoutIPv4 = UDPSocket->links().linksWithoutIPv4;
    // The filter stays set for the new search's devices.
    if (!filterText.isEmpty())
        searchStatus.shownDevices = 0;
    AnswerTimer->start();
    showSearchStatus();
    // A running timer keeps its rhythm.
    if (!PollTimer1->isActive())
        PollTimer1->start();
}

void TMain_Dlg::ClearDevices()
{
    Devices->clear();
    SelectedDevice = nullptr;
}

void TMain_Dlg::PollTimer1Timer()
{
    if (const std::optional<HeardReply> reply = listNextReply(*UDPSocket, *Devices))
        listReply(*reply);
    if (const ReceiveLosses losses = UDPSocket->losses().since(lossesBefore); losses != searchStatus.losses) {
        searchStatus.losses = losses;
        showSearchStatus();
    }
}

void TMain_Dlg::listReply(const HeardReply &reply)
{
    if (reply.outcome == DeviceList::Outcome::InvalidId)
        qWarning() << "Ignored a device reply whose ID is not a hexadecimal number:" << reply.payload.left(64);
    if (reply.outcome == DeviceList::Outcome::Twin) {
        // The listed device now has a twin: its entry says so.
        const std::optional<DeviceProtocol::DiscoveryReply> twin = DeviceProtocol::parseDiscoveryReply(reply.payload);
        if (const TKorvelDevice *listed = twin ? Devices->findById(twin->id) : nullptr)
            refreshEntry(*listed);
        return;
    }
    if (!reply.device)
        return;
    if (reply.outcome == DeviceList::Outcome::Duplicate) {
        // A listed device heard on another interface may fit the workstation there.
        refreshEntry(*reply.device);
        return;
    }
    auto *item = new QListWidgetItem(pictureOf(*reply.device), QString(), ui->Devices_LV);
    DisplayText::show(item, reply.device->Name);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    // One grid cell each, the caption centred below the picture: the list lays
    // out every entry again for each new one, and so measures no caption.
    item->setSizeHint(ui->Devices_LV->gridSize());
    item->setData(DeviceIdRole, reply.device->ID);
    describeEntry(item, *reply.device);
    filterNewEntry(item, *reply.device);
    searchStatus.listedDevices = Devices->size();
    showSearchStatus();
}

QListWidgetItem *TMain_Dlg::entryOf(const TKorvelDevice &device) const
{
    for (int row = 0; row < ui->Devices_LV->count(); ++row)
        if (QListWidgetItem *item = ui->Devices_LV->item(row); item->data(DeviceIdRole).toByteArray() == device.ID)
            return item;
    return nullptr;
}

const QIcon &TMain_Dlg::pictureOf(const TKorvelDevice &device)
{
    return devicePictures.of(isReachable(device), !device.twins.isEmpty());
}

// The entry's picture and description follow what is known of the device: its reach and its twins.
void TMain_Dlg::refreshEntry(const TKorvelDevice &device)
{
    QListWidgetItem *item = entryOf(device);
    if (!item)
        return;
    const QIcon &picture = pictureOf(device);
    // A twin answers every search: the entry is painted again only when its picture changes.
    if (item->icon().cacheKey() != picture.cacheKey())
        item->setIcon(picture);
    describeEntry(item, device);
}

void TMain_Dlg::AnswerTimerTimer()
{
    searchStatus.answerTimeOver = true;
    // The links read anew: one that went away took its devices' replies with it.
    searchStatus.goneLinks = goneLinks(UDPSocket->links().interfaces, network.links().interfaces);
    showSearchStatus();
}

void TMain_Dlg::showSearchStatus()
{
    ui->SearchStatus_ST->setText(Wording::searchStatus(searchStatus));
}
