#pragma once

#include "benchclock.h"
#include "main_dlg.h"

#include <QEvent>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QListWidget;
class QTabWidget;
class QTimer;

// Runs the event loop until done() holds or timeoutMs pass; false on time-out.
bool runEventLoopUntil(const std::function<bool()> &done, int timeoutMs);

// Remembers when an object first received an event of one type for which
// the condition holds. The filter sees the event before the object does.
class EventStamp : public QObject
{
public:
    EventStamp(
        QObject *watched, QEvent::Type type, std::function<bool()> condition = [] { return true; });
    Q_DISABLE_COPY_MOVE(EventStamp)

    std::optional<BenchClock::time_point> at() const { return stamp; }

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    QObject *const watched;
    const QEvent::Type type;
    const std::function<bool()> condition;
    std::optional<BenchClock::time_point> stamp;
};

// The main window aimed at loopback, with the moments the benchmarks time.
class BenchWindow
{
public:
    explicit BenchWindow(const DeviceNetwork &network);
    ~BenchWindow();
    Q_DISABLE_COPY_MOVE(BenchWindow)

    // Shows the window, whose search sends the DiscoveryRequest inside the
    // show event; returns when that event arrived.
    BenchClock::time_point show();

    // Runs the event loop until count devices are listed; returns when the
    // last of them appeared.
    BenchClock::time_point waitForListed(int count, int timeoutMs);

    // Milliseconds from a click on the device in row to the end of the click
    // handler, which enables the details view as its last step.
    double timeSelection(int row, int timeoutMs);

    // The benchmark runs the poll ticks itself, back to back.
    void stopPollTimer();
    void tick();
    int listedCount() const;

    // A click below the entries, which clears the selection and disables the
    // details view, so that the next selection can be timed again.
    void clickEmptySpace();

    // Milliseconds to paint the whole window once, as after a click.
    double timeWindowRepaint();

    // Milliseconds to lay out and paint the device list once, as every new
    // device and every exposure of the list makes it do.
    double timeListRepaint();

    QString labelText(const char *name) const;

private:
    std::unique_ptr<TMain_Dlg> window;
    QListWidget *list;
    QTabWidget *pages;
    QTimer *pollTimer;
    std::vector<BenchClock::time_point> listedAt;
};
