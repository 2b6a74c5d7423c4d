/*
 * Narrows the device list to the entries that match the typed text, and words what a row can tell
 * beyond its name for tooltips and screen readers. An edit stores the trimmed text and goes over
 * the rows; an entry added later is tested against that same stored text, so both agree. Both also
 * keep the count in searchStatus, which holds a number only while a filter is set. Rows lead to
 * their records through the ID kept in each item.
 */
#include "main_dlg.h"
#include "ui_main_dlg.h"

#include "deviceaddress.h"
#include "devicelist.h"
#include "displaytext.h"
#include "korveldevice.h"
#include "lateclearbutton.h"
#include "networkfit.h"
#include "wording.h"

#include <QHelpEvent>
#include <QStringList>
#include <QToolTip>

namespace {

QString shownText(const QByteArray &text)
{
    return DisplayText::cut(QString::fromUtf8(text));
}

QString twinLine(const DeviceTwin &twin)
{
    const QString id = shownText(twin.id);
    const QString source = addressText(twin.source);
    const QString link = twin.link.name;
    if (!twin.macAddress.isEmpty()) {
        const QString mac = Wording::macAddress(twin.macAddress);
        // All texts go in with one arg() call: in chained calls, a "%2" inside a device's ID would
        // be taken for a placeholder.
        return link.isEmpty()
                   ? TMain_Dlg::tr("Another device answers to ID %1, at %2, MAC address %3").arg(id, source, mac)
                   : TMain_Dlg::tr("Another device answers to ID %1, at %2 on %3, MAC address %4")
                         .arg(id, source, link, mac);
    }
    if (twin.source.isNull())
        return link.isEmpty() ? TMain_Dlg::tr("Another device answers to ID %1").arg(id)
                              : TMain_Dlg::tr("Another device answers to ID %1 on %2").arg(id, link);
    return link.isEmpty() ? TMain_Dlg::tr("Another device answers to ID %1, at %2").arg(id, source)
                          : TMain_Dlg::tr("Another device answers to ID %1, at %2 on %3").arg(id, source, link);
}

// What the record holds at this moment: twins and interfaces heard since the entry was made too.
QString toolTipOf(const TKorvelDevice &device)
{
    // The address is the reported one; IPv4Address follows what is typed in the editor.
    QStringList lines{shownText(device.Name), TMain_Dlg::tr("ID: %1").arg(shownText(device.ID)),
                      TMain_Dlg::tr("Serial number: %1").arg(shownText(device.Serial)),
                      TMain_Dlg::tr("IPv4 address: %1").arg(shownText(device.reported.address.text))};
    if (!device.macAddress.isEmpty())
        lines << TMain_Dlg::tr("MAC address: %1").arg(Wording::macAddress(device.macAddress));
    QStringList interfaces;
    for (const LinkInterface &link : device.interfaces)
        interfaces << link.name;
    if (!interfaces.isEmpty())
        lines << TMain_Dlg::tr("Answered on: %1").arg(interfaces.join(QStringLiteral(", ")));
    for (const DeviceTwin &twin : device.twins)
        lines << twinLine(twin);
    if (const std::optional<Misfit> misfit = misfitReason(device.reported, device.interfaces))
        lines << Wording::misfit(*misfit);
    // Qt takes a tooltip that looks like markup for markup: the lines go in as escaped text.
    for (QString &line : lines)
        line = line.toHtmlEscaped();
    // "pre" keeps runs of spaces and stops wrapping, so only the <br> joints break lines.
    return QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(lines.join(QStringLiteral("<br>")));
}

} // namespace

void TMain_Dlg::setUpFinding()
{
    new LateClearButton(ui->Filter_ED);
}

void TMain_Dlg::describeEntry(QListWidgetItem *item, const TKorvelDevice &device)
{
    QStringList notes;
    if (const std::optional<Misfit> misfit = misfitReason(device.reported, device.interfaces))
        notes << tr("Out of reach: %1").arg(Wording::misfit(*misfit));
    for (const DeviceTwin &twin : device.twins)
        notes << twinLine(twin);
    // Written even when there are no notes, which erases an earlier description. Unlike the
    // tooltip, this text is stored, so it goes stale until the next call.
    item->setData(Qt::AccessibleDescriptionRole, notes.join(QStringLiteral("; ")));
}

bool TMain_Dlg::passesFilter(const TKorvelDevice &device) const
{
    if (filterText.isEmpty())
        return true;
    for (const QByteArray *text : {&device.Name, &device.ID, &device.Serial, &device.reported.address.text})
        if (QString::fromUtf8(*text).contains(filterText, Qt::CaseInsensitive))
            return true;
    return false;
}

// Only the new entry is looked at, so a long list costs no more per reply.
void TMain_Dlg::filterNewEntry(QListWidgetItem *item, const TKorvelDevice &device)
{
    // Call this once per entry: a second call would count it again. With 3 entries shown, a new
    // one that passes makes 4, and one that fails is hidden and leaves 3.
    const bool passes = passesFilter(device);
    item->setHidden(!passes);
    if (passes && searchStatus.shownDevices)
        ++*searchStatus.shownDevices;
}

void TMain_Dlg::Filter_EDChange()
{
    filterText = ui->Filter_ED->text().trimmed();
    qsizetype shown = 0;
    for (int row = 0; row < ui->Devices_LV->count(); ++row) {
        QListWidgetItem *item = ui->Devices_LV->item(row);
        const TKorvelDevice *device = Devices->findById(item->data(DeviceIdRole).toByteArray());
        // An item whose record is not found stays visible and is counted.
        const bool passes = !device || passesFilter(*device);
        // Equal values mean the row is in the wrong state: hidden though it passes, or visible
        // though it fails.
        if (item->isHidden() == passes)
            item->setHidden(!passes);
        shown += passes;
    }
    // A filter that matches nothing gives 0, which differs from no count at all.
    searchStatus.shownDevices = filterText.isEmpty() ? std::nullopt : std::optional<qsizetype>(shown);
    showSearchStatus();

    // The device shown must be one the list shows: the details go with its entry.
    const QList<QListWidgetItem *> selection = ui->Devices_LV->selectedItems();
    const QListWidgetItem *current = ui->Devices_LV->currentItem();
    // The current item can be hidden while nothing is selected, so both are checked. clear() drops
    // both; clearSelection() would leave the keyboard on a hidden row.
    if ((!selection.isEmpty() && selection.first()->isHidden()) || (current && current->isHidden()))
        ui->Devices_LV->selectionModel()->clear();
}

void TMain_Dlg::showListToolTip(QHelpEvent &event)
{
    const QListWidgetItem *item = ui->Devices_LV->itemAt(event.pos());
    const TKorvelDevice *device = item ? Devices->findById(item->data(DeviceIdRole).toByteArray()) : nullptr;
    if (!device) {
        QToolTip::hideText();
        event.ignore();
        return;
    }
    // The rectangle is in viewport coordinates, hence the viewport as widget; the tip goes once
    // the mouse leaves that row.
    QToolTip::showText(event.globalPos(), toolTipOf(*device), ui->Devices_LV->viewport(),
                       ui->Devices_LV->visualItemRect(item));
}
