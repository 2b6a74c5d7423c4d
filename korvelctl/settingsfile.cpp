#include "settingsfile.h"

#include "deviceprotocol.h"

#include <QFile>
#include <QHash>

namespace {

constexpr int ColumnCount = 5;
constexpr QByteArrayView Utf8ByteOrderMark = "\xEF\xBB\xBF";

// Whether the byte at pos ends a line: LF, a CR not followed by LF (the CR of a CRLF leaves it to the LF).
bool endsLine(const QByteArray &text, qsizetype pos)
{
    return text[pos] == '\n' || (text[pos] == '\r' && (pos + 1 == text.size() || text[pos + 1] != '\n'));
}

std::optional<bool> readDhcp(const QByteArray &field)
{
    const QByteArray text = field.trimmed().toLower();
    if (text == "1" || text == "yes")
        return true;
    if (text == "0" || text == "no")
        return false;
    return std::nullopt;
}

bool isHeader(const CsvRecord &record)
{
    return record.fields.value(0).trimmed().toUpper() == "ID";
}

bool isBlank(const CsvRecord &record)
{
    return record.fields.size() == 1 && record.fields[0].trimmed().isEmpty();
}

} // namespace

std::variant<QList<CsvRecord>, QString> readCsv(const QByteArray &text)
{
    QList<CsvRecord> records;
    CsvRecord record{1, {}};
    QByteArray field;
    int line = 1;
    bool quoted = false;    // inside a quoted field
    bool wasQuoted = false; // the current field was quoted and has been closed
    for (qsizetype pos = 0; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (quoted) {
            if (c == '"' && pos + 1 < text.size() && text[pos + 1] == '"') {
                field += '"';
                ++pos;
            } else if (c == '"') {
                quoted = false;
                wasQuoted = true;
            } else {
                if (endsLine(text, pos))
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == '"') {
            if (wasQuoted || !field.isEmpty())
                return QStringLiteral("line %1: a double quote inside a field that does not start with one").arg(line);
            quoted = true;
        } else if (c == ',') {
            record.fields.append(std::exchange(field, {}));
            wasQuoted = false;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n')
                ++pos;
            record.fields.append(std::exchange(field, {}));
            records.append(std::exchange(record, {++line, {}}));
            wasQuoted = false;
        } else if (wasQuoted) {
            return QStringLiteral("line %1: text after the closing double quote of a field").arg(line);
        } else {
            field += c;
        }
    }
    if (quoted)
        return QStringLiteral("line %1: a double quote that is never closed").arg(record.line);
    if (wasQuoted || !field.isEmpty() || !record.fields.isEmpty()) {
        record.fields.append(field);
        records.append(record);
    }
    return records;
}

std::variant<QList<TKorvelDevice>, QStringList> readSettingsFile(const QByteArray &contents, CutOffSettings cutOff)
{
    auto parsed = readCsv(contents.startsWith(Utf8ByteOrderMark) ? contents.sliced(Utf8ByteOrderMark.size())
                                                                 : contents);
    if (const QString *failure = std::get_if<QString>(&parsed))
        return QStringList{*failure};
    QList<CsvRecord> records = std::get<QList<CsvRecord>>(std::move(parsed));
    if (!records.isEmpty() && isHeader(records.first()))
        records.removeFirst();

    QList<TKorvelDevice> changes;
    QStringList refusals;
    // By folded ID, the line it first came on, whether that row was accepted or not.
    QHash<QByteArray, int> firstLineOfId;
    for (const CsvRecord &record : std::as_const(records)) {
        if (isBlank(record))
            continue;
        const auto refuse = [&](const QString &reason) {
            refusals.append(QStringLiteral("line %1: %2").arg(record.line).arg(reason));
        };
        if (record.fields.size() != ColumnCount) {
            refuse(
                QStringLiteral("%1 columns instead of 5 (ID, DHCP, address, mask, gateway)").arg(record.fields.size()));
            continue;
        }
        const QByteArray id = record.fields[0].trimmed();
        const QByteArray foldedId = DeviceProtocol::foldedId(id);
        auto first = firstLineOfId.constFind(foldedId);
        if (first == firstLineOfId.cend())
            first = firstLineOfId.insert(foldedId, record.line);
        const int firstLine = *first;
        const std::optional<bool> dhcp = readDhcp(record.fields[1]);
        if (!dhcp) {
            refuse(QStringLiteral("the DHCP column holds neither 1 nor 0"));
            continue;
        }
        auto change = settingsChange(id, *dhcp, QString::fromUtf8(record.fields[2]),
                                     QString::fromUtf8(record.fields[3]), QString::fromUtf8(record.fields[4]), cutOff);
        if (const QString *reason = std::get_if<QString>(&change)) {
            refuse(*reason);
            continue;
        }
        if (firstLine != record.line) {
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
