#include "labelautosize.h"

#include <QEvent>
#include <QLabel>

LabelAutoSize::LabelAutoSize(QWidget *container)
    : QObject(container)
    , container(container)
{
    container->installEventFilter(this);
}

bool LabelAutoSize::eventFilter(QObject *watched, QEvent *event)
{
    // A label whose text changes asks its parent for a new layout, but only
    // while the parent is visible; the sheet's show catches the rest.
    if (watched == container && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show))
        fitLabels();
    return QObject::eventFilter(watched, event);
}

void LabelAutoSize::fitLabels() const
{
    for (QLabel *label : container->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        label->adjustSize();
}
