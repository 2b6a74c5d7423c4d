#include "settingsfile.h"

#include "csv.h"
#include "deviceprotocol.h"
#include "wording.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <array>
#include <optional>

using namespace Qt::StringLiterals;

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

// The columns a header row names, or the reason it cannot be read: a needed column missing or named twice.
std::variant<Columns, QString> readHeader(const CsvRecord &header)
{
    Columns columns;
    columns.at.fill(-1);
    columns.count = header.fields.size();
    columns.named = true;
    for (qsizetype field = 0; field < header.fields.size(); ++field) {
        const qsizetype column = columnOf(header.fields[field]);
        if (column < 0)
            continue;
        if (columns.at[column] >= 0)
            return QStringLiteral("line %1: the header row names the %2 column twice")
                .arg(header.line)
                .arg(QLatin1StringView(ColumnNames[column]));
        columns.at[column] = field;
    }
    QStringList missing;
    for (qsizetype column = 0; column < ColumnCount; ++column) {
        if (columns.at[column] < 0)
            missing.append(QLatin1StringView(ColumnNames[column]));
    }
    if (!missing.isEmpty())
        return QStringLiteral("line %1: the header row has no %2 %3; it needs ID, DHCP, address, mask and gateway, "
                              "in any order")
            .arg(header.line)
            .arg(CtlWording::listed(missing), missing.size() == 1 ? u"column"_s : u"columns"_s);
    return columns;
}

QString columnCountRefusal(qsizetype count, const Columns &columns)
{
    if (columns.named)
        return QStringLiteral("%1 columns instead of %2, as in the header row").arg(count).arg(columns.count);
    return QStringLiteral("%1 columns instead of 5 (ID, DHCP, address, mask, gateway)").arg(count);
}

} // namespace

std::variant<QList<TKorvelDevice>, QStringList> readSettingsFile(const QByteArray &contents, CutOffSettings cutOff)
{
    auto parsed = readCsv(contents.startsWith(Utf8ByteOrderMark) ? contents.sliced(Utf8ByteOrderMark.size())
                                                                 : contents);
    if (const QString *failure = std::get_if<QString>(&parsed))
        return QStringList{*failure};
    const QList<CsvRecord> records = std::get<QList<CsvRecord>>(std::move(parsed));
    auto record = std::find_if_not(records.cbegin(), records.cend(), isBlank);
    Columns columns;
    if (record != records.cend() && isHeader(*record)) {
        auto header = readHeader(*record);
        if (const QString *refusal = std::get_if<QString>(&header))
            return QStringList{*refusal};
        columns = std::get<Columns>(header);
        ++record;
    }

    QList<TKorvelDevice> changes;
    QStringList refusals;
    // By folded ID, the line it first came on, whether that row was accepted or not.
    QHash<QByteArray, int> firstLineOfId;
    for (; record != records.cend(); ++record) {
        if (isBlank(*record))
            continue;
        const auto refuse = [&](const QString &reason) {
            refusals.append(QStringLiteral("line %1: %2").arg(record->line).arg(reason));
        };
        if (record->fields.size() != columns.count) {
            refuse(columnCountRefusal(record->fields.size(), columns));
            continue;
        }
        const auto field = [&](qsizetype column) { return csvFieldText(record->fields[columns.at[column]]); };
        const QByteArray id = field(0).trimmed();
        const QByteArray foldedId = DeviceProtocol::foldedId(id);
        auto first = firstLineOfId.constFind(foldedId);
        if (first == firstLineOfId.cend())
            first = firstLineOfId.insert(foldedId, record->line);
        const int firstLine = *first;
        const std::optional<bool> dhcp = readDhcp(field(1));
        if (!dhcp) {
            refuse(QStringLiteral("the DHCP column holds neither 1 nor 0"));
            continue;
        }
        auto change = settingsChange(id, *dhcp, QString::fromUtf8(field(2)), QString::fromUtf8(field(3)),
                                     QString::fromUtf8(field(4)), cutOff);
        if (const QString *reason = std::get_if<QString>(&change)) {
            refuse(*reason);
            continue;
        }
        if (firstLine != record->line) {
            refuse(QStringLiteral("the ID %1 comes twice in the file (first on line %2)")
                       .arg(QString::fromLatin1(id))
                       .arg(firstLine));
            continue;
        }
        changes.append(std::get<TKorvelDevice>(std::move(change)));
    }
    if (!refusals.isEmpty())
        return refusals;
    if (changes.isEmpty())
        return QStringList{QStringLiteral("the file holds no device")};
    return changes;
}

std::variant<QList<TKorvelDevice>, QStringList> loadSettingsFile(const QString &path, CutOffSettings cutOff)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringList{QStringLiteral("cannot be read: %1").arg(file.errorString())};
    const QByteArray contents = file.read(MaxSettingsFileBytes + 1);
    if (contents.size() > MaxSettingsFileBytes)
        return QStringList{QStringLiteral("is larger than %1 bytes").arg(MaxSettingsFileBytes)};
    return readSettingsFile(contents, cutOff);
}
