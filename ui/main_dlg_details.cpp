#include "main_dlg.h"
#include "ui_main_dlg.h"

#include "deviceinspection.h"
#include "devicelist.h"
#include "displaytext.h"
#include "korveldevice.h"
#include "legiblecolours.h"
#include "settingssave.h"
#include "udpendpoint.h"
#include "waitcursor.h"
#include "wording.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>
#include <QVariant>

namespace {

constexpr int MaxQueuedReplies = 4096;
const QColor Green(0, 128, 0);
// Pure red reads at 4:1 on white at best, short of the 4.5:1 that text at body size needs, bold or not.
const QColor Red(200, 0, 0);

// Device texts are bytes; only what is put on screen is decoded.
QString shown(const QByteArray &text)
{
    return QString::fromUtf8(text);
}

// A verdict that rests on fewer addresses than could change it, that this machine's limits decided, or that
// names the workstation's own address has the whole of it in the tooltip: the label is narrower than those texts.
void showVerdict(QLabel *status, const WebVerdict &verdict, bool partial,
                 const std::optional<AddressCoverage> &coverage = std::nullopt)
{
    const QString text = Wording::webVerdict(verdict);
    LegibleColours::setTextColour(status, verdict.outcome == WebVerdict::Outcome::Possible ? Green : Red,
                                  LegibleColours::requiredContrast(status->font()));
    status->setText(text);
    const bool wholeInToolTip = partial || verdict.outcome == WebVerdict::Outcome::WorkstationAddress;
    status->setToolTip(wholeInToolTip ? (coverage ? text + u'\n' + Wording::addressCoverage(*coverage) : text)
                                      : QString());
}

void showLink(QLabel *link, const std::optional<QByteArray> &url)
{
    if (url)
        link->setText(shown(*url));
    else
        link->clear();
}

// A link that names an interface says why activating it copies it; the tooltip the link had before
// comes back with the next link that a browser opens.
void explainScopedLink(QLabel *link, bool scoped)
{
    static constexpr char PlainToolTip[] = "plainToolTip";
    if (scoped) {
        if (!link->property(PlainToolTip).isValid())
            link->setProperty(PlainToolTip, link->toolTip());
        link->setToolTip(TMain_Dlg::tr("A link-local address is reached only through its interface, and browsers "
                                       "do not open links that name one: activating this link copies it to the "
                                       "clipboard."));
    } else if (link->property(PlainToolTip).isValid()) {
        link->setToolTip(link->property(PlainToolTip).toString());
        link->setProperty(PlainToolTip, QVariant());
    }
}

// Only the interface of a link-local address puts a '%' in a link: device texts holding one are never linked.
bool namesAnInterface(const QString &link)
{
    return link.contains(QLatin1Char('%'));
}

} // namespace

void TMain_Dlg::Devices_LVClick()
{
    const QList<QListWidgetItem *> selection = ui->Devices_LV->selectedItems();
    if (selection.isEmpty()) {
        SelectedDevice = nullptr;
        for (QLabel *label : valueLabels())
            DisplayText::clear(label);
        ui->PageControl1->setEnabled(false);
        return;
    }

    const WaitCursor waitCursor;
    SelectedDevice = Devices->findById(selection.first()->data(DeviceIdRole).toByteArray());
    if (!SelectedDevice)
        return;
    TKorvelDevice &device = *SelectedDevice;
    showRecord(device);
    if (probesHeldBack) {
        // What only the probes tell waits for them.
        for (QLabel *label : {ui->IPv6Address1_ST, ui->IPv6Address2_ST, ui->IPv4Status_ST, ui->IPv4WebLink_ST,
                              ui->IPv6Status_ST, ui->IPv6WebLink_ST})
            DisplayText::clear(label);
        ui->PageControl1->setEnabled(true);
        return;
    }

    // The inspection renews the endpoint, which drops what is queued: list the replies that came in first.
    // The bound keeps a flood from holding the window here.
    for (int read = 0; read < MaxQueuedReplies; ++read) {
        const std::optional<HeardReply> reply = listNextReply(*UDPSocket, *Devices);
        if (!reply)
            break;
        listReply(*reply);
    }
    const WebAccess access = inspectDevice(*UDPSocket, device, network.webPort, network.webRoute,
                                           deviceTimings.inspection);

    device.IPv6Addresses = access.ipv6Addresses;
    DisplayText::show(ui->IPv6Address1_ST, device.IPv6Addresses.value(0));
    DisplayText::show(ui->IPv6Address2_ST, device.IPv6Addresses.value(1));
    device.IPv6WebAddress = access.ipv6WebAddress();
    showVerdict(ui->IPv4Status_ST, access.ipv4Verdict(), access.ipv4Shortfall.has_value());
    showLink(ui->IPv4WebLink_ST, access.ipv4Url());
    showVerdict(ui->IPv6Status_ST, access.ipv6Verdict(), access.ipv6Shortfall.has_value(), access.ipv6Coverage());
    showLink(ui->IPv6WebLink_ST, access.ipv6Url());
    explainScopedLink(ui->IPv6WebLink_ST, access.ipv6LinkScoped());

    ui->PageControl1->setEnabled(true);
}

