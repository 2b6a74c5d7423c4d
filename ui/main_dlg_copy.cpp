/*
 * Puts texts of the selected device on the clipboard and writes the device list to a file. The
 * actions attached to the list or to a link label are what its context menu offers. The device
 * handlers read SelectedDevice when they run and do nothing while it is null; the export reads
 * Devices and needs no selection.
 */
#include "main_dlg.h"
#include "ui_main_dlg.h"

#include "devicelist.h"
#include "devicetable.h"
#include "exceptionreport.h"
#include "korveldevice.h"
#include "lateselection.h"
#include "reachproposal.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QSaveFile>

namespace {

void copy(const QByteArray &text)
{
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
}

} // namespace

void TMain_Dlg::setUpCopying()
{
    // Selected with the mouse, copied with the label's own menu; the keyboard stays on the controls.
    for (QLabel *label : valueLabels()) {
        if (label != ui->IPv4WebLink_ST && label != ui->IPv6WebLink_ST)
            new LateSelection(label);
    }

    // The links stay links: a click opens one, and its menu copies it.
    connect(ui->CopyIPv4Link_ACT, &QAction::triggered, this, [this] { copy(ui->IPv4WebLink_ST->text().toUtf8()); });
    connect(ui->CopyIPv6Link_ACT, &QAction::triggered, this, [this] { copy(ui->IPv6WebLink_ST->text().toUtf8()); });

    // uic adds a form's separators with addSeparator(), which only menus and tool bars have.
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    // The context menu is built from the list's actions in their order, so the separator stands
    // just above the export there.
    ui->Devices_LV->insertAction(ui->ExportList_ACT, separator);
    updateListActions();
}

void TMain_Dlg::updateListActions()
{
    const bool device = SelectedDevice != nullptr;
    for (QAction *action : {ui->CopyId_ACT, ui->CopyIPv4Address_ACT, ui->CopyCsvRow_ACT})
        action->setEnabled(device);
}

void TMain_Dlg::Devices_LVContextMenu(const QPoint &position)
{
    QMenu::exec(ui->Devices_LV->actions(), ui->Devices_LV->viewport()->mapToGlobal(position), nullptr, ui->Devices_LV);
}

void TMain_Dlg::WebLink_STContextMenu(QLabel *link, const QPoint &position)
{
    // A link label is empty when the device has no such link, so there is nothing to copy.
    if (link->text().isEmpty())
        return;
    QMenu::exec(link->actions(), link->mapToGlobal(position), nullptr, link);
}

void TMain_Dlg::CopyId_ACTClick()
{
    if (const TKorvelDevice *device = SelectedDevice)
        copy(device->ID);
}

void TMain_Dlg::CopyIPv4Address_ACTClick()
{
    // The address the device reported, not IPv4Address, which the edits overwrite before anything
    // is sent.
    if (const TKorvelDevice *device = SelectedDevice)
        copy(device->reported.address);
}

void TMain_Dlg::CopyCsvRow_ACTClick()
{
    if (const TKorvelDevice *device = SelectedDevice)
        copy(DeviceTable::csvRow(DeviceTable::asListed(*device, isReachable(*device))));
}

void TMain_Dlg::ExportList_ACTClick()
{
    const QString fileName = exportFileChooser(this);
    if (fileName.isEmpty())
        return;
    QList<ListedDevice> listed;
    listed.reserve(Devices->size());
    // Runs over the records, not the list's items, so devices hidden by the filter are exported
    // too.
    for (qsizetype index = 0; index < Devices->size(); ++index)
        listed.append(DeviceTable::asListed(*Devices->at(index), isReachable(*Devices->at(index))));
    // Only the last suffix counts, in either case: "list.JSON" gives JSON, while "list.json.txt"
    // or a name without a suffix gives CSV.
    const bool json = QFileInfo(fileName).suffix().compare(QStringLiteral("json"), Qt::CaseInsensitive) == 0;
    const QByteArray text = json ? DeviceTable::json(listed) : DeviceTable::csv(listed);

    // The text goes to a temporary file that replaces the target only in commit(), so a failure at
    // an earlier step leaves an existing file as it was.
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
        return;
    QMessageBox::warning(this, ExceptionReport::ApplicationTitle,
                         QStringLiteral("The list could not be written to %1: %2")
                             .arg(QDir::toNativeSeparators(fileName), file.errorString()));
}
