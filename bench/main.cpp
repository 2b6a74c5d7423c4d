// korvel-bench: without --scenario it runs every benchmark and prints the
// table; with --scenario it is one run of one measurement (see --help).
#include "orchestrator.h"
#include "scenarios.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QJsonDocument>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Looks for the option by hand, because the answer decides which application object main() makes,
// and the parser is run only after that. Both spellings count: "--scenario x" through the exact
// match, "--scenario=x" through its first 11 characters. "--scenarios" matches neither.
bool runsOneScenario(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--scenario") == 0 || std::strncmp(argv[i], "--scenario=", 11) == 0)
            return true;
    }
    return false;
}

void print(const QJsonObject &object)
{
    // Compact JSON keeps the result on one line, and the flush passes it on at once even when
    // stdout is a pipe.
    std::printf("%s\n", QJsonDocument(object).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

int runScenario(const QCommandLineParser &parser)
{
    const QString name = parser.value(QStringLiteral("scenario"));
    const auto scenario = scenarios().find(name);
    try {
        // Thrown inside the try block so that an unknown name is reported like a failed
        // measurement: the name "foo" prints {"error":"unknown scenario foo"} and gives status 1.
        if (scenario == scenarios().end())
            throw BenchFailure(QStringLiteral("unknown scenario %1").arg(name));
        Metrics metrics;
        scenario->second(metrics, parser);
        // Reached only when the scenario has returned, so a run that throws prints its error and
        // no partial figures.
        print(metrics.json());
        return 0;
    } catch (const std::exception &failure) {
        print({{"error", QString::fromStdString(failure.what())}});
        return 1;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Headless unless told otherwise; the window never needs a display here.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool oneScenario = runsOneScenario(argc, argv);
    // A scenario may create widgets, which need a QApplication; the run over all benchmarks gets
    // by with the core object. The platform variable has to be set before this, as the
    // QApplication constructor reads it.
    const std::unique_ptr<QCoreApplication> app = oneScenario ? std::make_unique<QApplication>(argc, argv)
                                                              : std::make_unique<QCoreApplication>(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Benchmarks of Korvel Administrator on loopback. Without --scenario, runs every measurement several "
        "times, each run in a fresh process, and prints the medians."));
    parser.addHelpOption();
    addScenarioOptions(parser);
    parser.addOptions({
        {QStringLiteral("startup-runs"), QStringLiteral("Start-up runs, each the bare window and then korvel-admin."),
         QStringLiteral("n"), QStringLiteral("20")},
        {QStringLiteral("runs"), QStringLiteral("Runs per quick measurement."), QStringLiteral("n"),
         QStringLiteral("5")},
        {QStringLiteral("slow-runs"), QStringLiteral("Runs per slow measurement (idle, lists, hanging web ports)."),
         QStringLiteral("n"), QStringLiteral("3")},
        {QStringLiteral("idle-seconds"), QStringLiteral("How long the idle measurement lasts."), QStringLiteral("s"),
         QStringLiteral("60")},
        {QStringLiteral("quick"), QStringLiteral("5 start-up runs, one run of everything else, 5 s idle.")},
        {QStringLiteral("output"), QStringLiteral("Also write the figures as JSON to this file."),
         QStringLiteral("file")},
    });
    // Deals with --help and unknown options itself by ending the program, so the code below sees
    // only options that were declared.
    parser.process(*app);

    if (oneScenario)
        return runScenario(parser);

    OrchestratorOptions options;
    try {
        // Run counts below 1 are raised to 1, so 0 or -3 still gives one run. The idle time
        // further down is passed on as given.
        options.startupRuns = std::max(1, optionNumber(parser, QStringLiteral("startup-runs")));
        options.runs = std::max(1, optionNumber(parser, QStringLiteral("runs")));
        options.slowRuns = std::max(1, optionNumber(parser, QStringLiteral("slow-runs")));
        options.idleSeconds = optionNumber(parser, QStringLiteral("idle-seconds"));
    } catch (const BenchFailure &failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        // Status 2 sets a bad option value apart from a failed scenario, which ends with 1.
        return 2;
    }
    options.quick = parser.isSet(QStringLiteral("quick"));
    // The option has no default, so this is empty when it is not given.
    options.output = parser.value(QStringLiteral("output"));
    return runAllBenchmarks(options);
}
