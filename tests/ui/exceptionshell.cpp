// Runs the window shell on loopback and throws from a handler, so that a test
// can watch how the process ends. Argument: "cancel" answers the report box
// with Cancel; "nested" throws again while the box is open.
#include "applicationshell.h"
#include "exceptionreport.h"
#include "loopbacklinks.h"
#include "shortdevicetimings.h"
#include "shortsearchtimings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <stdexcept>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The shell keeps the window's place in the user's settings: these runs leave the user's alone.
    QStandardPaths::setTestModeEnabled(true);
    const bool nested = argc > 1 && QByteArray(argv[1]) == "nested";

    QTimer::singleShot(0, &app, [] { ExceptionReport::run([] { throw std::runtime_error("first failure"); }); });
    // Never due if the program ends when it should.
    QTimer::singleShot(5000, &app, [] { std::puts("went on"); });
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, &app, [nested] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        std::puts("box shown");
        std::fflush(stdout);
        if (nested)
            ExceptionReport::run([] { throw std::runtime_error("second failure"); });
        else
            box->button(QMessageBox::Cancel)->click();
    });
    answer.start(50);

    // Port 9 on loopback: nobody answers the search.
    const int status = runMainWindow(DeviceNetwork{loopbackLinkSource(9)}, ShortSearchTimings, ShortDeviceTimings);
    std::puts("window torn down");
    return status;
}
