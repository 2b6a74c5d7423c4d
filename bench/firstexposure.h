#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

// For the start-up probes: prints "shown <monotonic ns>" when the first window
// is exposed and quits once it is painted; printPeakMemory() then gives the
// peak resident memory and the threads running at that point.
class FirstExposure : public QObject
{
public:
    FirstExposure() { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        const auto *window = qobject_cast<QWindow *>(object);
        if (!reported && event->type() == QEvent::Expose && window && window->isExposed()) {
            reported = true;
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("shown %lld\n", static_cast<long long>(std::chrono::nanoseconds(now).count()));
            std::fflush(stdout);
            // The expose event paints the window after this filter: quit once it has.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(object, event);
    }

private:
    bool reported = false;
};

inline int printPeakMemory(int status)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const QDir tasks(QStringLiteral("/proc/self/task"));
    const qsizetype threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    std::printf("peak_rss_kb %ld %lld\n", usage.ru_maxrss, static_cast<long long>(threads));
    return status;
}
