#include "windowmemory.h"

#include "applicationidentity.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QWidget>

#include <algorithm>

namespace {

const QString GeometryKey = QStringLiteral("window/geometry");
const QString SplitterKey = QStringLiteral("window/splitter");

QSettings windowSettings()
{
    return QSettings(ApplicationIdentity::Organisation, ApplicationIdentity::WindowProgram);
}

qint64 overlap(const QRect &a, const QRect &b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

// The screens' geometry may change between runs (another monitor, another resolution): what Qt
// restores may then stand where no screen shows it.
void keepOnScreen(QWidget &window)
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    const QRect fit = WindowMemory::fitted(frame, areas);
    if (fit == frame)
        return;
    // The frame's edges are the window manager's; the widget's own size is what can be set.
    const QSize edges = frame.size() - window.size();
    window.resize(fit.size() - edges);
    window.move(fit.topLeft());
}

} // namespace

namespace WindowMemory {

bool restore(QWidget &window, QSplitter &splitter)
{
    const QSettings settings = windowSettings();
    const QByteArray geometry = settings.value(GeometryKey).toByteArray();
    if (geometry.isEmpty() || !window.restoreGeometry(geometry))
        return false;
    splitter.restoreState(settings.value(SplitterKey).toByteArray());
    keepOnScreen(window);
    return true;
}

void remember(const QWidget &window, const QSplitter &splitter)
{
    QSettings settings = windowSettings();
    settings.setValue(GeometryKey, window.saveGeometry());
    settings.setValue(SplitterKey, splitter.saveState());
}

void forget()
{
    QSettings settings = windowSettings();
    settings.remove(GeometryKey);
    settings.remove(SplitterKey);
}

QRect fitted(const QRect &frame, const QList<QRect> &availableAreas)
{
    if (availableAreas.isEmpty())
        return frame;
    const auto most = std::max_element(
        availableAreas.cbegin(), availableAreas.cend(),
        [&](const QRect &a, const QRect &b) { return overlap(frame, a) < overlap(frame, b); });
    const QRect area = overlap(frame, *most) > 0 ? *most : availableAreas.constFirst();
    QRect fit(frame.topLeft(), frame.size().boundedTo(area.size()));
    fit.moveLeft(std::clamp(fit.left(), area.left(), area.right() - fit.width() + 1));
    fit.moveTop(std::clamp(fit.top(), area.top(), area.bottom() - fit.height() + 1));
    return fit;
}

} // namespace WindowMemory
