#include "commandline.h"
#include "fuzzarguments.h"
#include "fuzzcheck.h"

#include <cstddef>
#include <cstdint>

// The input is korvel-admin's arguments. The window, which broadcasts at once, opens only when there
// is none: every other command line ends the program with its help, its version or a refusal.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QStringList arguments = argumentsOf(bytesOf(data, size));
    const std::optional<CommandLineExit> exit = exitBeforeWindow(QStringList{QStringLiteral("korvel-admin")}
                                                                 + arguments);

    const bool noArgument = arguments.isEmpty() || arguments == QStringList{QStringLiteral("--")};
    FUZZ_CHECK(exit.has_value() != noArgument);
    if (!exit)
        return 0;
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
