/*
 * Shows the main window centred on its screen's available area and runs the event loop, whose exit
 * code it returns.
 */
#include "applicationshell.h"

#include "exceptionreport.h"

#include <QApplication>
#include <QScreen>

int runMainWindow(DeviceNetwork network)
{
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, &ExceptionReport::applicationEnding);

    TMain_Dlg Main_Dlg(std::move(network));
    if (const QScreen *screen = Main_Dlg.screen())
        Main_Dlg.move(screen->availableGeometry().center() - Main_Dlg.rect().center());
    Main_Dlg.show();
    return QApplication::exec();
}
