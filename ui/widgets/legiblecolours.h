#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPalette>

#include <functional>

class QWidget;

// Text colours that stay legible on whatever background the desktop's
// palette gives, by the contrast figures of WCAG 2.1.
namespace LegibleColours {

// Text at body size, bold or not: the values, the verdicts, the links and the text in a refused edit.
constexpr double TextContrast = 4.5;
// Large text only: 14 pt and bold, or 18 pt.
constexpr double LargeTextContrast = 3.0;

// The figure a text in this font must meet.
double requiredContrast(const QFont &font);

double contrastRatio(const QColor &a, const QColor &b);

// The wanted colour when it meets the figure on the background; otherwise the
// nearest colour of the same hue, lighter on a dark background and darker on
// a light one, that does.
QColor legibleOn(const QColor &wanted, const QColor &background, double minimum);

// Gives a label on a transparent background the wanted colour, or its legible
// neighbour on what the window paints behind it, and remembers the wanted one:
// the label is coloured again whenever it shows, is enabled or disabled, or
// its window is activated or deactivated.
void setTextColour(QWidget *label, const QColor &wanted, double minimum);
// Applies the remembered colour again, against the label's current
// background; a label without one keeps its own text colour as the wanted one.
void refreshTextColour(QWidget *label, double minimum);

// The red background of a refused edit, with a text colour that reads on it.
QPalette refusedEditPalette(QPalette palette);

// The palette with its selection and its placeholder text moved, where they
// need it, to read at body size: a desktop's selection colours need not, and
// Qt draws a placeholder at half the text's strength (4:1 on white).
QPalette legibleSelectionAndPlaceholder(QPalette palette);

// What a translucent colour shows as over an opaque one.
QColor drawnOver(const QColor &colour, const QColor &background);

} // namespace LegibleColours

// Calls back when the desktop's palette changes while the program runs (a
// switch between light and dark themes). A window with a palette of its own
// hears of that only from the application.
class ApplicationPaletteWatch : public QObject
{
    Q_OBJECT

public:
    ApplicationPaletteWatch(std::function<void()> changed, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const std::function<void()> changed;
};
