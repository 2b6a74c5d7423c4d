#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThreadPool>
#include <QWidget>
#include <QWindow>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

// For the start-up probes: prints "exposed <monotonic ns>" when the first
// window is exposed, before anything of it is painted, and "pixels <ns>" once
// its first paint is on the display, then quits. printPeakMemory() then gives
// the peak resident memory and the threads running at that point.
//
// Qt paints every widget of a window and flushes its backing store to the
// display within one dispatch (the expose, or the update request after it),
// so the first turn of the event loop after the first paint event starts with
// the flush done. There the probe reads the window's centre pixel back from
// the screen: on X11 a round trip that returns only once the server has
// drawn what was flushed before it. Off-screen it is the backing store's own.
class FirstExposure : public QObject
{
public:
    FirstExposure()
    {
        // korvel-admin paints on one thread (runMainWindow): so do the
        // reference windows, or Qt's raster engine starts up to one thread
        // per core for their first fill and the clock counts those starts.
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (!exposed && event->type() == QEvent::Expose) {
            const auto *window = qobject_cast<QWindow *>(object);
            if (window && window->isExposed()) {
                exposed = true;
                report("exposed");
            }
        } else if (!painted && event->type() == QEvent::Paint && object->isWidgetType()) {
            QWidget *window = static_cast<QWidget *>(object)->window();
            if (window->windowHandle() && window->windowHandle()->isExposed()) {
                painted = true;
                QMetaObject::invokeMethod(
                    this, [this, window] { readBackPixels(*window); }, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(object, event);
    }

private:
    static void report(const char *what)
    {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("%s %lld\n", what, static_cast<long long>(std::chrono::nanoseconds(now).count()));
        std::fflush(stdout);
    }

    void readBackPixels(QWidget &window)
    {
        const QPoint centre = window.rect().center();
        const QImage onScreen =
            window.windowHandle()->screen()->grabWindow(window.winId(), centre.x(), centre.y(), 1, 1).toImage();
        report("pixels");
        // Past the clock: the pixel read back must be the window's own, as it
        // paints it, not what the display held before.
        const QRgb painted = window.grab(QRect(centre, QSize(1, 1))).toImage().pixel(0, 0);
        if (onScreen.isNull() || qRed(onScreen.pixel(0, 0)) != qRed(painted)
            || qGreen(onScreen.pixel(0, 0)) != qGreen(painted) || qBlue(onScreen.pixel(0, 0)) != qBlue(painted)) {
            std::printf("pixel_mismatch %08x %08x\n", onScreen.isNull() ? 0u : onScreen.pixel(0, 0), painted);
            QCoreApplication::exit(1);
            return;
        }
        QCoreApplication::quit();
    }

    bool exposed = false;
    bool painted = false;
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
