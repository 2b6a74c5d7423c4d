#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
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

} // namespace ScreenPixels
