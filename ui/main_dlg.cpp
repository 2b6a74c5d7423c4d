#include "main_dlg.h"
#include "ui_main_dlg.h"

#include "applicationidentity.h"
#include "changejournal.h"
#include "devicelist.h"
#include "exceptionreport.h"
#include "legiblecolours.h"
#include "pressablelink.h"
#include "udpendpoint.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <QUrl>

TMain_Dlg::TMain_Dlg(DeviceNetwork network, SearchTimings timings, DeviceTimings deviceTimings, UrlOpener urlOpener,
                     FileNameChooser exportFileChooser, QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TMain_Dlg>())
    , PollTimer1(new QTimer(this))
    , AnswerTimer(new QTimer(this))
    , network(std::move(network))
    , deviceTimings(deviceTimings)
    , urlOpener(std::move(urlOpener))
    , exportFileChooser(std::move(exportFileChooser))
    , devicePictures(*this)
{
    ui->setupUi(this);
    setWindowTitle(ApplicationIdentity::WindowTitle);
    setUpControls();
    setUpAccessibility();
    setUpCopying();
    setUpFinding();
    setUpLinks();
    setUpKeyboard();
    setUpUndo();
    PollTimer1->setObjectName(QStringLiteral("PollTimer1"));
    PollTimer1->setInterval(timings.pollInterval);
    AnswerTimer->setObjectName(QStringLiteral("AnswerTimer"));
    AnswerTimer->setInterval(timings.answerTime);
    AnswerTimer->setSingleShot(true);
    followPalette();
    bindEvents();
    guarded(&TMain_Dlg::FormCreate);
}

TMain_Dlg::~TMain_Dlg()
{
    // The list's items go after the records; a selection change on the way
    // must not reach a handler.
    disconnect(ui->Devices_LV, nullptr, this, nullptr);
    guarded(&TMain_Dlg::FormDestroy);
}

TMain_Dlg::UrlOpener TMain_Dlg::defaultUrlOpener()
{
    return [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

TMain_Dlg::FileNameChooser TMain_Dlg::defaultExportFileChooser()
{
    return [](QWidget *parent) {
        const QString csv = tr("CSV files (*.csv)");
        const QString json = tr("JSON files (*.json)");
        QString chosenFilter = csv;
        QString fileName = QFileDialog::getSaveFileName(parent, tr("Export list"), QString(),
                                                        csv + QStringLiteral(";;") + json, &chosenFilter);
        // The format follows the extension: a name without one takes the chosen filter's.
        if (!fileName.isEmpty() && QFileInfo(fileName).suffix().isEmpty())
            fileName += chosenFilter == json ? QStringLiteral(".json") : QStringLiteral(".csv");
        return fileName;
    };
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
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this,
                [this] { guarded(&TMain_Dlg::Search_BTNClick); });
    // The filter takes no Tab focus, so Tab goes from Search straight to the list: the keyboard reaches it here.
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this, [this] {
        ui->Filter_ED->setFocus(Qt::ShortcutFocusReason);
        ui->Filter_ED->selectAll();
    });
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), ui->Filter_ED, nullptr, nullptr, Qt::WidgetShortcut),
            &QShortcut::activated, ui->Filter_ED, &QLineEdit::clear);
    connect(ui->Filter_ED, &QLineEdit::textChanged, this, [this] { guarded(&TMain_Dlg::Filter_EDChange); });
    connect(ui->Links_CB, &QComboBox::activated, this,
            [this](int index) { guarded([index](TMain_Dlg *self) { self->Links_CBActivated(index); }); });
    connect(PollTimer1, &QTimer::timeout, this, [this] { guarded(&TMain_Dlg::PollTimer1Timer); });
    connect(AnswerTimer, &QTimer::timeout, this, [this] { guarded(&TMain_Dlg::AnswerTimerTimer); });
    // Mouse, arrow keys, Home/End, Page Up/Down and type-ahead all move the
    // selection: the details follow every move, once.
    connect(ui->Devices_LV, &QListWidget::itemSelectionChanged, this, [this] { guarded(&TMain_Dlg::Devices_LVClick); });
    connect(ui->Devices_LV, &QListWidget::itemSelectionChanged, this, &TMain_Dlg::updateListActions);
    connect(ui->Devices_LV, &QListWidget::itemSelectionChanged, this,
            [this] { guarded(&TMain_Dlg::showReachability); });
    connect(ui->Devices_LV, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        guarded([&](TMain_Dlg *self) { self->Devices_LVContextMenu(position); });
    });
    connect(ui->CopyId_ACT, &QAction::triggered, this, [this] { guarded(&TMain_Dlg::CopyId_ACTClick); });
    connect(ui->CopyIPv4Address_ACT, &QAction::triggered, this,
            [this] { guarded(&TMain_Dlg::CopyIPv4Address_ACTClick); });
    connect(ui->CopyCsvRow_ACT, &QAction::triggered, this, [this] { guarded(&TMain_Dlg::CopyCsvRow_ACTClick); });
    connect(ui->ExportList_ACT, &QAction::triggered, this, [this] { guarded(&TMain_Dlg::ExportList_ACTClick); });
    for (QLabel *link : {ui->IPv4WebLink_ST, ui->IPv6WebLink_ST}) {
        connect(link, &QWidget::customContextMenuRequested, this, [this, link](const QPoint &position) {
            guarded([&](TMain_Dlg *self) { self->WebLink_STContextMenu(link, position); });
        });
        // A screen reader's press of the link.
        connect(PressableLink::of(link), &PressableLink::pressed, this,
                [this, link] { guarded([link](TMain_Dlg *self) { self->WebLink_STClick(link); }); });
    }
    // The keyboard's current device is the one highlighted and shown: the view
    // makes a device current without selecting it when the list takes the
    // focus, and on Ctrl with an arrow key.
    connect(ui->Devices_LV, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *current) {
        if (current && !current->isSelected())
            ui->Devices_LV->setCurrentItem(current, QItemSelectionModel::ClearAndSelect);
    });
    new ApplicationPaletteWatch([this] { guarded(&TMain_Dlg::followPalette); }, this);
    // A click on the device already shown, or on empty space, and the mouse
    // and keys on the two links arrive through eventFilter().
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
    connect(ui->IPv4Suggest_BTN, &QPushButton::clicked, this, [this] { guarded(&TMain_Dlg::IPv4Suggest_BTNClick); });
    if (UndoChange_ACT)
        connect(UndoChange_ACT, &QAction::triggered, this, [this] { guarded(&TMain_Dlg::UndoChange_ACTClick); });
}

