/*
 * Pins a control to its container's top right corner, working out its whole geometry again when
 * the container is resized or the control's font changes.
 */
#include "rightendplacement.h"

#include "editwidth.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

RightEndPlacement::RightEndPlacement(QWidget *control, int margin, int designWidth, QString widestText)
    : QObject(control)
    , control(control)
    , margin(margin)
    , designWidth(designWidth)
    , widestText(std::move(widestText))
{
    // The control needs its parent before this runs, since resizes are watched there.
    control->parentWidget()->installEventFilter(this);
    control->installEventFilter(this);
    place();
}

bool RightEndPlacement::eventFilter(QObject *watched, QEvent *event)
{
    const bool containerResized = watched == control->parentWidget() && event->type() == QEvent::Resize;
    const bool fontChanged = watched == control && event->type() == QEvent::FontChange;
    if (containerResized || fontChanged)
        place();
    return QObject::eventFilter(watched, event);
}

void RightEndPlacement::place()
{
    const int width = std::max(designWidth, EditWidth::toShow(*control, widestText));
    const int height = control->sizeHint().height();
    // In a container 400 wide, margin 10 and width 120 put the left edge at 400 - 10 - 120 = 270.
    control->setGeometry(control->parentWidget()->width() - margin - width, margin, width, height);
}
