#include "benchwindow.h"

#include "applicationshell.h"

#include "metrics.h"

#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {
constexpr int PollMs = 2;
}

bool runEventLoopUntil(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(PollMs);
    // The loop is the context object, so a shot still pending when the loop is destroyed is
    // dropped.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // Asked once more, so that a condition met just as the time ran out still counts as success.
    return done();
}

EventStamp::EventStamp(QObject *watched, QEvent::Type type, std::function<bool()> condition)
    : watched(watched)
    , type(type)
    , condition(std::move(condition))
{
    watched->installEventFilter(this);
}

bool EventStamp::eventFilter(QObject *object, QEvent *event)
{
    // The !stamp test keeps the first match; later events of the same type leave it unchanged.
    if (object == watched && event->type() == type && !stamp && condition())
        stamp = BenchClock::now();
    return QObject::eventFilter(object, event);
}

BenchWindow::BenchWindow(const DeviceNetwork &network)
    : window(std::make_unique<TMain_Dlg>(network, ProgramSearchTimings, ProgramDeviceTimings,
                                         [](const QUrl &) { return false; }))
    , list(window->findChild<QListWidget *>(QStringLiteral("Devices_LV")))
    , pages(window->findChild<QTabWidget *>(QStringLiteral("PageControl1")))
    , pollTimer(window->findChild<QTimer *>(QStringLiteral("PollTimer1")))
{
    if (!list || !pages || !pollTimer)
        throw BenchFailure(QStringLiteral("the window has no Devices_LV, PageControl1 or PollTimer1"));
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list,
                     [this](const QModelIndex &, int first, int last) {
                         listedAt.insert(listedAt.end(), std::size_t(last - first + 1), BenchClock::now());
                     });
}

BenchWindow::~BenchWindow() = default;

BenchClock::time_point BenchWindow::show()
{
    const EventStamp shown(window.get(), QEvent::Show);
    window->show();
    // show() delivers the show event before it returns, so the stamp is there without running the
    // event loop.
    if (!shown.at())
        throw BenchFailure(QStringLiteral("the window got no show event"));
    return *shown.at();
}

BenchClock::time_point BenchWindow::waitForListed(int count, int timeoutMs)
{
    if (!runEventLoopUntil([&] { return list->count() >= count; }, timeoutMs))
        throw BenchFailure(
            QStringLiteral("%1 of %2 devices listed after %3 ms").arg(list->count()).arg(count).arg(timeoutMs));
    // count must be at least 1, since count - 1 is the index. If more devices are listed by now,
    // this is still the time of the one asked for.
    return listedAt.at(std::size_t(count - 1));
}

double BenchWindow::timeSelection(int row, int timeoutMs)
{
    // The condition passes over a change to disabled, so only the enabling is stamped.
    const EventStamp handlerEnd(pages, QEvent::EnabledChange, [this] { return pages->isEnabled(); });
    const QPoint where = list->visualItemRect(list->item(row)).center();
    const BenchClock::time_point clicked = BenchClock::now();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, where);
    // The click is delivered synchronously. If the handler has already finished, the stamp is set
    // and this returns without starting a loop.
    if (!runEventLoopUntil([&] { return handlerEnd.at().has_value(); }, timeoutMs))
        throw BenchFailure(QStringLiteral("the selection did not end within %1 ms").arg(timeoutMs));
    return millisecondsBetween(clicked, *handlerEnd.at());
}

void BenchWindow::stopPollTimer()
{
    pollTimer->stop();
}

void BenchWindow::tick()
{
    // timeout is a private signal that other classes cannot emit, so it is invoked by name. The
    // direct connection makes the call happen before tick() returns.
    QMetaObject::invokeMethod(pollTimer, "timeout", Qt::DirectConnection);
}

int BenchWindow::listedCount() const
{
    return list->count();
}

void BenchWindow::clickEmptySpace()
{
    // Two pixels in from the left and bottom edges; the entries must not reach that corner.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(2, list->viewport()->height() - 2));
    if (!runEventLoopUntil([this] { return !pages->isEnabled(); }, 5000))
        throw BenchFailure(QStringLiteral("a click on empty space left the details view enabled"));
}

double BenchWindow::timeWindowRepaint()
{
    const BenchClock::time_point started = BenchClock::now();
    window->repaint();
    return millisecondsBetween(started, BenchClock::now());
}

double BenchWindow::timeListRepaint()
{
    const BenchClock::time_point started = BenchClock::now();
    // Lays out at once instead of leaving it to a later event, so that the layout falls within the
    // measured time.
    list->doItemsLayout();
    list->viewport()->repaint();
    return millisecondsBetween(started, BenchClock::now());
}

QString BenchWindow::labelText(const char *name) const
{
    const auto *label = window->findChild<QLabel *>(QString::fromLatin1(name));
    // An unknown name gives an empty string, the same as a label without text.
    return label ? label->text() : QString();
}
