#include "main_dlg.h"
#include "ui_main_dlg.h"

#include "devicelist.h"
#include "exceptionreport.h"
#include "pngresource.h"
#include "udpendpoint.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QShowEvent>
#include <QTimer>
#include <QUrl>

namespace {
constexpr int PollIntervalMs = 500;
}

TMain_Dlg::TMain_Dlg(DeviceNetwork network, UrlOpener urlOpener, QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TMain_Dlg>())
    , PollTimer1(new QTimer(this))
    , network(std::move(network))
    , urlOpener(std::move(urlOpener))
    , devicePicture(pngResource(QStringLiteral(":/images/device.png")))
{
    ui->setupUi(this);
    setUpControls();
    PollTimer1->setObjectName(QStringLiteral("PollTimer1"));
    PollTimer1->setInterval(PollIntervalMs);
    bindEvents();
    guarded(&TMain_Dlg::FormCreate);
}

TMain_Dlg::~TMain_Dlg()
{
    guarded(&TMain_Dlg::FormDestroy);
}

TMain_Dlg::UrlOpener TMain_Dlg::defaultUrlOpener()
{
    return [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

template <typename Handler>
void TMain_Dlg::guarded(Handler handler)
{
    ExceptionReport::run([&] { std::invoke(handler, this); });
}

// The only place where events meet their handlers.
void TMain_Dlg::bindEvents()
{
    connect(ui->Search_BTN, &QPushButton::clicked, this, [this] { guarded(&TMain_Dlg::Search_BTNClick); });
    connect(PollTimer1, &QTimer::timeout, this, [this] { guarded(&TMain_Dlg::PollTimer1Timer); });
    // Clicks on the device list and on the two links arrive through eventFilter().
    ui->Devices_LV->viewport()->installEventFilter(this);
    ui->IPv4WebLink_ST->installEventFilter(this);
    ui->IPv6WebLink_ST->installEventFilter(this);
    connect(ui->IPv4Address_ED, &QLineEdit::textChanged, this, [this] { guarded(&TMain_Dlg::IPv4Address_EDChange); });
    connect(ui->IPv4SubnetMask_ED, &QLineEdit::textChanged, this,
            [this] { guarded(&TMain_Dlg::IPv4SubnetMask_EDChange); });
    connect(ui->IPv4Gateway_ED, &QLineEdit::textChanged, this, [this] { guarded(&TMain_Dlg::IPv4Gateway_EDChange); });
    // Raised once the pair has settled, by a click or by the program.
    for (QRadioButton *button : {ui->IPv4DHCPYes_RB, ui->IPv4DHCPNo_RB}) {
        connect(button, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                guarded(&TMain_Dlg::IPv4DHCP_RBClick);
        });
    }
    connect(ui->IPv4Save_BTN, &QPushButton::clicked, this, [this] { guarded(&TMain_Dlg::IPv4Save_BTNClick); });
}

bool TMain_Dlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonRelease
        || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        return QWidget::eventFilter(watched, event);

    if (watched == ui->Devices_LV->viewport()) {
        // A click on empty space clears the selection, as the administrator
        // expects; the handler runs once the view has settled its selection.
        if (!ui->Devices_LV->itemAt(static_cast<QMouseEvent *>(event)->position().toPoint()))
            ui->Devices_LV->clearSelection();
        QMetaObject::invokeMethod(this, [this] { guarded(&TMain_Dlg::Devices_LVClick); }, Qt::QueuedConnection);
    } else if (auto *link = qobject_cast<QLabel *>(watched)) {
        guarded([link](TMain_Dlg *self) { self->WebLink_STClick(link); });
    }
    return QWidget::eventFilter(watched, event);
}

void TMain_Dlg::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Restoring a minimised window delivers only a spontaneous show event;
    // a search starts only when the window goes from hidden to shown.
    if (!event->spontaneous())
        guarded(&TMain_Dlg::FormShow);
}

void TMain_Dlg::FormCreate()
{
    UDPSocket = std::make_unique<UdpEndpoint>(network.links);
    ResetUDPSocket();
    Devices = std::make_unique<DeviceList>();
    SelectedDevice = nullptr;
}

void TMain_Dlg::FormShow()
{
    Search_BTNClick();
}

void TMain_Dlg::FormDestroy()
{
    ClearDevices();
    Devices.reset();
    UDPSocket.reset();
}

void TMain_Dlg::ResetUDPSocket()
{
    UDPSocket->renew();
}
