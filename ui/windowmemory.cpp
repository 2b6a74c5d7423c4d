/*
 * Saves the window's geometry, splitter state, frame widths and chosen link through QSettings and
 * brings them back. restore() lets Qt apply the saved geometry first and then has keepOnScreen()
 * correct it against the screens of this run, with fitted() doing the arithmetic. The frame widths
 * that remember() saves are what this correction works with while the window is not yet visible.
 */
#include "windowmemory.h"

#include "applicationidentity.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {

const QString GeometryKey = QStringLiteral("window/geometry");
const QString SplitterKey = QStringLiteral("window/splitter");
const QString FrameKey = QStringLiteral("window/frame");
const QString ChosenLinkKey = QStringLiteral("window/link");

QSettings windowSettings()
{
    return QSettings(ApplicationIdentity::Organisation, ApplicationIdentity::WindowProgram);
}

qint64 overlap(const QRect &a, const QRect &b)
{
    // The product is taken in 64 bits, since two int sides can overflow an int. Rectangles that do
    // not meet count as 0.
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

QMargins frameEdgesOf(const QWidget &window)
{
    const QRect inside = window.geometry();
    const QRect frame = window.frameGeometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
            frame.bottom() - inside.bottom()};
}

// The screens may have changed between runs (another monitor, another resolution): what Qt restores may
// then stand where no screen shows it. Before the window is shown its frame is not known yet: it is taken
// to be as wide as when the window was left.
void keepOnScreen(QWidget &window, const QMargins &frameEdges)
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    const QMargins edges = window.isVisible() ? frameEdgesOf(window) : frameEdges;
    // The fit is worked out for the frame, so that the title bar stays on the screen too;
    // setGeometry() takes the inside, so the same edges come off again.
    const QRect frame = window.geometry().marginsAdded(edges);
    const QRect fit = WindowMemory::fitted(frame, areas);
    if (fit != frame)
        window.setGeometry(fit.marginsRemoved(edges));
}

} // namespace

namespace WindowMemory {

bool restore(QWidget &window, QSplitter &splitter)
{
    const QSettings settings = windowSettings();
    const QByteArray geometry = settings.value(GeometryKey).toByteArray();
    // Without a usable geometry nothing at all is applied, the splitter state included.
    if (geometry.isEmpty() || !window.restoreGeometry(geometry))
        return false;
    splitter.restoreState(settings.value(SplitterKey).toByteArray());
    // Has to follow restoreGeometry(), whose result it corrects. If no frame widths were saved,
    // the margins are all 0.
    keepOnScreen(window, settings.value(FrameKey).value<QMargins>());
    return true;
}

void remember(const QWidget &window, const QSplitter &splitter)
{
    QSettings settings = windowSettings();
    settings.setValue(GeometryKey, window.saveGeometry());
    settings.setValue(SplitterKey, splitter.saveState());
    settings.setValue(FrameKey, QVariant::fromValue(frameEdgesOf(window)));
}

void forget()
{
    QSettings settings = windowSettings();
    settings.remove(GeometryKey);
    settings.remove(SplitterKey);
    settings.remove(FrameKey);
    settings.remove(ChosenLinkKey);
}

QString chosenLink()
{
    return windowSettings().value(ChosenLinkKey).toString();
}

void rememberChosenLink(const QString &name)
{
    QSettings settings = windowSettings();
    // An empty name removes the key, so chosenLink() then returns an empty string, its answer for
    // no choice.
    if (name.isEmpty())
        settings.remove(ChosenLinkKey);
    else
        settings.setValue(ChosenLinkKey, name);
}

QRect fitted(const QRect &frame, const QList<QRect> &availableAreas)
{
    if (availableAreas.isEmpty())
        return frame;
    const auto most = std::max_element(
        availableAreas.cbegin(), availableAreas.cend(),
        [&](const QRect &a, const QRect &b) { return overlap(frame, a) < overlap(frame, b); });
    const QRect area = overlap(frame, *most) > 0 ? *most : availableAreas.constFirst();
    // The size is cut before the place is clamped: a frame wider or higher than the area would
    // give std::clamp a lower bound above its upper one, which is undefined. With an area from 0
    // to 1919 and a frame 800 wide, left may be at most 1919 - 800 + 1 = 1120, so 1500 becomes
    // 1120.
    QRect fit(frame.topLeft(), frame.size().boundedTo(area.size()));
    fit.moveLeft(std::clamp(fit.left(), area.left(), area.right() - fit.width() + 1));
    fit.moveTop(std::clamp(fit.top(), area.top(), area.bottom() - fit.height() + 1));
    return fit;
}

} // namespace WindowMemory
