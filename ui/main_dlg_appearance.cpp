#include "main_dlg.h"
#include "ui_main_dlg.h"

#include "legiblecolours.h"

#include <QApplication>

using namespace LegibleColours;

namespace {

bool isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

void setRole(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
    widget->setPalette(palette);
}

} // namespace

// The design's white background and black captions are the look on a light
// desktop. On a dark one the window takes the desktop's own background and
// text, and its coloured texts move to lighter shades that read there.
void TMain_Dlg::followPalette()
{
    const QPalette desktop = QApplication::palette();
    // The application may announce the same palette more than once.
    if (desktop.cacheKey() == followedPalette)
        return;
    followedPalette = desktop.cacheKey();
    const bool dark = isDark(desktop);
    const QColor background = dark ? desktop.color(QPalette::Window) : QColor(Qt::white);
    for (QWidget *panel : {static_cast<QWidget *>(this), ui->Panel2})
        setRole(panel, QPalette::Window, background);
    setRole(ui->Information_TS, QPalette::WindowText, dark ? desktop.color(QPalette::WindowText) : QColor(Qt::black));
    // Every control of the window inherits these two roles from it.
    const QPalette legible = legibleSelectionAndPlaceholder(desktop);
    QPalette window = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::PlaceholderText})
            window.setColor(group, role, legible.color(group, role));
    setPalette(window);

    for (QLabel *label : valueLabels())
        refreshTextColour(label, requiredContrast(label->font()));
}
