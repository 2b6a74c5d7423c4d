// The program's start-up as main() runs it, aimed at a loopback device whose
// port is the only argument. Reports as the bare window does (firstexposure.h).
#include "applicationidentity.h"
#include "applicationshell.h"
#include "firstexposure.h"
#include "loopbacklinks.h"
#include "pngresource.h"

#include <QApplication>
#include <QIcon>
#include <QStandardPaths>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The shell keeps the window's place in the user's settings: these runs leave the user's alone.
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setApplicationName(ApplicationIdentity::WindowProgram);
    QApplication::setApplicationVersion(ApplicationIdentity::Version);
    QApplication::setWindowIcon(applicationIcon());

    bool ok = false;
    const quint16 devicePort = QCoreApplication::arguments().value(1).toUShort(&ok);
    if (!ok || devicePort == 0) {
        std::fprintf(stderr, "usage: %s DEVICE_PORT (a UDP port on 127.0.0.1)\n", argv[0]);
        return 2;
    }
    const FirstExposure exposure;
    return printPeakMemory(
        runMainWindow(DeviceNetwork{loopbackLinkSource(devicePort)}, ProgramSearchTimings, ProgramDeviceTimings));
}
