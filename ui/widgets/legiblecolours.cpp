#include "legiblecolours.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontInfo>
#include <QImage>
#include <QPointer>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <map>

namespace LegibleColours {

namespace {

const char *const WantedColourProperty = "legibleColours.wanted";
const char *const MinimumProperty = "legibleColours.minimum";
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

// What a container's ancestors paint over its area, each drawing itself
// alone, children left out. Drawn once for all the labels in it that are
// coloured in one turn of the event loop while the container stays as it was
// drawn; the next turn draws it afresh.
class PaintedContainer
{
public:
    const QImage &of(QWidget *container)
    {
        const State state{container->mapTo(container->window(), QPoint()), container->palette().cacheKey(),
                          container->style(), container->isEnabled(), container->isActiveWindow()};
        if (container != drawnContainer || container->size() != image.size() || state != drawnState) {
            drawnContainer = container;
            drawnState = state;
            image = draw(container);
            if (!forgetPosted) {
                forgetPosted = true;
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [this] {
                        forgetPosted = false;
                        drawnContainer.clear();
                        image = QImage();
                    },
                    Qt::QueuedConnection);
            }
        }
        return image;
    }

private:
    static QImage draw(QWidget *container)
    {
        QList<QWidget *> ancestors;
        for (QWidget *ancestor = container;; ancestor = ancestor->parentWidget()) {
            ancestors.prepend(ancestor);
            if (ancestor->isWindow())
                break;
        }
        QImage image(container->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(container->palette().color(QPalette::Window));
        for (QWidget *ancestor : ancestors) {
            const QRect area(container->mapTo(ancestor, QPoint()), container->size());
            ancestor->render(&image, QPoint(), QRegion(area),
                             ancestor->isWindow() ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
        }
        return image;
    }

    // What its ancestors' painting depends on, besides its size.
    struct State
    {
        QPoint offset;
        qint64 palette;
        const QStyle *style;
        bool enabled;
        bool active;
        bool operator==(const State &) const = default;
    };

    QPointer<const QWidget> drawnContainer;
    State drawnState{};
    QImage image;
    bool forgetPosted = false;
};

// What the widget's ancestors paint where it stands: the colour most of those
// pixels have. A style may paint a page with another colour than the Window
// role (Fusion fills a tab page with a shade of Button).
QColor paintedBehind(QWidget *widget)
{
    if (widget->isWindow())
        return widget->palette().color(QPalette::Window);
    static PaintedContainer painted;
    const QImage &behind = painted.of(widget->parentWidget());
    const QRect place = widget->geometry();
    const QRect inside = place.intersected(behind.rect());
    std::map<QRgb, qint64> counts;
    // Outside its container nothing is drawn behind it but its own background.
    const qint64 outside = qint64(place.width()) * place.height() - qint64(inside.width()) * inside.height();
    if (outside > 0)
        counts[qPremultiply(widget->palette().color(QPalette::Window).rgba())] += outside;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(behind.constScanLine(y));
        // Counted in runs: a background is mostly one colour.
        for (int x = inside.left(); x <= inside.right();) {
            const int start = x;
            while (x <= inside.right() && line[x] == line[start])
                ++x;
            counts[line[start]] += x - start;
        }
    }
    return QColor::fromRgb(qUnpremultiply(
        std::max_element(counts.begin(), counts.end(), [](auto &a, auto &b) { return a.second < b.second; })->first));
}

// Until the window shows, its controls have no places to paint: the Window
// role stands in, and the label's colour is chosen again when it shows.
QColor background(QWidget *label)
{
    if (!label->window()->isVisible() || label->size().isEmpty())
        return label->palette().color(QPalette::Window);
    return paintedBehind(label);
}

// What stands behind a label changes with the state the window is drawn in:
// a scheme may give a disabled or an inactive window other colours.
class RefreshWhenRedrawn : public QObject
{
public:
    explicit RefreshWhenRedrawn(QWidget *label)
        : QObject(label)
        , label(label)
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // Once the change has reached every control and the places are settled.
        if (watched == label && !pending
            && (type == QEvent::Show || type == QEvent::EnabledChange || type == QEvent::ActivationChange)) {
            pending = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    pending = false;
                    refreshTextColour(label, label->property(MinimumProperty).toDouble());
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *const label;
    bool pending = false;
};

} // namespace

double requiredContrast(const QFont &font)
{
    // A font given in pixels has its size in points only once resolved.
    const double points = QFontInfo(font).pointSizeF();
    const bool large = points >= 18.0 || (points >= 14.0 && font.weight() >= QFont::Bold);
    return large ? LargeTextContrast : TextContrast;
}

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
        // Measured as it is drawn, in 8 bits a channel.
        const QColor candidate(QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), float(lightness)).rgb());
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
    if (!label->property(MinimumProperty).isValid())
        new RefreshWhenRedrawn(label);
    label->setProperty(MinimumProperty, minimum);
    const QColor colour = legibleOn(label->property(WantedColourProperty).value<QColor>(), background(label), minimum);
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QPalette refusedEditPalette(QPalette palette)
{
    palette.setColor(QPalette::Base, RefusedBackground);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Text,
                         legibleOn(palette.color(group, QPalette::Text), RefusedBackground, TextContrast));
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
