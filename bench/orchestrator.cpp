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

struct Figure
{
    QString label;
    QString metric;
    QString unit;
};

// One command, run several times, and the figures read from its output.
struct Measurement
{
    QStringList arguments;
    int runs;
    QList<Figure> figures;
    int timeoutMs = 120000;
    bool inPrivateNamespace = false;
};

struct Row
{
    QString label;
    QString unit;
    QString command;
    QList<double> values;
    QString skipped;
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QString program()
{
    return QCoreApplication::applicationFilePath();
}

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
    for (const char *tool : {"unshare", "ip"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QStringLiteral("needs %1 (util-linux, iproute2)").arg(QLatin1String(tool));
    }
    return std::nullopt;
}

QList<Measurement> measurements(const OrchestratorOptions &options)
{
    const int runs = options.quick ? 1 : options.runs;
    const int slowRuns = options.quick ? 1 : options.slowRuns;
    const QString ms = QStringLiteral("ms");
    QList<Measurement> all;

    all.append({{"--scenario", "startup-netns"}, runs,
                {{"start-up: process start -> DiscoveryRequest (korvel-admin, private netns)", "request_ms", ms}},
                30000, true});
    all.append({{"--scenario", "startup"}, runs,
                {{"start-up: process start -> DiscoveryRequest (start-up path, loopback)", "request_ms", ms},
                 {"start-up: process start -> window shown (start-up path, loopback)", "shown_ms", ms}}});

    QList<int> deviceCounts{1, 10, 100};
    if (options.quick)
        deviceCounts = {1, 10};
    for (const int devices : deviceCounts) {
        const QString n = QString::number(devices);
        all.append({{"--scenario", "discovery", "--devices", n}, devices >= 100 ? slowRuns : runs,
                    {{QStringLiteral("discovery: request -> all listed, N = %1").arg(n), "total_ms", ms},
                     {QStringLiteral("discovery: per device, N = %1").arg(n), "per_device_ms", ms}},
                    devices * 1000 + 30000});
    }

    all.append({{"--scenario", "selection", "--device", "answering"}, runs,
                {{"selection: click -> handler end, device answers at once", "selection_ms", ms}}});
    all.append({{"--scenario", "selection", "--device", "silent"}, runs,
                {{"selection: click -> handler end, no IPv6 reply, web port refused", "selection_ms", ms}}});
    all.append({{"--scenario", "selection", "--device", "unanswering"}, runs,
                {{"selection: click -> handler end, IPv4 and 1 IPv6 address never answer", "selection_ms", ms}}});
    if (!options.quick)
        all.append({{"--scenario", "selection", "--device", "unanswering", "--ipv6-addresses", "4"}, slowRuns,
                    {{"selection: click -> handler end, IPv4 and 4 IPv6 addresses never answer", "selection_ms", ms}}});

    all.append({{"--scenario", "save"}, runs, {{"Save: click -> message shown", "save_ms", ms}}});

    for (const int nameBytes : {20, 60000}) {
        const QString n = QString::number(nameBytes);
        all.append({{"--scenario", "list-repaint", "--name-bytes", n}, runs,
                    {{QStringLiteral("device list: layout + paint, one device with a %1-byte name").arg(n), "repaint_ms", ms}}});
    }

    const int idleSeconds = options.quick ? 5 : options.idleSeconds;
    const QString seconds = QString::number(idleSeconds);
    all.append({{"--scenario", "idle", "--seconds", seconds}, slowRuns,
                {{QStringLiteral("idle: CPU time over %1 s, window open, nothing arriving").arg(seconds), "cpu_ms", ms},
                 {"idle: peak resident memory", "peak_rss_mb", QStringLiteral("MiB")},
                 {QStringLiteral("idle: resident memory growth over %1 s").arg(seconds), "rss_growth_mb", QStringLiteral("MiB")}},
                idleSeconds * 1000 + 30000});

    for (const int replies : {100, 500, 1000, 2000, 5000}) {
        const QString n = QString::number(replies);
        const QString of = QStringLiteral("of %1").arg(n);
        all.append({{"--scenario", "capacity", "--replies", n}, runs,
                    {{QStringLiteral("capacity: %1 simultaneous replies -> queued and read").arg(n), "read", of},
                     {QStringLiteral("capacity: %1 simultaneous replies -> listed").arg(n), "listed", of},
                     {QStringLiteral("capacity: %1 simultaneous replies -> dropped by the kernel").arg(n), "dropped", of}}});
    }
    return all;
}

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
        worker.kill();
        worker.waitForFinished(1000);
        failure = QStringLiteral("no result within %1 s").arg(measurement.timeoutMs / 1000);
        return std::nullopt;
    }
    const QByteArrayList lines = worker.readAllStandardOutput().trimmed().split('\n');
    const QJsonObject result = QJsonDocument::fromJson(lines.constLast()).object();
    if (result.isEmpty() || result.contains(QStringLiteral("error"))) {
        failure = result.value(QStringLiteral("error")).toString(QStringLiteral("exit status %1").arg(worker.exitCode()));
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
        const qsizetype firstRow = rows.size();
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
            if (!result) {
                std::fprintf(stderr, "  run %d failed: %s\n", run + 1, qPrintable(failure));
                continue;
            }
            for (qsizetype i = 0; i < measurement.figures.size(); ++i)
                rows[firstRow + i].values.append(result->value(measurement.figures[i].metric).toDouble());
        }
        for (qsizetype i = firstRow; i < rows.size(); ++i) {
            if (rows[i].values.isEmpty())
                rows[i].skipped = QStringLiteral("every run failed: ") + failure;
        }
    }
    return rows;
}

QString formatted(double value)
{
    return QString::number(value, 'f', value >= 100 || value == std::floor(value) ? 0 : 1);
}

void printTable(const QList<Row> &rows)
{
    QTextStream out(stdout);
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
        out << formatted(median(row.values)).rightJustified(9) << "  " << row.unit.leftJustified(8) << "  "
            << QString::number(row.values.size()).rightJustified(4) << "  " << row.command << '\n';
    }
}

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

bool writeJson(const QList<Row> &rows, const QString &path)
{
    QJsonArray figures;
    for (const Row &row : rows) {
        QJsonObject figure{{"figure", row.label}, {"unit", row.unit}, {"command", row.command}};
        if (row.skipped.isEmpty()) {
            figure.insert(QStringLiteral("median"), median(row.values));
            figure.insert(QStringLiteral("runs"), QJsonArray::fromVariantList(QVariantList(row.values.begin(), row.values.end())));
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
    const bool anyFailed = std::any_of(rows.begin(), rows.end(), [](const Row &row) {
        return row.values.isEmpty() && row.skipped.startsWith(QStringLiteral("every run failed"));
    });
    return anyFailed ? 1 : 0;
}
