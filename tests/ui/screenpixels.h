#pragma once

#include "legiblecolours.h"

#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QRect>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <map>

// What a grab of the window shows: the pixels a control really stands on,
// whatever the style paints under it.
namespace ScreenPixels {

// The colour most pixels of an area have: what a transparent control is drawn on.
inline QColor backgroundIn(const QImage &image, const QRect &area)
{
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    return QColor::fromRgb(
        std::max_element(counts.begin(), counts.end(), [](auto &a, auto &b) { return a.second < b.second; })->first);
}

// Whether the text colour is really drawn there, not merely set.
inline bool drawnIn(const QImage &image, const QRect &area, const QColor &colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                    + std::abs(pixel.blue() - colour.blue())
                < 30)
                return true;
        }
    return false;
}

// Where a control lies in a grab of one of its ancestors.
inline QRect inImage(const QWidget *widget, const QWidget *ancestor, qreal ratio)
{
    const QRectF rect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
    return QRectF(rect.topLeft() * ratio, rect.size() * ratio).toAlignedRect()
           & QRect(QPoint(), ancestor->size() * ratio);
}

// Each text against what a grab of its window shows behind it (a grab of a page alone would fill it with its
// Window role, which the style need not paint there): text at body size, bold or not, and what an edit holds at
// 4.5:1, only large text (14 pt bold, 18 pt) at 3:1; and drawn in its colour, not merely set to it.
inline void checkLegible(const QImage &shot, const QWidget *window, const QList<QWidget *> &texts)
{
    const qreal ratio = shot.devicePixelRatio();
    for (const QWidget *text : texts) {
        const QRect area = inImage(text, window, ratio);
        QVERIFY2(!area.isEmpty(), qPrintable(text->objectName()));
        const QColor background = backgroundIn(shot, area);
        const auto *edit = qobject_cast<const QLineEdit *>(text);
        // As drawn, in 8 bits a channel.
        const QColor foreground(text->palette().color(edit ? QPalette::Text : QPalette::WindowText).rgb());
        const double minimum = LegibleColours::requiredContrast(text->font());
        const double contrast = LegibleColours::contrastRatio(foreground, background);
        QVERIFY2(contrast >= minimum, qPrintable(QStringLiteral("%1: %2 on %3 is %4:1")
                                                     .arg(text->objectName(), foreground.name(), background.name())
                                                     .arg(contrast, 0, 'f', 2)));
        QVERIFY2(drawnIn(shot, area, foreground),
                 qPrintable(text->objectName() + " is not drawn in " + foreground.name()));
    }
}

// What the palette draws rather than a text colour of the control's: the list's selected entry on its selection
// (drawn there), and an empty edit's placeholder, drawn translucent over the edit (too thin at small sizes for
// its colour to be found among the pixels), on the edit; each at the figure of the control's font.
inline void checkSelectionAndPlaceholder(const QImage &shot, const QWidget *window, const QListWidget *list,
                                         const QLineEdit *edit)
{
    const qreal ratio = shot.devicePixelRatio();
    QVERIFY(!list->selectedItems().isEmpty());
    const QRect item = list->visualItemRect(list->selectedItems().first());
    const QRect itemArea = QRectF(QRectF(list->viewport()->mapTo(window, item.topLeft()), item.size()).topLeft()
                                      * ratio,
                                  QSizeF(item.size()) * ratio)
                               .toAlignedRect();
    const QColor selection(list->palette().color(QPalette::Highlight).rgb());
    const QColor selected(list->palette().color(QPalette::HighlightedText).rgb());
    const double selectionContrast = LegibleColours::contrastRatio(selected, selection);
    QVERIFY2(selectionContrast >= LegibleColours::requiredContrast(list->font()),
             qPrintable(QStringLiteral("the selected entry: %1 on %2 is %3:1")
                            .arg(selected.name(), selection.name())
                            .arg(selectionContrast, 0, 'f', 2)));
    QVERIFY2(drawnIn(shot, itemArea, selection), qPrintable("the selection is not drawn in " + selection.name()));

    QVERIFY(edit->text().isEmpty() && !edit->placeholderText().isEmpty());
    const QRect editArea = inImage(edit, window, ratio);
    const QColor background = backgroundIn(shot, editArea);
    const QColor placeholder = LegibleColours::drawnOver(edit->palette().color(QPalette::PlaceholderText),
                                                         edit->palette().color(QPalette::Base));
    const double placeholderContrast = LegibleColours::contrastRatio(placeholder, background);
    QVERIFY2(placeholderContrast >= LegibleColours::requiredContrast(edit->font()),
             qPrintable(QStringLiteral("the placeholder of %1: %2 on %3 is %4:1")
                            .arg(edit->objectName(), placeholder.name(), background.name())
                            .arg(placeholderContrast, 0, 'f', 2)));
}

} // namespace ScreenPixels