bool TMain_Dlg::eventFilter(QObject *watched, QEvent *event)
{
    const bool leftButton = (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
                            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    if (watched == ui->Devices_LV) {
        bool menu = false;
        guarded([&](TMain_Dlg *self) { menu = self->devicesListKeyboard(*event); });
        if (menu)
            return true;
    }
    if (watched == ui->Devices_LV->viewport()) {
        if (event->type() == QEvent::MouseButtonPress && devicesListMenuPress(*static_cast<QMouseEvent *>(event)))
            return true;
        if (leftButton)
            devicesListMouse(*static_cast<QMouseEvent *>(event));
        if (event->type() == QEvent::ToolTip) {
            guarded([event](TMain_Dlg *self) { self->showListToolTip(*static_cast<QHelpEvent *>(event)); });
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }

    QLabel *link = watched == ui->IPv4WebLink_ST   ? ui->IPv4WebLink_ST
                   : watched == ui->IPv6WebLink_ST ? ui->IPv6WebLink_ST
                                                   : nullptr;
    bool opens = link && leftButton && webLinkMouse(link, *static_cast<QMouseEvent *>(event));
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        opens = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    }
    if (link && opens) {
        guarded([link](TMain_Dlg *self) { self->WebLink_STClick(link); });
        return event->type() == QEvent::KeyPress;
    }
    return QWidget::eventFilter(watched, event);
}

// A press that changes the selection runs the details through the selection
// change; a click on the device already shown runs them again, and a click on
// empty space clears the selection, as the administrator expects.
void TMain_Dlg::devicesListMouse(const QMouseEvent &event)
{
    QListWidgetItem *item = ui->Devices_LV->itemAt(event.position().toPoint());
    if (event.type() == QEvent::MouseButtonPress) {
        pressedShownItem = item && item->isSelected() ? item : nullptr;
        return;
    }
    const bool again = item && item == pressedShownItem && item->isSelected();
    pressedShownItem = nullptr;
    if (!item && !ui->Devices_LV->selectedItems().isEmpty()) {
        ui->Devices_LV->clearSelection();
        return;
    }
    if (again || !item)
        QMetaObject::invokeMethod(
            this, [this] { guarded(&TMain_Dlg::Devices_LVClick); }, Qt::QueuedConnection);
}

// A click opens the link; a press that the mouse carries away before the release is a drag.
bool TMain_Dlg::webLinkMouse(const QLabel *link, const QMouseEvent &event)
{
    const QPoint position = event.position().toPoint();
    if (event.type() == QEvent::MouseButtonPress) {
        linkPressPosition = position;
        return false;
    }
    return link->rect().contains(position)
           && (position - linkPressPosition).manhattanLength() < QApplication::startDragDistance();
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
    // The links are read at each search, the first one included.
    UDPSocket = std::make_unique<UdpEndpoint>(network.receiving);
    ResetUDPSocket();
    neighbourLookup = neighbourLookupOf(network.neighbourLookup);
    Devices = std::make_unique<DeviceList>(neighbourLookup.get());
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
    neighbourLookup.reset();
    UDPSocket.reset();
}

void TMain_Dlg::ResetUDPSocket()
{
    UDPSocket->renew();
}
