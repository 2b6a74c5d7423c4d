#include "commandline.h"
#include "fuzzarguments.h"
#include "fuzzcheck.h"

#include <QSet>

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

// What an argument can give as an ID or a hex payload: its first comma-separated field, whether the
// option's value follows it or an equals sign; in lower case.
QSet<QString> valuesOf(const QStringList &arguments)
{
    QSet<QString> values;
    for (const QString &argument : arguments) {
        values.insert(argument.section(u',', 0, 0).toLower());
        values.insert(argument.section(u'=', 1).section(u',', 0, 0).toLower());
    }
    return values;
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
    FUZZ_CHECK(!commandLine.listenAddress.isNull());
    const QSet<QString> values = valuesOf(arguments);
    for (const SimulatedDevice &device : commandLine.settings.devices) {
        FUZZ_CHECK(!device.id.isEmpty() && values.contains(QString::fromUtf8(device.id).toLower()));
        for (const QHostAddress &address : device.webAddresses)
            FUZZ_CHECK(!address.isNull());
    }
    for (const QByteArray &reply : commandLine.settings.rawReplies)
        FUZZ_CHECK(values.contains(QString::fromLatin1(reply.toHex())));
    return 0;
}
