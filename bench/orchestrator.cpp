/*
 * Starts its own executable again with --scenario arguments, one worker at a time, and turns the
 * JSON object each prints into table rows. measurements() is the plan: commands, run counts, time
 * limits and the figures to read. measureAll() walks it through runOnce() and builds one Row per
 * figure, which ends up with either collected values or a reason for being skipped. printTable()
 * and writeJson() both depend on that either-or, since median() cannot take an empty list.
 * Progress and errors go to stderr, so stdout carries the table alone.
 */
#include "orchestrator.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTextStream>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

// One row of the table and where its number comes from. The metric must match the name that the
// scenario passes to Metrics::set().
struct Figure
{
    QString label;
    QString metric;
    // Printed as it stands, but "x" also selects two decimals in formatted(). Thread counts leave
    // it empty.
    QString unit;
};

// One command, run several times, and the figures read from its output.
struct Measurement
{
    QStringList arguments;
    int runs;
    QList<Figure> figures;
    // Limit for a single run, not for all runs of the measurement together.
    int timeoutMs = 120000;
    // Starts the worker through unshare --net; without root or the needed tools the measurement is
    // skipped.
    bool inPrivateNamespace = false;
};

// A Figure with its results. Once measureAll() returns, skipped is empty exactly when values holds
// at least one number.
struct Row
{
    QString label;
    QString unit;
    QString command;
    // One value for each run that succeeded, in the order of the runs.
    QList<double> values;
    QString skipped;
};

// Needs at least one value: with none, the even branch would index before the start. An odd count
// gives the middle value, an even one the mean of the middle two: 4, 1, 3, 2 sorts to 1, 2, 3, 4
// and gives (2 + 3) / 2 = 2.5.
double median(QList<double> values)
{
    // Sorts the by-value copy, so the caller's list keeps the run order that writeJson() stores.
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QString program()
{
    return QCoreApplication::applicationFilePath();
}

// An unopenable file gives "?", so a missing /proc entry does not stop the report.
QString readFirstLine(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readLine().trimmed()) : QStringLiteral("?");
}

