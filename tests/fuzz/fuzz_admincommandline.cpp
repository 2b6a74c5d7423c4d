#include "commandline.h"
#include "fuzzarguments.h"
#include "fuzzcheck.h"

#include <cstddef>
#include <cstdint>

// The input is korvel-admin's arguments. The window, which broadcasts at once, opens only for none, or
// for options (Qt's own and --reset-window) with their values: every other command line ends the program
// with its help, its version or a refusal.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QStringList arguments = argumentsOf(bytesOf(data, size));
    const std::variant<CommandLineExit, WindowStart> read = readCommandLine(QStringList{QStringLiteral("korvel-admin")}
                                                                            + arguments);
    const CommandLineExit *exit = std::get_if<CommandLineExit>(&read);

    const bool noArgument = arguments.isEmpty() || arguments == QStringList{QStringLiteral("--")};
    if (noArgument)
        FUZZ_CHECK(!exit);
    if (!exit) {
        // A word that is no option opens the window only as the value of the option before it.
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            if (!arguments[i].startsWith(QLatin1Char('-')))
                FUZZ_CHECK(i > 0 && arguments[i - 1].startsWith(QLatin1Char('-')));
        }
        return 0;
    }
    if (exit->status == 0) {
        FUZZ_CHECK(!exit->standardOutput.isEmpty() && exit->standardError.isEmpty());
        FUZZ_CHECK(exit->standardOutput.startsWith(QStringLiteral("korvel-admin "))
                   || exit->standardOutput.startsWith(QStringLiteral("Usage: korvel-admin ")));
    } else {
        FUZZ_CHECK(exit->status == 2);
        FUZZ_CHECK(exit->standardOutput.isEmpty());
        FUZZ_CHECK(exit->standardError.startsWith(QStringLiteral("korvel-admin: "))
                   && exit->standardError.endsWith(QStringLiteral(" --help' for more information.\n")));
    }
    return 0;
}
