#include "applicationidentity.h"
#include "applicationshell.h"
#include "commandline.h"
#include "displayrequirement.h"
#include "pngresource.h"
#include "windowlanguage.h"
#include "workstationlinks.h"

#include <QApplication>
#include <QIcon>

#include <optional>

int main(int argc, char *argv[])
{
    if (const std::optional<int> status = handleCommandLine(argc, argv))
        return *status;

    std::optional<DisplayRequirement> displayRequirement(std::in_place);
    QApplication app(argc, argv);
    displayRequirement.reset();

    QApplication::setApplicationName(ApplicationIdentity::WindowProgram);
    QApplication::setApplicationVersion(ApplicationIdentity::Version);
    QApplication::setDesktopFileName(ApplicationIdentity::ApplicationId);
    QApplication::setWindowIcon(applicationIcon());
    const WindowLanguage language(QLocale::system());
    return runMainWindow(DeviceNetwork{&workstationLinks}, ProgramSearchTimings, ProgramDeviceTimings);
}
