// The program's start-up as main() runs it, aimed at a loopback device whose
// port is the only argument. Prints "shown <monotonic ns>" when the window is
// first exposed and ends there.
#include "applicationshell.h"
#include "loopbacklinks.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdio>

namespace {

class FirstExposure : public QObject
{
protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        const auto *window = qobject_cast<QWindow *>(object);
        if (!reported && event->type() == QEvent::Expose && window && window->isExposed()) {
            reported = true;
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("shown %lld\n", static_cast<long long>(std::chrono::nanoseconds(now).count()));
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(object, event);
    }

private:
    bool reported = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvel-admin"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.8"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/korvel-admin.png")));

    const QStringList arguments = QCoreApplication::arguments();
    bool ok = false;
    const quint16 devicePort = arguments.value(1).toUShort(&ok);
    if (!ok || devicePort == 0) {
        std::fprintf(stderr, "usage: %s DEVICE_PORT (a UDP port on 127.0.0.1)\n", argv[0]);
        return 2;
    }

    FirstExposure exposure;
    app.installEventFilter(&exposure);
    return runMainWindow(DeviceNetwork{loopbackLinks(devicePort)});
}
