#include "flowplacement.h"

#include "editwidth.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace {

// The least room kept between two controls that the design sets closer.
constexpr int MinimumGap = 4;

// What QLabel::sizeHint() gives for a plain-text caption with no frame,
// margin, indent or mnemonic, from one text layout instead of its three.
// Anything else asks the label itself.
QSize captionSize(const QLabel &label)
{
    const QString text = label.text();
    const bool plainCaption = !text.isEmpty() && label.textFormat() == Qt::PlainText && !label.wordWrap()
                              && label.frameWidth() == 0 && label.margin() == 0 && label.indent() <= 0
                              && label.contentsMargins().isNull() && label.minimumSize().isNull()
                              && !text.contains(u'&');
    if (!plainCaption)
        return label.sizeHint();
    const int flags = int(label.alignment() & ~(Qt::AlignVCenter | Qt::AlignHCenter)) | Qt::TextExpandTabs;
    return label.fontMetrics().boundingRect(0, 0, 2000, 2000, flags, text).size();
}

// The size a control needs in its current font; the design size where that
// is enough, so the design's own font changes nothing.
QSize neededSize(QWidget *widget, QSize design)
{
    const QFontMetrics metrics = widget->fontMetrics();
    const int frame = widget->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, widget);
    if (qobject_cast<QLineEdit *>(widget))
        return design.expandedTo(
            {EditWidth::toShow(*widget, EditWidth::WidestAddress), metrics.height() + 2 * frame + 2});
    if (auto *button = qobject_cast<QPushButton *>(widget)) {
        const int margin = widget->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, widget);
        return design.expandedTo(
            {metrics.horizontalAdvance(button->text()) + 2 * (margin + frame), metrics.height() + margin + 2 * frame});
    }
    if (qobject_cast<QAbstractButton *>(widget))
        return widget->sizeHint();
    // A panel of controls reports what it needs through its minimum size.
    return design.expandedTo(widget->minimumSize());
}

bool sameRow(const QRect &a, const QRect &b)
{
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

} // namespace

FlowPlacement::FlowPlacement(QWidget *container, const QList<QWidget *> &deviceTexts, const QList<QWidget *> &captions,
                             const QList<QWidget *> &placedElsewhere)
    : QObject(container)
    , container(container)
{
    for (QWidget *child : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        controls.push_back({child,
                            child->geometry(),
                            child->geometry(),
                            deviceTexts.contains(child),
                            captions.contains(child),
                            placedElsewhere.contains(child),
                            {},
                            {},
                            {},
                            false});
    container->installEventFilter(this);
}

bool FlowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != container || placing)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Show) {
        // What shows the container may still change its texts: placed once
        // that has run, before the first paint, with the layout requests the
        // changes post.
        QCoreApplication::postEvent(container, new QEvent(QEvent::LayoutRequest));
    } else if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::FontChange) {
        place();
    }
    return QObject::eventFilter(watched, event);
}

// A label is measured again only when its text or font has changed since.
QSize FlowPlacement::labelSize(Control &control)
{
    const auto *label = static_cast<const QLabel *>(control.widget);
    const QString fontKey = label->font().key();
    if (!control.measured || control.measuredText != label->text() || control.measuredFont != fontKey) {
        control.measuredSize = captionSize(*label);
        control.measuredText = label->text();
        control.measuredFont = fontKey;
        control.measured = true;
    }
    return control.measuredSize;
}

void FlowPlacement::place()
{
    placing = true;
    for (Control &control : controls) {
        const QSize needed = qobject_cast<QLabel *>(control.widget) ? labelSize(control)
                                                                    : neededSize(control.widget, control.design.size());
        control.placed = QRect(control.design.topLeft(), needed);
    }
    placeColumns();
    placeRows();

    QSize needed;
    for (Control &control : controls) {
        if (!control.placedElsewhere && control.widget->geometry() != control.placed)
            control.widget->setGeometry(control.placed);
        const QRect claim = control.deviceText ? QRect(control.placed.topLeft(), control.design.size())
                                               : control.placed;
        needed = needed.expandedTo({claim.right() + 1 + MinimumGap, claim.bottom() + 1 + MinimumGap});
    }
    // The window grows when a page needs more than it has.
    if (container->minimumSize() != needed)
        container->setMinimumSize(needed);
    if (!container->isWindow() && (container->width() < needed.width() || container->height() < needed.height()))
        container->resize(container->size().expandedTo(needed));
    placing = false;
}

// Left to right: each control keeps at least its design gap (up to the
// minimum) after every control before it on its row; controls that share a
// design column stay aligned.
void FlowPlacement::placeColumns()
{
    std::vector<Control *> order;
    for (Control &control : controls)
        order.push_back(&control);
    std::stable_sort(order.begin(), order.end(), [](auto *a, auto *b) { return a->design.left() < b->design.left(); });

    for (auto column = order.begin(); column != order.end();) {
        const auto end = std::find_if(column, order.end(),
                                      [&](auto *c) { return c->design.left() != (*column)->design.left(); });
        int left = (*column)->design.left();
        for (auto member = column; member != end; ++member) {
            for (Control *before : order) {
                if (before->design.right() >= (*member)->design.left() || !sameRow(before->design, (*member)->design))
                    continue;
                // A caption keeps its gap to the next column; other room may be
                // taken up.
                const int designGap = (*member)->design.left() - before->design.right() - 1;
                const bool nextColumn = std::none_of(order.begin(), order.end(), [&](auto *between) {
                    return sameRow(between->design, (*member)->design)
                           && between->design.left() > before->design.right()
                           && between->design.right() < (*member)->design.left();
                });
                const int gap = before->caption && nextColumn ? designGap : std::min(designGap, MinimumGap);
                left = std::max(left, before->placed.right() + 1 + std::max(gap, 0));
            }
        }
        for (auto member = column; member != end; ++member)
            (*member)->placed.moveLeft(left);
        column = end;
    }
}

// Top to bottom, the same for rows: each keeps its gap below whatever stands
// above it, and controls of one design row stay on one line.
void FlowPlacement::placeRows()
{
    std::vector<Control *> order;
    for (Control &control : controls)
        order.push_back(&control);
    std::stable_sort(order.begin(), order.end(), [](auto *a, auto *b) { return a->design.top() < b->design.top(); });

    for (auto row = order.begin(); row != order.end();) {
        const auto end = std::find_if(row, order.end(),
                                      [&](auto *c) { return c->design.top() != (*row)->design.top(); });
        int top = (*row)->design.top();
        for (auto member = row; member != end; ++member) {
            for (Control *above : order) {
                if (above->design.bottom() >= (*member)->design.top())
                    continue;
                const int gap = std::min((*member)->design.top() - above->design.bottom() - 1, MinimumGap);
                top = std::max(top, above->placed.bottom() + 1 + std::max(gap, 0));
            }
        }
        for (auto member = row; member != end; ++member)
            (*member)->placed.moveTop(top);
        row = end;
    }
}
