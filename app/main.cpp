#include "applicationidentity.h"
#include "applicationshell.h"
#include "changejournal.h"
#include "commandline.h"
#include "displayrequirement.h"
#include "pngresource.h"
#include "windowlanguage.h"
#include "windowmemory.h"
#include "workstationlinks.h"

#include <QApplication>
#include <QIcon>

#include <optional>
#include <variant>

int main(int argc, char *argv[])
{
    const std::variant<int, WindowStart> start = handleCommandLine(argc, argv);
    if (const int *status = std::get_if<int>(&start))
        return *status;

    std::optional<DisplayRequirement> displayRequirement(std::in_place);
    QApplication app(argc, argv);
    displayRequirement.reset();

    QApplication::setApplicationName(ApplicationIdentity::WindowProgram);
    QApplication::setApplicationVersion(ApplicationIdentity::Version);
    QApplication::setDesktopFileName(ApplicationIdentity::ApplicationId);
    QApplication::setWindowIcon(applicationIcon());
    const WindowLanguage language(QLocale::system());
    if (std::get<WindowStart>(start).resetWindow)
        WindowMemory::forget();
    DeviceNetwork network{&workstationLinks};
    network.journal = userChangeJournalPath();
    return runMainWindow(std::move(network), ProgramSearchTimings, ProgramDeviceTimings);
}
