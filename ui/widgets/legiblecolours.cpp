#include "legiblecolours.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QLabel>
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

// What the widget's ancestors paint where it stands, each drawing itself
// alone, children left out: the colour most of those pixels have. A style may
// paint a page with another colour than the Window role (Fusion fills a tab
// page with a shade of Button). Only the widget's own area is drawn, not its
// container's, which would take a page-sized image for a line of text.
QColor paintedBehind(QWidget *widget)
{
    if (widget->isWindow())
        return widget->palette().color(QPalette::Window);
    QWidget *container = widget->parentWidget();
    // A label with no text may have no size: the pixel where it stands is what its text will stand on.
    const QRect place = widget->geometry().isEmpty() ? QRect(widget->pos(), QSize(1, 1)) : widget->geometry();
    const QRect inside = place.intersected(container->rect());
    std::map<QRgb, qint64> counts;
    // Outside its container nothing is drawn behind it but its own background.
    const qint64 outside = qint64(place.width()) * place.height() - qint64(inside.width()) * inside.height();
    if (outside > 0)
        counts[qPremultiply(widget->palette().color(QPalette::Window).rgba())] += outside;
    if (!inside.isEmpty()) {
        QImage behind(inside.size(), QImage::Format_ARGB32_Premultiplied);
        behind.fill(container->palette().color(QPalette::Window));
        QList<QWidget *> ancestors;
        for (QWidget *ancestor = container;; ancestor = ancestor->parentWidget()) {
            ancestors.prepend(ancestor);
            if (ancestor->isWindow())
                break;
        }
        for (QWidget *ancestor : ancestors) {
            const QRect area(container->mapTo(ancestor, inside.topLeft()), inside.size());
            ancestor->render(&behind, QPoint(), QRegion(area),
                             ancestor->isWindow() ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
        }
        for (int y = 0; y < behind.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(behind.constScanLine(y));
            // Counted in runs: a background is mostly one colour.
            for (int x = 0; x < behind.width();) {
                const int start = x;
                while (x < behind.width() && line[x] == line[start])
                    ++x;
                counts[line[start]] += x - start;
            }
        }
    }
    return QColor::fromRgb(qUnpremultiply(
        std::max_element(counts.begin(), counts.end(), [](auto &a, auto &b) { return a.second < b.second; })->first));
}

bool showsNoText(const QWidget *widget)
{
    const auto *label = qobject_cast<const QLabel *>(widget);
    return label && label->text().isEmpty() && !label->pixmap();
}

// Labels whose colour waits for their window's first paint: until then they
// show no text, and the window comes to the screen sooner without the drawing
// that choosing their colours takes.
class FirstPaintWait : public QObject
{
public:
    static void add(QWidget *label)
    {
        QWidget *window = label->window();
        auto *wait = static_cast<FirstPaintWait *>(window->property(WaitProperty).value<QObject *>());
        if (!wait) {
            wait = new FirstPaintWait(window);
            window->setProperty(WaitProperty, QVariant::fromValue<QObject *>(wait));
        }
        if (!wait->labels.contains(label))
            wait->labels << label;
    }

    static bool painted(const QWidget *window) { return window->property(PaintedProperty).toBool(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            watched->setProperty(PaintedProperty, true);
            watched->setProperty(WaitProperty, QVariant());
            // Once that paint is on the screen.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    for (QWidget *label : std::as_const(labels))
                        if (label)
                            refreshTextColour(label, label->property(MinimumProperty).toDouble());
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    explicit FirstPaintWait(QWidget *window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }

    static constexpr char WaitProperty[] = "legibleColours.firstPaintWait";
    static constexpr char PaintedProperty[] = "legibleColours.painted";
    QList<QPointer<QWidget>> labels;
};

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
        // Once the change has reached every control and the places are settled. A label being disabled keeps
        // its colour: its page may be drawn dimmed then, and the colour is chosen again when it is enabled.
        const bool enabledAgain = type == QEvent::EnabledChange && label->isEnabled();
        if (watched == label && !pending
            && (type == QEvent::Show || enabledAgain || type == QEvent::ActivationChange)) {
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
    // WCAG counts 96 pixels to the inch, as CSS does. Resolving the font
    // instead would load it long before anything is drawn in it.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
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
    // Until the window shows, its controls have no places to paint: the
    // colour is chosen when it shows.
    if (!label->window()->isVisible())
        return;
    if (!FirstPaintWait::painted(label->window()) && showsNoText(label)) {
        FirstPaintWait::add(label);
        return;
    }
    const QColor colour = legibleOn(label->property(WantedColourProperty).value<QColor>(), paintedBehind(label),
                                    minimum);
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

QPalette legibleSelectionAndPlaceholder(QPalette palette)
{
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        // The selected text keeps its colour; the selection's moves away from it.
        palette.setColor(group, QPalette::Highlight,
                         legibleOn(palette.color(group, QPalette::Highlight),
                                   palette.color(group, QPalette::HighlightedText), TextContrast));
        const QColor base = palette.color(group, QPalette::Base);
        const QColor placeholder = drawnOver(palette.color(group, QPalette::PlaceholderText), base);
        if (contrastRatio(placeholder, base) < TextContrast)
            palette.setColor(group, QPalette::PlaceholderText, legibleOn(placeholder, base, TextContrast));
    }
    return palette;
}

QColor drawnOver(const QColor &colour, const QColor &background)
{
    const double alpha = colour.alphaF();
    const auto mix = [alpha](int top, int bottom) { return int(std::lround(top * alpha + bottom * (1.0 - alpha))); };
    const QColor top = colour.toRgb();
    const QColor bottom = background.toRgb();
    return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()), mix(top.blue(), bottom.blue()));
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
