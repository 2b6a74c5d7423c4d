#include "commandline.h"
#include "fuzzarguments.h"
#include "fuzzcheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// The input is korvel-sim's arguments. Help ends the process, so an argument that could ask for it
// is left out. What the simulator takes must come from the arguments and be something it can serve.
namespace {

bool asksForHelp(const QString &argument)
{
    // Qt takes --h and --? as well as --help, and -h or -? among compacted short options.
    if (argument.startsWith(QStringLiteral("--"))) {
        const QString name = argument.mid(2).section(u'=', 0, 0);
        return name == u"h" || name == u"?" || name.startsWith(QStringLiteral("help"));
    }
    return argument.startsWith(u'-') && (argument.contains(u'h') || argument.contains(u'?'));
}

bool inAnArgument(const QStringList &arguments, const QString &text)
{
    return std::any_of(arguments.cbegin(), arguments.cend(),
                       [&](const QString &argument) { return argument.contains(text, Qt::CaseInsensitive); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QStringList arguments = argumentsOf(bytesOf(data, size));
    arguments.removeIf(asksForHelp);
    const auto read = readCommandLine(QStringList{QStringLiteral("korvel-sim")} + arguments);
    if (const QString *reason = std::get_if<QString>(&read)) {
        FUZZ_CHECK(!reason->isEmpty());
        return 0;
    }
    const SimulatorCommandLine &commandLine = std::get<SimulatorCommandLine>(read);
    FUZZ_CHECK(!commandLine.listenAddress.isNull() && inAnArgument(arguments, QStringLiteral("--listen")));
    for (const SimulatedDevice &device : commandLine.settings.devices) {
        FUZZ_CHECK(!device.id.isEmpty() && inAnArgument(arguments, QString::fromUtf8(device.id)));
        for (const QHostAddress &address : device.webAddresses)
            FUZZ_CHECK(!address.isNull());
    }
    for (const QByteArray &reply : commandLine.settings.rawReplies)
        FUZZ_CHECK(inAnArgument(arguments, QString::fromLatin1(reply.toHex())));
    return 0;
}
