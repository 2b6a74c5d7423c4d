#include "main_dlg.h"
#include "ui_main_dlg.h"

#include "flowplacement.h"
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

// The design's places suit the toolkit's default font; a larger desktop font
// moves controls apart instead of running their texts together.
void TMain_Dlg::placeForTheFont()
{
    const QList<QLabel *> values = valueLabels();
    QList<QWidget *> deviceTexts;
    for (QLabel *label : values)
        if (label != ui->IPv4Status_ST && label != ui->IPv6Status_ST)
            deviceTexts << label;
    for (QWidget *container : {ui->Panel1, ui->Information_TS, ui->IPConfig_TS, ui->IPv4Address_Panel}) {
        // Every other label there is a caption, but for the search's status line.
        QList<QWidget *> captions;
        for (QLabel *label : container->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            if (!values.contains(label) && label != ui->SearchStatus_ST)
                captions << label;
        // The filter keeps to the right end of the top bar (setUpFinding).
        new FlowPlacement(container, deviceTexts, captions, {ui->Filter_ED});
    }
}