// Why the real program cannot be started here, or nothing when it can.
std::optional<QString> namespaceUnavailable()
{
    if (geteuid() != 0)
        return QStringLiteral("needs root to create a private network namespace (unshare --net)");
    // The worker needs ip as well: measureStartupInNamespace() builds its veth pair with it.
    for (const char *tool : {"unshare", "ip"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QStringLiteral("needs %1 (util-linux, iproute2)").arg(QLatin1String(tool));
    }
    return std::nullopt;
}

// Every row of the table. A new measurement is one more append here and, for
// a scenario of its own, one entry in scenarios().
QList<Measurement> measurements(const OrchestratorOptions &options)
{
    // The quick option overrides the counts in options, even those set by the caller.
    const int startupRuns = options.quick ? 5 : options.startupRuns;
    const int runs = options.quick ? 1 : options.runs;
    const int slowRuns = options.quick ? 1 : options.slowRuns;
    const QString ms = QStringLiteral("ms");
    const QString times = QStringLiteral("x");
    const QString mib = QStringLiteral("MiB");
    const QString bare = QStringLiteral("the bare window");
    QList<Measurement> all;

    // All these figures come from one worker's output, so a ratio is formed within a run and the
    // median is taken of the ratios. With 100, 200, 300 ms against a bare 100, 50, 100 ms the
    // ratios are 1, 4, 3 and the row shows 3, not 200 / 100 = 2.
    all.append({{"--scenario", "startup"},
                startupRuns,
                {{"start-up: exec -> first paint on the display, korvel-admin / " + bare, "pixels_ratio", times},
                 {"start-up: exec -> first paint on the display, korvel-admin", "pixels_ms", ms},
                 {"start-up: exec -> first paint on the display, " + bare, "bare_pixels_ms", ms},
                 {"start-up: the same, one control of each kind / " + bare, "controls_pixels_ratio", times},
                 {"start-up: korvel-admin / one control of each kind", "pixels_ratio_to_controls", times},
                 {"start-up: exec -> first paint on the display, one control of each kind", "controls_pixels_ms", ms},
                 {"start-up: exec -> first paint on the display, korvel-admin / its form with no handlers",
                  "pixels_ratio_to_floor", times},
                 {"start-up: exec -> first paint on the display, the form with no handlers", "floor_pixels_ms", ms},
                 {"start-up: exec -> window exposed (before painting), korvel-admin", "exposed_ms", ms},
                 {"start-up: the same, korvel-admin / one control of each kind", "exposed_ratio_to_controls", times},
                 {"memory: peak resident, korvel-admin / " + bare, "peak_rss_ratio", times},
                 {"memory: peak resident, korvel-admin", "peak_rss_mb", mib},
                 {"memory: peak resident, " + bare, "bare_peak_rss_mb", mib},
                 {"memory: the same, one control of each kind / " + bare, "controls_peak_rss_ratio", times},
                 {"memory: peak resident, korvel-admin / its form with no handlers", "peak_rss_ratio_to_floor", times},
                 {"memory: peak resident, the form with no handlers", "floor_peak_rss_mb", mib},
                 {"threads at the first paint, korvel-admin", "threads", QString()},
                 {"threads at the first paint, " + bare, "bare_threads", QString()}}});
    all.append({{"--scenario", "startup-netns"},
                runs,
                {{"start-up: exec -> DiscoveryRequest, the real korvel-admin", "request_ms", ms}},
                30000,
                true});

    const int idleSeconds = options.quick ? 5 : options.idleSeconds;
    const QString seconds = QString::number(idleSeconds);
    // The limit grows with the idle time, since the worker stays idle for that long before it
    // reports: 60 s allows 60 * 1000 + 30000 = 90000 ms.
    all.append({{"--scenario", "idle", "--seconds", seconds},
                slowRuns,
                {{QStringLiteral("idle: CPU time over %1 s, window open (bare window: 0)").arg(seconds), "cpu_ms", ms},
                 {QStringLiteral("idle: resident memory growth over %1 s").arg(seconds), "rss_growth_mb", mib}},
                idleSeconds * 1000 + 30000});

    all.append({{"--scenario", "selection", "--device", "answering"},
                runs,
                {{"click -> handler end, device answers at once", "selection_ms", ms}},
                30000});
    for (const int addresses : {1, 4, 16}) {
        const QString n = QString::number(addresses);
        all.append({{"--scenario", "selection", "--device", "unanswering", "--ipv6-addresses", n},
                    slowRuns,
                    {{"click -> handler end, IPv4 and " + n + " IPv6 addresses never answer", "selection_ms", ms}},
                    30000});
    }

    all.append({{"--scenario", "ctl-waits"},
                slowRuns,
                {{"korvelctl show, web ports never answer", "show_unanswering_ms", ms},
                 {"korvelctl set, the device never confirms", "set_unconfirmed_ms", ms}},
                30000});

    // The metric names end in the device counts that measureListScaling() loops over, so a change
    // of counts there must be made here too.
    all.append({{"--scenario", "list-scaling"},
                slowRuns,
                {{"listing one device, main thread, at 100 devices", "per_device_ms_100", ms},
                 {"listing one device, at 1,000 / at 100", "per_device_ratio_1000", times},
                 {"listing one device, at 10,000 / at 100", "per_device_ratio_10000", times}}});
    all.append({{"--scenario", "hostile-sizes"},
                runs,
                {{"list layout + paint, one device, 20-byte name", "list_ms", ms},
                 {"list layout + paint, 60 KB name / 20-byte name", "long_name_list_ratio", times},
                 {"click -> first paint, 20-byte name", "click_ms", ms},
                 {"click -> first paint, 60 KB name / 20-byte name", "long_name_click_ratio", times},
                 {"click -> first paint, 60 KB address / short address", "long_address_click_ratio", times}}});

    // The unit carries the total, so a median of 1800 reads "1800 of 2000".
    for (const int replies : {2000, 5000}) {
        const QString n = QString::number(replies);
        const QString of = QStringLiteral("of %1").arg(n);
        all.append(
            {{"--scenario", "capacity", "--replies", n},
             runs,
             {{QStringLiteral("receive queue: %1 replies at once, listed").arg(n), "listed", of},
              {QStringLiteral("receive queue: %1 replies at once, dropped by the kernel").arg(n), "dropped", of}}});
    }
    return all;
}

// Text for the report only; runOnce() passes the arguments as a list. The unshare prefix repeats
// the one there, and the two have to stay alike.
QString commandText(const Measurement &measurement)
{
    QStringList words{QDir::current().relativeFilePath(program())};
    words += measurement.arguments;
    if (measurement.inPrivateNamespace)
        words = QStringList{"unshare", "--net", "--"} + words;
    return words.join(u' ');
}

// One run; the figures it printed, or the reason it printed none.
std::optional<QJsonObject> runOnce(const Measurement &measurement, QString &failure)
{
    QProcess worker;
    if (measurement.inPrivateNamespace)
        worker.start(QStringLiteral("unshare"), QStringList{"--net", "--", program()} + measurement.arguments);
    else
        worker.start(program(), measurement.arguments);
    if (!worker.waitForFinished(measurement.timeoutMs)) {
        // Without --fork, unshare replaces itself with the program, so the kill reaches the worker
        // itself. The short wait lets QProcess collect the ended process before it is destroyed.
        worker.kill();
        worker.waitForFinished(1000);
        failure = QStringLiteral("no result within %1 s").arg(measurement.timeoutMs / 1000);
        return std::nullopt;
    }
    // The result is taken from the last line, because programs a scenario starts may write to the
    // same stdout before it. Trimming first keeps the final newline from producing an empty last
    // piece. With no output at all, split() still yields one empty item, so constLast() is valid.
    const QByteArrayList lines = worker.readAllStandardOutput().trimmed().split('\n');
    const QJsonObject result = QJsonDocument::fromJson(lines.constLast()).object();
    // Text that is not a JSON object parses to an empty one, and so counts as a failure too.
    if (result.isEmpty() || result.contains(QStringLiteral("error"))) {
        // The worker's own reason comes first; the exit status stands in when it printed none.
        failure =
            result.value(QStringLiteral("error")).toString(QStringLiteral("exit status %1").arg(worker.exitCode()));
        // Qt's warnings of a run that worked are noise; those of a failed one may tell why.
        std::fputs(worker.readAllStandardError().constData(), stderr);
        return std::nullopt;
    }
    return result;
}

QList<Row> measureAll(const OrchestratorOptions &options)
{
    QList<Row> rows;
    const std::optional<QString> noNamespace = namespaceUnavailable();
    for (const Measurement &measurement : measurements(options)) {
        // This measurement's rows start here, and row firstRow + i belongs to figures[i].
        const qsizetype firstRow = rows.size();
        // Rows are added before anything runs, so a skipped or failed measurement still shows in
        // the table.
        for (const Figure &figure : measurement.figures)
            rows.append({figure.label, figure.unit, commandText(measurement), {}, {}});
        if (measurement.inPrivateNamespace && noNamespace) {
            for (qsizetype i = firstRow; i < rows.size(); ++i)
                rows[i].skipped = *noNamespace;
            continue;
        }
        std::fprintf(stderr, "running %d x %s\n", measurement.runs, qPrintable(commandText(measurement)));
        QString failure;
        for (int run = 0; run < measurement.runs; ++run) {
            const std::optional<QJsonObject> result = runOnce(measurement, failure);
            // A failed run adds no value and is not repeated: if one of five fails, the median
            // covers four and the Runs column says 4.
            if (!result) {
                std::fprintf(stderr, "  run %d failed: %s\n", run + 1, qPrintable(failure));
                continue;
            }
            for (qsizetype i = 0; i < measurement.figures.size(); ++i)
                rows[firstRow + i].values.append(result->value(measurement.figures[i].metric).toDouble());
        }
        // Only a measurement without a single good run is marked, with the reason of its last
        // failure. runAllBenchmarks() recognises these rows by the start of this text.
        for (qsizetype i = firstRow; i < rows.size(); ++i) {
            if (rows[i].values.isEmpty())
                rows[i].skipped = QStringLiteral("every run failed: ") + failure;
        }
    }
    return rows;
}

// Ratios get two decimals. Other values get one, or none when they are whole or at least 100:
// 12.34 gives 12.3, 123.4 gives 123, and 5 gives 5.
QString formatted(double value, const QString &unit)
{
    if (unit == u"x")
        return QString::number(value, 'f', 2);
    return QString::number(value, 'f', value >= 100 || value == std::floor(value) ? 0 : 1);
}

void printTable(const QList<Row> &rows)
{
    QTextStream out(stdout);
    // The length of "Figure", the least width the heading needs; longer labels widen the column.
    int labelWidth = 6;
    for (const Row &row : rows)
        labelWidth = std::max(labelWidth, int(row.label.size()));
    out << QStringLiteral("Figure").leftJustified(labelWidth) << "  " << QStringLiteral("Median").rightJustified(9)
        << "  " << QStringLiteral("Unit").leftJustified(8) << "  Runs  Command\n";
    for (const Row &row : rows) {
        out << row.label.leftJustified(labelWidth) << "  ";
        if (!row.skipped.isEmpty()) {
            out << QStringLiteral("skipped: ") << row.skipped << '\n';
            continue;
        }
        out << formatted(median(row.values), row.unit).rightJustified(9) << "  " << row.unit.leftJustified(8) << "  "
            << QString::number(row.values.size()).rightJustified(4) << "  " << row.command << '\n';
    }
}

// What the figures may depend on, kept beside them for comparing reports. The rmem values bear on
// the receive queue that the capacity figures describe.
QJsonObject machine()
{
    return {
        {"kernel", QSysInfo::kernelVersion()},
        {"os", QSysInfo::prettyProductName()},
        {"cpus", int(sysconf(_SC_NPROCESSORS_ONLN))},
        {"qt", QString::fromLatin1(qVersion())},
        {"net.core.rmem_default", readFirstLine(QStringLiteral("/proc/sys/net/core/rmem_default"))},
        {"net.core.rmem_max", readFirstLine(QStringLiteral("/proc/sys/net/core/rmem_max"))},
        {"qpa_platform", qEnvironmentVariable("QT_QPA_PLATFORM")},
    };
}

// Each entry holds either median and runs or skipped, never both. Values are stored unrounded,
// unlike in the table. Returns false when the file cannot be opened.
bool writeJson(const QList<Row> &rows, const QString &path)
{
    QJsonArray figures;
    for (const Row &row : rows) {
        QJsonObject figure{{"figure", row.label}, {"unit", row.unit}, {"command", row.command}};
        if (row.skipped.isEmpty()) {
            figure.insert(QStringLiteral("median"), median(row.values));
            figure.insert(QStringLiteral("runs"),
                          QJsonArray::fromVariantList(QVariantList(row.values.begin(), row.values.end())));
        } else {
            figure.insert(QStringLiteral("skipped"), row.skipped);
        }
        figures.append(figure);
    }
    const QJsonObject document{
        {"generated", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
        {"machine", machine()},
        {"figures", figures},
    };
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(QJsonDocument(document).toJson());
    return true;
}

} // namespace

// Returns 1 when the output cannot be opened or a measurement had no good run, otherwise 0. The
// table is printed before the file is written, so an unwritable path does not lose the results.
int runAllBenchmarks(const OrchestratorOptions &options)
{
    const QList<Row> rows = measureAll(options);
    printTable(rows);
    if (!options.output.isEmpty()) {
        if (!writeJson(rows, options.output)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(options.output));
            return 1;
        }
        std::fprintf(stderr, "wrote %s\n", qPrintable(options.output));
    }
    // Rows skipped for want of a private namespace do not count as failures, so a run without root
    // can still return 0.
    const bool anyFailed = std::any_of(rows.begin(), rows.end(), [](const Row &row) {
        return row.values.isEmpty() && row.skipped.startsWith(QStringLiteral("every run failed"));
    });
    return anyFailed ? 1 : 0;
}
