#pragma once

#include "csv.h"
#include "korveldevice.h"
#include "settingschange.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <variant>

#include <unistd.h>

// Why a settings file, or one of its rows, is refused: the kind, with the line (0 for the whole file)
// and what the kind names.
struct SettingsFileRefusal
{
    enum class Kind {
        Csv,              // csv
        ColumnNamedTwice, // columns: the one
        ColumnsMissing,   // columns: those missing, in the order a file without a header has them
        ColumnCount,      // count, against headerColumns, or the 5 without a header row
        DhcpNeither,
        ValueRefused, // reason: settingsChange()'s
        IdTwice,      // id, firstLine
        NoDevice,
        Unreadable, // reason: the system's
        TooLarge,   // than MaxSettingsFileBytes
        NoEnd,      // waited: no end of the file came within that time
        Json,       // reason: the parser's
        JsonNotArray,
        JsonNotObject,
        JsonKey, // columns: the key, missing or of another type than the one read
    };
    Kind kind = Kind::NoDevice;
    int line = 0;
    CsvRefusal::Fault csv{};
    QByteArrayList columns{};
    qsizetype count = 0;
    std::optional<qsizetype> headerColumns{}; // with ColumnCount: how many the header row has
    QString reason{};
    QByteArray id{};
    int firstLine = 0;
    std::chrono::milliseconds waited{};
    friend bool operator==(const SettingsFileRefusal &, const SettingsFileRefusal &) = default;
};
using SettingsFileRead = std::variant<QList<SettingsChange>, QList<SettingsFileRefusal>>;

// The changes a settings file asks for, one per row, in file order. A file whose first text is [ or { is read as
// the JSON list --format json writes: an array of objects, each a row, with the keys id, dhcp (true or false),
// address, mask and gateway (strings), other keys ignored; a row's line is the one its object opens on.
// Otherwise it is CSV: the columns are ID, DHCP (1 or 0,
// also yes or no), address, mask, gateway in that order, or in the order a first row of column names
// gives (a row that names an ID column; names compared with letter case ignored; other columns, such as
// those list writes, are skipped, and a needed one missing or named twice refuses the file). Every row
// has as many fields as the header, or 5 without one. An optional UTF-8 byte-order mark; blank lines
// skipped. A value is read as list writes it, by csvFieldText(). Every row is checked as settingsChange()
// checks, cut-off settings as cutOff says, and no ID may come twice, by its value (a later row naming the
// first one's line, even when that one was refused): all the reasons are returned, one per refused row, or the
// changes. The check takes time in proportion to the file's size. Reasons show the file's texts as
// terminalSafe() does. With rowLines, the line of each change's row goes there, in the same order.
SettingsFileRead readSettingsFile(const QByteArray &contents, CutOffSettings cutOff = CutOffSettings::Refused,
                                  QList<int> *rowLines = nullptr);

inline constexpr qint64 MaxSettingsFileBytes = 1 << 20;
inline constexpr std::chrono::milliseconds SettingsFilePatience{10'000};

// Where --from - reads, and how long a file may take to end: a pipe whose writer stays open never does.
struct SettingsInput
{
    int standardInput = STDIN_FILENO;
    std::chrono::milliseconds patience = SettingsFilePatience;
};

// The name refusals give the file: "-" is standard input.
QString settingsFileName(const QString &path);

// Reads the file, or standard input for "-" (at most MaxSettingsFileBytes, until its end or for the input's
// patience), and then its contents as above; a file that cannot be read to its end gives one reason.
SettingsFileRead loadSettingsFile(const QString &path, CutOffSettings cutOff = CutOffSettings::Refused,
                                  const SettingsInput &input = {}, QList<int> *rowLines = nullptr);
