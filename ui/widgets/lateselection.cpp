#include "lateselection.h"

#include <QEvent>
#include <QLabel>

LateSelection::LateSelection(QLabel *label)
    : QObject(label)
    , label(label)
{
    label->setFocusPolicy(Qt::NoFocus);
    label->installEventFilter(this);
}

bool LateSelection::eventFilter(QObject *watched, QEvent *event)
{
    // A press or a menu request comes after the mouse has entered, but a
    // label shown under a resting mouse gets no enter event first.
    const QEvent::Type type = event->type();
    if (watched == label
        && (type == QEvent::Enter || type == QEvent::MouseButtonPress || type == QEvent::ContextMenu)) {
        label->removeEventFilter(this);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Qt gives a selectable label click focus.
        label->setFocusPolicy(Qt::NoFocus);
    }
    return QObject::eventFilter(watched, event);
}
