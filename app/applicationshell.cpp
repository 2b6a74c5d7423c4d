#include "applicationshell.h"

#include "exceptionreport.h"

#include <QApplication>
#include <QScreen>
#include <QThreadPool>

int runMainWindow(DeviceNetwork network, SearchTimings timings, DeviceTimings deviceTimings)
{
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, &ExceptionReport::applicationEnding);

    // Qt's raster engine spreads the fill of every long line over the global
    // pool, up to one thread per core: the first paint would start seven for
    // the frame lines alone. The window paints nothing that needs more.
    QThreadPool::globalInstance()->setMaxThreadCount(1);

    TMain_Dlg Main_Dlg(std::move(network), timings, deviceTimings);
    const QScreen *screen = Main_Dlg.screen();
    if (!Main_Dlg.restorePlacement() && screen)
        Main_Dlg.move(screen->availableGeometry().center() - Main_Dlg.rect().center());
    Main_Dlg.show();
    const int status = QApplication::exec();
    Main_Dlg.rememberPlacement();
    return status;
}
