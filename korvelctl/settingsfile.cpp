#include "settingsfile.h"

#include "csv.h"
#include "deviceprotocol.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr qsizetype ColumnCount = 5;
constexpr QByteArrayView Utf8ByteOrderMark = "\xEF\xBB\xBF";
// The values a change needs, in the order of a file without a header row.
constexpr std::array<QByteArrayView, ColumnCount> ColumnNames{"ID", "DHCP", "address", "mask", "gateway"};

// Where a row holds each value a change needs, and how many fields every row has.
struct Columns
{
    std::array<qsizetype, ColumnCount> at{0, 1, 2, 3, 4};
    qsizetype count = ColumnCount;
    bool named = false; // read from a header row
};

std::optional<bool> readDhcp(const QByteArray &field)
{
    const QByteArray text = field.trimmed().toLower();
    if (text == "1" || text == "yes")
        return true;
    if (text == "0" || text == "no")
        return false;
    return std::nullopt;
}

// The index in ColumnNames of a column name, letter case and surrounding spaces ignored; -1 for another column.
qsizetype columnOf(const QByteArray &name)
{
    const QByteArray trimmed = name.trimmed();
    for (qsizetype column = 0; column < ColumnCount; ++column) {
        if (trimmed.compare(ColumnNames[column], Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

// A row of column names names the ID column: no row of values holds that text in any field.
bool isHeader(const CsvRecord &record)
{
    return std::any_of(record.fields.cbegin(), record.fields.cend(),
                       [](const QByteArray &field) { return columnOf(field) == 0; });
}

bool isBlank(const CsvRecord &record)
{
    return record.fields.size() == 1 && record.fields[0].trimmed().isEmpty();
}

// The columns a header row names, or why it cannot be read: a needed column missing or named twice.
std::variant<Columns, SettingsFileRefusal> readHeader(const CsvRecord &header)
{
    Columns columns;
    columns.at.fill(-1);
    columns.count = header.fields.size();
    columns.named = true;
    for (qsizetype field = 0; field < header.fields.size(); ++field) {
        const qsizetype column = columnOf(header.fields[field]);
        if (column < 0)
            continue;
        if (columns.at[column] >= 0) {
            SettingsFileRefusal twice{SettingsFileRefusal::Kind::ColumnNamedTwice, header.line};
            twice.columns = {ColumnNames[column].toByteArray()};
            return twice;
        }
        columns.at[column] = field;
    }
    SettingsFileRefusal missing{SettingsFileRefusal::Kind::ColumnsMissing, header.line};
    for (qsizetype column = 0; column < ColumnCount; ++column) {
        if (columns.at[column] < 0)
            missing.columns.append(ColumnNames[column].toByteArray());
    }
    if (!missing.columns.isEmpty())
        return missing;
    return columns;
}

SettingsFileRefusal columnCountRefusal(int line, qsizetype count, const Columns &columns)
{
    SettingsFileRefusal refusal{SettingsFileRefusal::Kind::ColumnCount, line};
    refusal.count = count;
    if (columns.named)
        refusal.headerColumns = columns.count;
    return refusal;
}

} // namespace

SettingsFileRead readSettingsFile(const QByteArray &contents, CutOffSettings cutOff)
{
    using Kind = SettingsFileRefusal::Kind;
    auto parsed = readCsv(contents.startsWith(Utf8ByteOrderMark) ? contents.sliced(Utf8ByteOrderMark.size())
                                                                 : contents);
    if (const CsvRefusal *failure = std::get_if<CsvRefusal>(&parsed)) {
        SettingsFileRefusal refusal{Kind::Csv, failure->line};
        refusal.csv = failure->fault;
        return QList{refusal};
    }
    const QList<CsvRecord> records = std::get<QList<CsvRecord>>(std::move(parsed));
    auto record = std::find_if_not(records.cbegin(), records.cend(), isBlank);
    Columns columns;
    if (record != records.cend() && isHeader(*record)) {
        auto header = readHeader(*record);
        if (const SettingsFileRefusal *refusal = std::get_if<SettingsFileRefusal>(&header))
            return QList{*refusal};
        columns = std::get<Columns>(header);
        ++record;
    }

    QList<SettingsChange> changes;
    QList<SettingsFileRefusal> refusals;
    // By the ID's value (DeviceProtocol::idKey()), the line it first came on, whether that row was accepted or not.
    QHash<QByteArray, int> firstLineOfId;
    for (; record != records.cend(); ++record) {
        if (isBlank(*record))
            continue;
        if (record->fields.size() != columns.count) {
            refusals.append(columnCountRefusal(record->line, record->fields.size(), columns));
            continue;
        }
        const auto field = [&](qsizetype column) { return csvFieldText(record->fields[columns.at[column]]); };
        const QByteArray id = field(0).trimmed();
        const QByteArray idKey = DeviceProtocol::idKey(id);
        auto first = firstLineOfId.constFind(idKey);
        if (first == firstLineOfId.cend())
            first = firstLineOfId.insert(idKey, record->line);
        const int firstLine = *first;
        const std::optional<bool> dhcp = readDhcp(field(1));
        if (!dhcp) {
            refusals.append({Kind::DhcpNeither, record->line});
            continue;
        }
        auto change = settingsChange(id, *dhcp, QString::fromUtf8(field(2)), QString::fromUtf8(field(3)),
                                     QString::fromUtf8(field(4)), cutOff);
        if (const QString *reason = std::get_if<QString>(&change)) {
            SettingsFileRefusal refused{Kind::ValueRefused, record->line};
            refused.reason = *reason;
            refusals.append(refused);
            continue;
        }
        if (firstLine != record->line) {
            SettingsFileRefusal twice{Kind::IdTwice, record->line};
            twice.id = id;
            twice.firstLine = firstLine;
            refusals.append(twice);
            continue;
        }
        changes.append(std::get<SettingsChange>(std::move(change)));
    }
    if (!refusals.isEmpty())
        return refusals;
    if (changes.isEmpty())
        return QList{SettingsFileRefusal{Kind::NoDevice}};
    return changes;
}

SettingsFileRead loadSettingsFile(const QString &path, CutOffSettings cutOff)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SettingsFileRefusal unreadable{SettingsFileRefusal::Kind::Unreadable};
        unreadable.reason = file.errorString();
        return QList{unreadable};
    }
    const QByteArray contents = file.read(MaxSettingsFileBytes + 1);
    if (contents.size() > MaxSettingsFileBytes)
        return QList{SettingsFileRefusal{SettingsFileRefusal::Kind::TooLarge}};
    return readSettingsFile(contents, cutOff);
}
