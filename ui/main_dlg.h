#pragma once

#include "devicenetwork.h"
#include "devicepictures.h"
#include "devicesearch.h"
#include "devicetimings.h"
#include "searchstatus.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class TMain_Dlg;
}
class ChangeJournal;
class DeviceList;
class QAction;
class QHelpEvent;
class QLabel;
class QLineEdit;
class QListWidgetItem;
class QMouseEvent;
class QTimer;
class QUrl;
class UdpEndpoint;
struct SaveOutcome;
struct SettingsChange;
struct TKorvelDevice;

// The one window of the program. Every method named after a control and an
// event is that event's handler.
class TMain_Dlg : public QWidget
{
    Q_OBJECT

public:
    using UrlOpener = std::function<bool(const QUrl &)>;
    // The file the list is exported to, asked of the administrator; empty when they cancel.
    using FileNameChooser = std::function<QString(QWidget *parent)>;

    TMain_Dlg(DeviceNetwork network, SearchTimings timings, DeviceTimings deviceTimings,
              UrlOpener urlOpener = defaultUrlOpener(), FileNameChooser exportFileChooser = defaultExportFileChooser(),
              QWidget *parent = nullptr);
    ~TMain_Dlg() override;
    Q_DISABLE_COPY_MOVE(TMain_Dlg)

    static UrlOpener defaultUrlOpener();
    static FileNameChooser defaultExportFileChooser();

    // The size, place and splitter the window was left with in an earlier run, and the link chosen then; false when
    // no placement is remembered, and the window keeps its own.
    bool restorePlacement();
    void rememberPlacement() const;

protected:
    // Qt has no separate show and destroy events for a form: showEvent and the
    // destructor raise FormShow and FormDestroy.
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpControls();
    // Names, descriptions and roles for assistive technology (main_dlg_accessibility.cpp).
    void setUpAccessibility();
    void bindEvents();
    void followPalette();
    void devicesListMouse(const QMouseEvent &event);
    bool webLinkMouse(const QLabel *link, const QMouseEvent &event);
    template <typename Handler>
    void guarded(Handler handler);

    void FormCreate();
    void FormShow();
    void FormDestroy();

    void ResetUDPSocket();
    void ClearDevices();
    void Search_BTNClick();
    void PollTimer1Timer();
    void listReply(const HeardReply &reply);
    const QIcon &pictureOf(const TKorvelDevice &device);
    void refreshEntry(const TKorvelDevice &device);
    QListWidgetItem *entryOf(const TKorvelDevice &device) const;
    void AnswerTimerTimer();
    void showSearchStatus();
    QList<QLabel *> valueLabels() const;

    void Devices_LVClick();
    void showRecord(const TKorvelDevice &device);
    void showConfirmedSettings(const SaveOutcome &confirmed);
    void WebLink_STClick(const QLabel *sender);

    // Copying and exporting (main_dlg_copy.cpp).
    void setUpCopying();
    void updateListActions();
    void Devices_LVContextMenu(const QPoint &position);
    void WebLink_STContextMenu(QLabel *link, const QPoint &position);
    void CopyId_ACTClick();
    void CopyIPv4Address_ACTClick();
    void CopyCsvRow_ACTClick();
    void ExportList_ACTClick();

    // The keyboard's ways and the list's menu (main_dlg_keyboard.cpp).
    void setUpKeyboard();
    bool devicesListKeyboard(const QEvent &event);
    void showListMenuAtSelection();
    bool devicesListMenuPress(const QMouseEvent &event);

    // Choosing the links (main_dlg_links.cpp).
    void setUpLinks();
    // The links handed in as they are now, narrowed to the one chosen; all of them when it is gone, which the
    // status line then says. The chooser offers those handed in.
    DeviceLinks chosenLinks();
    void Links_CBActivated(int index);

    // Finding (main_dlg_find.cpp).
    void setUpFinding();
    bool passesFilter(const TKorvelDevice &device) const;
    void filterNewEntry(QListWidgetItem *item, const TKorvelDevice &device);
    // What a screen reader says of an entry besides its name: that the device is out of reach, that it has twins.
    static void describeEntry(QListWidgetItem *item, const TKorvelDevice &device);
    void Filter_EDChange();
    void showListToolTip(QHelpEvent &event);

    void IPv4Address_EDChange();
    void IPv4SubnetMask_EDChange();
    void IPv4Gateway_EDChange();
    void applyIPv4Edit(QLineEdit *edit, bool isMask, QByteArray TKorvelDevice::*field);
    void updateSaveButton();
    void IPv4DHCP_RBClick();
    void IPv4Save_BTNClick();
    void IPv4Suggest_BTNClick();
    // Suggest is offered for a selected device the workstation cannot reach.
    void showReachability();
    bool confirmCutOff(const SettingsChange &change);
    // Sends the change, recorded in the journal, and tells what became of it.
    void sendChange(const SettingsChange &change);

    // Undoing the selected device's last change, offered when there is a journal.
    void setUpUndo();
    void UndoChange_ACTClick();

    // Each list item keeps the ID of its record, which finds the record
    // whatever becomes of the rows.
    static constexpr int DeviceIdRole = Qt::UserRole;

    std::unique_ptr<Ui::TMain_Dlg> ui;
    QTimer *PollTimer1;
    QTimer *AnswerTimer;
    const DeviceNetwork network;
    const DeviceTimings deviceTimings;
    const UrlOpener urlOpener;
    const FileNameChooser exportFileChooser;
    DevicePictures devicePictures;

    std::unique_ptr<UdpEndpoint> UDPSocket;
    std::unique_ptr<NeighbourLookup> neighbourLookup;
    std::unique_ptr<DeviceList> Devices;
    // The record of the selected entry, whose details are shown; none while nothing is selected.
    TKorvelDevice *SelectedDevice = nullptr;
    SearchStatus searchStatus;
    // The endpoint's losses when the latest search started; the status counts those since.
    ReceiveLosses lossesBefore;
    // The application palette the window's colours were last chosen for.
    qint64 followedPalette = 0;
    // The item the mouse went down on when it was the device already shown;
    // only compared, never followed.
    const QListWidgetItem *pressedShownItem = nullptr;
    // While set, a change of the selection shows the record without the network's probes: a right-click
    // selects the entry its menu acts on, and only a click inspects.
    bool probesHeldBack = false;
    // Where the mouse went down on a web link; a release further away ends a drag, not a click.
    QPoint linkPressPosition;
    // The filter's text as last applied; searchStatus counts the entries it leaves shown.
    QString filterText;
    // Where the changes sent are recorded; none when the network names no journal.
    std::unique_ptr<ChangeJournal> journal;
    QAction *UndoChange_ACT = nullptr;
    // The interface a search, a Save and Suggest use; empty for every link handed in.
    QString chosenLink;
};
