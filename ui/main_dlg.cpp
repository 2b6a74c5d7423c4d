#include "main_dlg.h"
#include "ui_main_dlg.h"

#include "devicelist.h"
#include "exceptionreport.h"
#include "udpendpoint.h"

#include <QDesktopServices>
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
    , devicePicture(QStringLiteral(":/images/device.png"))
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
}

bool TMain_Dlg::eventFilter(QObject *watched, QEvent *event)
{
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
    UDPSocket = std::make_unique<UdpEndpoint>(network.renewalDestination);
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
