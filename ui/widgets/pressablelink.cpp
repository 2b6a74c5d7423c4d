#include "pressablelink.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>

namespace {

class AccessibleLink : public QAccessibleWidget
{
public:
    explicit AccessibleLink(QLabel *label)
        : QAccessibleWidget(label, QAccessible::Link)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // What it shows is what it opens: the link is named by its text, as a label is.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return {QAccessibleActionInterface::pressAction()}; }

    void doAction(const QString &actionName) override
    {
        if (actionName == QAccessibleActionInterface::pressAction())
            if (PressableLink *link = PressableLink::of(widget()))
                emit link->pressed();
    }

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        if (actionName == QAccessibleActionInterface::pressAction())
            return {QStringLiteral("Return"), QStringLiteral("Space")};
        return {};
    }
};

QAccessibleInterface *linkFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("QLabel") && PressableLink::of(object))
        return new AccessibleLink(static_cast<QLabel *>(object));
    return nullptr;
}

} // namespace

PressableLink::PressableLink(QLabel *label)
    : QObject(label)
    , label(label)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(linkFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
    // Qt keeps the interface made at the label's first event, which was before it became a link.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(label);
        made && made->role() != QAccessible::Link)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    label->installEventFilter(this);
}

PressableLink *PressableLink::of(const QObject *label)
{
    return label ? label->findChild<PressableLink *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// The frame goes over what the label painted, inside its edges, so that it moves nothing.
bool PressableLink::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != label || event->type() != QEvent::Paint || painting || !label->hasFocus())
        return QObject::eventFilter(watched, event);
    painting = true;
    QCoreApplication::sendEvent(label, event);
    painting = false;
    // The style's own focus rectangle is a faint tint in Fusion; the highlight colour of the scheme stands out.
    QPainter painter(label);
    painter.setPen(QPen(label->palette().color(QPalette::Highlight), 1));
    painter.drawRect(label->rect().adjusted(0, 0, -1, -1));
    return true;
}
