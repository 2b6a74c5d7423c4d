/*
 * Maps the name given to --scenario to the function that measures it, and declares the options
 * those functions read. The orchestrator passes the same names and options on its workers' command
 * lines, so a rename has to be made on both sides.
 */
#include "scenarios.h"

const std::map<QString, Scenario> &scenarios()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::map<QString, Scenario> all{
        {QStringLiteral("startup"), measureStartup},
        {QStringLiteral("startup-netns"), measureStartupInNamespace},
        {QStringLiteral("selection"), measureSelection},
        {QStringLiteral("list-scaling"), measureListScaling},
        {QStringLiteral("hostile-sizes"), measureHostileSizes},
        {QStringLiteral("idle"), measureIdle},
        {QStringLiteral("capacity"), measureCapacity},
        {QStringLiteral("ctl-waits"), measureCtlWaits},
    };
    return all;
}

void addScenarioOptions(QCommandLineParser &parser)
{
    // The last string of an entry is its default, which parser.value() returns when the option is
    // left out.
    parser.addOptions({
        {QStringLiteral("scenario"), QStringLiteral("Run one measurement and print its figures as JSON."),
         QStringLiteral("name")},
        {QStringLiteral("device"),
         QStringLiteral("selection: answering (IPv6 reply and web ports at once) or unanswering (web ports "
                        "never answer); in a private network namespace only."),
         QStringLiteral("kind"), QStringLiteral("answering")},
        {QStringLiteral("ipv6-addresses"), QStringLiteral("selection: how many IPv6 addresses the device reports."),
         QStringLiteral("n"), QStringLiteral("1")},
        {QStringLiteral("seconds"), QStringLiteral("idle: how long the window idles."), QStringLiteral("s"),
         QStringLiteral("60")},
        {QStringLiteral("replies"), QStringLiteral("capacity: how many replies arrive at once."), QStringLiteral("n"),
         QStringLiteral("100")},
    });
}

int optionNumber(const QCommandLineParser &parser, const QString &name)
{
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    // toInt() clears ok for empty text, for "1e3" and for numbers too large for an int. Zero
    // passes, so callers must cope with it.
    if (!ok || value < 0)
        throw BenchFailure(QStringLiteral("--%1 needs a number, not \"%2\"").arg(name, parser.value(name)));
    return value;
}
