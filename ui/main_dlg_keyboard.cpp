#include "main_dlg.h"
#include "ui_main_dlg.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>

void TMain_Dlg::setUpKeyboard()
{
    // Outside a dialog a push button takes Enter only when it is auto-default; Space alone would press it.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(true);

    // The filter takes no Tab focus: its placeholder tells the shortcut that reaches it, in the platform's words.
    ui->Filter_ED->setPlaceholderText(tr("%1 (%2)").arg(
        ui->Filter_ED->placeholderText(), QKeySequence(QKeySequence::Find).toString(QKeySequence::NativeText)));

    // Shift+F10 and the Menu key arrive at the list itself, the mouse's menu at its viewport.
    ui->Devices_LV->installEventFilter(this);
}

// The desktops' keys for a menu. X11 turns the Menu key into a menu event from the keyboard as well, which
// comes first; the key then goes to the menu already open.
bool TMain_Dlg::devicesListKeyboard(const QEvent &event)
{
    bool menu = event.type() == QEvent::ContextMenu
                && static_cast<const QContextMenuEvent &>(event).reason() == QContextMenuEvent::Keyboard;
    if (event.type() == QEvent::KeyPress) {
        const auto &key = static_cast<const QKeyEvent &>(event);
        menu = (key.key() == Qt::Key_Menu && key.modifiers() == Qt::NoModifier)
               || (key.key() == Qt::Key_F10 && key.modifiers() == Qt::ShiftModifier);
    }
    if (menu)
        showListMenuAtSelection();
    return menu;
}

// A menu asked for from the keyboard opens at the entry it acts on, not where the mouse happens to be.
void TMain_Dlg::showListMenuAtSelection()
{
    const QList<QListWidgetItem *> selection = ui->Devices_LV->selectedItems();
    QPoint position;
    if (!selection.isEmpty() && !selection.first()->isHidden()) {
        ui->Devices_LV->scrollToItem(selection.first());
        position = ui->Devices_LV->visualItemRect(selection.first()).center();
    }
    Devices_LVContextMenu(position);
}

// A right press on an entry not selected selects it for the menu that follows and shows its record; the
// probes wait for a click, so the menu opens at once. The view does not see the press.
bool TMain_Dlg::devicesListMenuPress(const QMouseEvent &event)
{
    if (event.button() != Qt::RightButton)
        return false;
    QListWidgetItem *item = ui->Devices_LV->itemAt(event.position().toPoint());
    if (!item)
        return false;
    if (!item->isSelected()) {
        const QScopedValueRollback holdBack(probesHeldBack, true);
        ui->Devices_LV->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
    }
    return true;
}
