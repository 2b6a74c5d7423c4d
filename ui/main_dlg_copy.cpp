#include "main_dlg.h"
#include "ui_main_dlg.h"

#include "applicationidentity.h"
#include "devicelist.h"
#include "devicetable.h"
#include "korveldevice.h"
#include "lateselection.h"
#include "plainmessagebox.h"
#include "reachproposal.h"
#include "readabletext.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QSaveFile>

#include <optional>

namespace {

void copy(const QByteArray &text)
{
    QGuiApplication::clipboard()->setText(readableText(QString::fromUtf8(text)));
}

// Why the text could not be written to the file; nothing when the file now holds it whole.
std::optional<QString> writeFailure(const QString &fileName, const QByteArray &text)
{
    QSaveFile file(fileName);
    // Unbuffered, each write that fails says so: Qt 6.4 reports no failure of the flush of a buffered
    // one, and commit() then replaces the old file with whatever was written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    // A short write sets no error; the write of the rest fails with the system's reason.
    for (qint64 written = 0; written < text.size();) {
        const qint64 count = file.write(text.constData() + written, text.size() - written);
        if (count <= 0) {
            const QString reason = file.errorString(); // cancelWriting() sets its own
            file.cancelWriting();
            return reason;
        }
        written += count;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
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
    if (UndoChange_ACT)
        UndoChange_ACT->setEnabled(device);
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
    if (const TKorvelDevice *device = SelectedDevice)
        copy(device->reported.address.text);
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
    for (qsizetype index = 0; index < Devices->size(); ++index)
        listed.append(DeviceTable::asListed(*Devices->at(index), isReachable(*Devices->at(index))));
    const bool json = QFileInfo(fileName).suffix().compare(QStringLiteral("json"), Qt::CaseInsensitive) == 0;
    const QByteArray text = json ? DeviceTable::json(listed) : DeviceTable::csv(listed);

    if (const std::optional<QString> reason = writeFailure(fileName, text))
        PlainMessageBox::tell(
            this, QMessageBox::Warning, ApplicationIdentity::Title,
            tr("The list could not be written to %1: %2").arg(QDir::toNativeSeparators(fileName), *reason));
}
