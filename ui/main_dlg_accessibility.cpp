#include "main_dlg.h"
#include "ui_main_dlg.h"

#include "pressablelink.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// A plain top-level widget is a "filler" to assistive technology; the window is a frame.
QAccessibleInterface *windowAsFrame(const QString &className, QObject *object)
{
    if (className == QLatin1String(TMain_Dlg::staticMetaObject.className()) && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

void TMain_Dlg::setUpAccessibility()
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(windowAsFrame);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
    // Qt keeps the interface made at the window's first event, before the factory had its say.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(this);
        made && made->role() != QAccessible::Window)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));

    // The form gives the value labels a description only, their caption: a screen reader names each by what
    // it shows and hears of every change, as QLabel raises a name change for a label with no name of its own.
    // The links' press action arrives in bindEvents().
    new PressableLink(ui->IPv4WebLink_ST);
    new PressableLink(ui->IPv6WebLink_ST);
}
