#include "legiblecolours.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cmath>

namespace LegibleColours {

namespace {

const char *const WantedColourProperty = "legibleColours.wanted";
const QColor RefusedBackground(255, 0, 0);
constexpr int LightnessSteps = 100;

double channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor legibleOn(const QColor &wanted, const QColor &background, double minimum)
{
    if (contrastRatio(wanted, background) >= minimum)
        return wanted;
    // Black and white are the two ends; whichever contrasts more with the
    // background is the side to move towards.
    const bool lighten = contrastRatio(Qt::white, background) > contrastRatio(Qt::black, background);
    const QColor hsl = wanted.toHsl();
    const double from = hsl.lightnessF();
    for (int step = 1; step <= LightnessSteps; ++step) {
        const double share = double(step) / LightnessSteps;
        const double lightness = lighten ? from + (1.0 - from) * share : from * (1.0 - share);
        const QColor candidate = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), float(lightness)).toRgb();
        if (contrastRatio(candidate, background) >= minimum)
            return candidate;
    }
    return lighten ? QColor(Qt::white) : QColor(Qt::black);
}

void setTextColour(QWidget *label, const QColor &wanted, double minimum)
{
    label->setProperty(WantedColourProperty, wanted);
    refreshTextColour(label, minimum);
}

void refreshTextColour(QWidget *label, double minimum)
{
    QPalette palette = label->palette();
    if (!label->property(WantedColourProperty).isValid())
        label->setProperty(WantedColourProperty, palette.color(QPalette::Active, QPalette::WindowText));
    // A transparent label is drawn on the Window colour it inherits.
    const QColor colour = legibleOn(label->property(WantedColourProperty).value<QColor>(),
                                    palette.color(QPalette::Window), minimum);
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QPalette refusedEditPalette(QPalette palette)
{
    palette.setColor(QPalette::Base, RefusedBackground);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Text,
                         legibleOn(palette.color(group, QPalette::Text), RefusedBackground, BoldTextContrast));
    return palette;
}

} // namespace LegibleColours

ApplicationPaletteWatch::ApplicationPaletteWatch(std::function<void()> changed, QObject *parent)
    : QObject(parent)
    , changed(std::move(changed))
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool ApplicationPaletteWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        changed();
    return QObject::eventFilter(watched, event);
}
