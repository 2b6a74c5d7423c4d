#pragma once

#include "csv.h"
#include "korveldevice.h"
#include "settingschange.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <variant>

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
    friend bool operator==(const SettingsFileRefusal &, const SettingsFileRefusal &) = default;
};
using SettingsFileRead = std::variant<QList<SettingsChange>, QList<SettingsFileRefusal>>;

// The changes a settings file asks for, one per row, in file order. The columns are ID, DHCP (1 or 0,
// also yes or no), address, mask, gateway in that order, or in the order a first row of column names
// gives (a row that names an ID column; names compared with letter case ignored; other columns, such as
// those list writes, are skipped, and a needed one missing or named twice refuses the file). Every row
// has as many fields as the header, or 5 without one. An optional UTF-8 byte-order mark; blank lines
// skipped. A value is read as list writes it, by csvFieldText(). Every row is checked as settingsChange()
// checks, cut-off settings as cutOff says, and no ID may come twice, by its value (a later row naming the
// first one's line, even when that one was refused): all the reasons are returned, one per refused row, or the
// changes. The check takes time in proportion to the file's size. Reasons show the file's texts as
// terminalSafe() does.
SettingsFileRead readSettingsFile(const QByteArray &contents, CutOffSettings cutOff = CutOffSettings::Refused);

// Reads the file (at most MaxSettingsFileBytes) and then its contents as above; a file that
// cannot be read gives one reason.
inline constexpr qint64 MaxSettingsFileBytes = 1 << 20;
SettingsFileRead loadSettingsFile(const QString &path, CutOffSettings cutOff = CutOffSettings::Refused);
