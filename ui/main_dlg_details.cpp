#include "main_dlg.h"
#include "ui_main_dlg.h"

#include "devicelist.h"
#include "korveldevice.h"
#include "legiblecolours.h"
#include "tcpprobe.h"
#include "udpendpoint.h"
#include "waitcursor.h"

#include <QScopeGuard>
#include <QUrl>

namespace {

constexpr int IPv6ReplyWaitMs = 250;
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
            label->clear();
        ui->PageControl1->setEnabled(false);
        return;
    }

    const WaitCursor waitCursor;
    SelectedDevice = Devices->findById(selection.first()->data(DeviceIdRole).toByteArray());
    if (!SelectedDevice)
        return;
    TKorvelDevice &device = *SelectedDevice;
    ui->Serial_ST->setText(shown(device.Serial));
    ui->Name_ST->setText(shown(device.Name));
    ui->IPv4DHCP_ST->setText(device.DHCP ? QStringLiteral("YES") : QStringLiteral("NO"));
    (device.DHCP ? ui->IPv4DHCPYes_RB : ui->IPv4DHCPNo_RB)->setChecked(true);
    // Static settings are editable exactly when DHCP is off, also when the
    // check above changed nothing and so raised no handler.
    ui->IPv4Address_Panel->setEnabled(ui->IPv4DHCPNo_RB->isChecked());
    ui->IPv4Address_ST->setText(shown(device.IPv4Address));
    ui->IPv4Address_ED->setText(shown(device.IPv4Address));
    ui->IPv4SubnetMask_ST->setText(shown(device.IPv4SubnetMask));
    ui->IPv4SubnetMask_ED->setText(shown(device.IPv4SubnetMask));
    ui->IPv4Gateway_ST->setText(shown(device.IPv4Gateway));
    ui->IPv4Gateway_ED->setText(shown(device.IPv4Gateway));

    // The renewal drops what is queued: list the replies that came in first.
    // The bound keeps a flood from holding the window here.
    for (int read = 0; read < MaxQueuedReplies; ++read) {
        const QByteArray datagram = UDPSocket->receive(0);
        if (datagram.isEmpty())
            break;
        listReply(datagram);
    }
    ResetUDPSocket();
    UDPSocket->send(DeviceProtocol::ipv6Query(device.ID));
    probeIPv4Web(device);

    device.IPv6Addresses.clear();
    const QByteArrayList tokens = DeviceProtocol::splitTokens(UDPSocket->receive(IPv6ReplyWaitMs));
    if (tokens.size() > 2)
        device.IPv6Addresses = tokens.mid(2);
    ui->IPv6Address1_ST->setText(shown(device.IPv6Addresses.value(0)));
    ui->IPv6Address2_ST->setText(shown(device.IPv6Addresses.value(1)));
    device.IPv6WebAddress.clear();
    probeIPv6Web(device);

    ui->PageControl1->setEnabled(true);
}

void TMain_Dlg::probeIPv4Web(const TKorvelDevice &device)
{
    TCPSocket = std::make_unique<TcpProbe>(QAbstractSocket::IPv4Protocol);
    const auto release = qScopeGuard([this] { TCPSocket.reset(); });

    TCPSocket->connectTo(device.IPv4Address, network.webPort);
    if (TCPSocket->lastError() == TcpProbe::Connected) {
        showVerdict(ui->IPv4Status_ST, QStringLiteral("Web access via IPv4 possible"), Green);
        ui->IPv4WebLink_ST->setText(QStringLiteral("http://%1").arg(shown(device.IPv4Address)));
        TCPSocket->closeSocket();
    } else {
        showVerdict(ui->IPv4Status_ST, QStringLiteral("IPv4 unavailable or invalid configuration"), Red);
        ui->IPv4WebLink_ST->clear();
    }
}

void TMain_Dlg::probeIPv6Web(TKorvelDevice &device)
{
    TCPSocket = std::make_unique<TcpProbe>(QAbstractSocket::IPv6Protocol);
    const auto release = qScopeGuard([this] { TCPSocket.reset(); });

    for (const QByteArray &address : std::as_const(device.IPv6Addresses)) {
        TCPSocket->connectTo(address, network.webPort);
        if (TCPSocket->lastError() == TcpProbe::Connected) {
            showVerdict(ui->IPv6Status_ST, QStringLiteral("Web access via IPv6 possible"), Green);
            device.IPv6WebAddress = address;
            ui->IPv6WebLink_ST->setText(QStringLiteral("http://[%1]").arg(shown(address)));
            TCPSocket->closeSocket();
            return;
        }
    }
    showVerdict(ui->IPv6Status_ST, QStringLiteral("IPv6 unavailable or invalid configuration"), Red);
    ui->IPv6WebLink_ST->clear();
}

void TMain_Dlg::WebLink_STClick(const QLabel *sender)
{
    const QString caption = sender->text();
    if (!caption.isEmpty())
        urlOpener(QUrl(caption, QUrl::StrictMode));
}
