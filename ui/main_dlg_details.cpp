#include "main_dlg.h"
#include "ui_main_dlg.h"

#include "devicelist.h"
#include "displaytext.h"
#include "korveldevice.h"
#include "legiblecolours.h"
#include "udpendpoint.h"
#include "waitcursor.h"

#include <QScopeGuard>
#include <QUrl>

namespace {

using namespace std::chrono_literals;

// The IPv4 attempt, the wait for the IPv6 reply and the IPv6 attempts share one bound: the
// 3 s a single attempt was given, and the 250 ms wait for the reply.
constexpr std::chrono::milliseconds ProbeBound = 3250ms;
constexpr std::chrono::milliseconds IPv6ReplyWait = 250ms;
// How often the endpoint is looked at while the IPv4 attempt runs.
constexpr std::chrono::milliseconds ReplyPollSlice = 5ms;
constexpr int MaxQueuedReplies = 4096;
const QColor Green(0, 128, 0);
const QColor Red(255, 0, 0);

// Device texts are bytes; only what is put on screen is decoded.
QString shown(const QByteArray &text)
{
    return QString::fromUtf8(text);
}

void showVerdict(QLabel *status, const QString &text, const QColor &colour)
{
    LegibleColours::setTextColour(status, colour, LegibleColours::BoldTextContrast);
    status->setText(text);
}

} // namespace

void TMain_Dlg::Devices_LVClick()
{
    const QList<QListWidgetItem *> selection = ui->Devices_LV->selectedItems();
    if (selection.isEmpty()) {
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
    DisplayText::show(ui->Serial_ST, device.Serial);
    DisplayText::show(ui->Name_ST, device.Name);
    ui->IPv4DHCP_ST->setText(device.DHCP ? QStringLiteral("YES") : QStringLiteral("NO"));
    (device.DHCP ? ui->IPv4DHCPYes_RB : ui->IPv4DHCPNo_RB)->setChecked(true);
    // Static settings are editable exactly when DHCP is off, also when the
    // check above changed nothing and so raised no handler.
    ui->IPv4Address_Panel->setEnabled(ui->IPv4DHCPNo_RB->isChecked());
    DisplayText::show(ui->IPv4Address_ST, device.IPv4Address);
    ui->IPv4Address_ED->setText(shown(device.IPv4Address));
    DisplayText::show(ui->IPv4SubnetMask_ST, device.IPv4SubnetMask);
    ui->IPv4SubnetMask_ED->setText(shown(device.IPv4SubnetMask));
    DisplayText::show(ui->IPv4Gateway_ST, device.IPv4Gateway);
    ui->IPv4Gateway_ED->setText(shown(device.IPv4Gateway));

    // The renewal drops what is queued: list the replies that came in first.
    // The bound keeps a flood from holding the window here.
    for (int read = 0; read < MaxQueuedReplies; ++read) {
        const std::optional<HeardReply> reply = listNextReply(*UDPSocket, *Devices);
        if (!reply)
            break;
        listReply(*reply);
    }
    ResetUDPSocket();
    UDPSocket->send(DeviceProtocol::ipv6Query(device.ID));
    TCPSocket = std::make_unique<WebProbe>(network.webPort, WebProbe::Clock::now() + ProbeBound, network.webRoute);
    const auto release = qScopeGuard([this] { TCPSocket.reset(); });
    const WebProbe::Group ipv4 = TCPSocket->attempt({device.IPv4Address}, QAbstractSocket::IPv4Protocol);

    device.IPv6Addresses.clear();
    const QByteArrayList tokens = DeviceProtocol::splitTokens(awaitIPv6Reply(ipv4));
    if (tokens.size() > 2)
        device.IPv6Addresses = tokens.mid(2);
    DisplayText::show(ui->IPv6Address1_ST, device.IPv6Addresses.value(0));
    DisplayText::show(ui->IPv6Address2_ST, device.IPv6Addresses.value(1));
    device.IPv6WebAddress.clear();
    const WebProbe::Group ipv6 = TCPSocket->attempt(device.IPv6Addresses, QAbstractSocket::IPv6Protocol);
    TCPSocket->runUntilSettled();
    showIPv4Verdict(device, TCPSocket->accepted(ipv4).has_value());
    showIPv6Verdict(device, TCPSocket->accepted(ipv6));

    ui->PageControl1->setEnabled(true);
}

// A reply that comes while the IPv4 attempt runs is taken at once; after it, the wait is 250 ms at most,
// and never past the bound.
QByteArray TMain_Dlg::awaitIPv6Reply(WebProbe::Group ipv4)
{
    while (!TCPSocket->settled(ipv4)) {
        const QByteArray datagram = UDPSocket->receive(0);
        if (!datagram.isEmpty())
            return datagram;
        TCPSocket->run(ReplyPollSlice);
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(TCPSocket->remaining());
    return UDPSocket->receive(int(std::min(IPv6ReplyWait, left).count()));
}

void TMain_Dlg::showIPv4Verdict(const TKorvelDevice &device, bool accepted)
{
    if (accepted) {
        showVerdict(ui->IPv4Status_ST, QStringLiteral("Web access via IPv4 possible"), Green);
        ui->IPv4WebLink_ST->setText(QStringLiteral("http://%1").arg(shown(device.IPv4Address)));
    } else {
        showVerdict(ui->IPv4Status_ST, QStringLiteral("IPv4 unavailable or invalid configuration"), Red);
        ui->IPv4WebLink_ST->clear();
    }
}

void TMain_Dlg::showIPv6Verdict(TKorvelDevice &device, std::optional<qsizetype> accepted)
{
    if (accepted) {
        device.IPv6WebAddress = device.IPv6Addresses.at(*accepted);
        showVerdict(ui->IPv6Status_ST, QStringLiteral("Web access via IPv6 possible"), Green);
        ui->IPv6WebLink_ST->setText(QStringLiteral("http://[%1]").arg(shown(device.IPv6WebAddress)));
    } else {
        showVerdict(ui->IPv6Status_ST, QStringLiteral("IPv6 unavailable or invalid configuration"), Red);
        ui->IPv6WebLink_ST->clear();
    }
}

void TMain_Dlg::WebLink_STClick(const QLabel *sender)
{
    const QString caption = sender->text();
    if (!caption.isEmpty())
        urlOpener(QUrl(caption, QUrl::StrictMode));
}
