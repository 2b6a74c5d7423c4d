/*
 * Adds both frame sides and 8 pixels: advance 90, frame 2 gives 102.
 */
#include "editwidth.h"

#include <QStyle>
#include <QWidget>

int EditWidth::toShow(const QWidget &edit, const QString &text)
{
    const int frame = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit);
    return edit.fontMetrics().horizontalAdvance(text) + 2 * frame + 8;
}