// The record's identity and IPv4 settings, on the Information page and in the editor.
void TMain_Dlg::showRecord(const TKorvelDevice &device)
{
    DisplayText::show(ui->Serial_ST, device.Serial);
    DisplayText::show(ui->Name_ST, device.Name);
    ui->MACAddress_ST->setText(Wording::macAddress(device.macAddress));
    ui->IPv4DHCP_ST->setText(device.DHCP ? tr("YES") : tr("NO"));
    (device.DHCP ? ui->IPv4DHCPYes_RB : ui->IPv4DHCPNo_RB)->setChecked(true);
    // Static settings are editable exactly when DHCP is off, also when the
    // check above changed nothing and so raised no handler.
    ui->IPv4Address_Panel->setEnabled(ui->IPv4DHCPNo_RB->isChecked());
    // The edits' handlers store the normalised texts in the record, so the probe and the link use them.
    DisplayText::show(ui->IPv4Address_ST, device.IPv4Address);
    ui->IPv4Address_ED->setText(shown(device.IPv4Address));
    DisplayText::show(ui->IPv4SubnetMask_ST, device.IPv4SubnetMask);
    ui->IPv4SubnetMask_ED->setText(shown(device.IPv4SubnetMask));
    DisplayText::show(ui->IPv4Gateway_ST, device.IPv4Gateway);
    ui->IPv4Gateway_ED->setText(shown(device.IPv4Gateway));
}

// The device reports the settings sent: the record takes them as it said them, from where it said them,
// as the next search would. The IPv4 verdict and link were for the address it has left, so they go with
// it, until a click probes the new one; the IPv6 ones stay, as an IPv4 command leaves those addresses.
void TMain_Dlg::showConfirmedSettings(const SaveOutcome &confirmed)
{
    TKorvelDevice &device = *SelectedDevice;
    const bool movedAddress = confirmed.reported.address.number != device.reported.address.number;
    device.reported = confirmed.reported;
    device.setIpv4Settings(confirmed.reported);
    if (!confirmed.source.isNull())
        device.source = confirmed.source;
    showRecord(device);
    if (movedAddress) {
        for (QLabel *label : {ui->IPv4Status_ST, ui->IPv4WebLink_ST}) {
            DisplayText::clear(label);
            label->setToolTip(QString());
        }
    }
    for (int row = 0; row < ui->Devices_LV->count(); ++row) {
        QListWidgetItem *item = ui->Devices_LV->item(row);
        if (item->data(DeviceIdRole).toByteArray() == device.ID)
            item->setIcon(pictureOf(device));
    }
    showReachability();
}

void TMain_Dlg::WebLink_STClick(const QLabel *sender)
{
    const QString caption = sender->text();
    if (caption.isEmpty())
        return;
    if (namesAnInterface(caption))
        QGuiApplication::clipboard()->setText(caption);
    else
        urlOpener(QUrl(caption, QUrl::StrictMode));
}
