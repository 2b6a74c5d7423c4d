/*
 * Turns a CSV or JSON settings file into the changes to send, or into refusals that say what is
 * wrong and where. loadSettingsFile() reads the file or standard input under a time and size limit
 * and hands the bytes to readSettingsFile(), which picks the format. csvRows() and jsonRows() both
 * deliver Rows, so settingsChange() checks the values the same way for either. A fault in one row
 * is kept in its place while later rows are still checked; a fault in the file as a whole ends the
 * reading at once.
 */
#include "settingsfile.h"

#include "csv.h"
#include "deviceprotocol.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <poll.h>

namespace {

constexpr qsizetype ColumnCount = 5;
constexpr QByteArrayView Utf8ByteOrderMark = "\xEF\xBB\xBF";
// The values a change needs, in the order of a file without a header row.
constexpr std::array<QByteArrayView, ColumnCount> ColumnNames{"ID", "DHCP", "address", "mask", "gateway"};

// Where a row holds each value a change needs, and how many fields every row has.
struct Columns
{
    // Indexed as ColumnNames is, each element giving a field's position in the row. The defaults
    // fit a file without a header row, where the two are the same.
    std::array<qsizetype, ColumnCount> at{0, 1, 2, 3, 4};
    qsizetype count = ColumnCount;
    bool named = false; // read from a header row
};

// Takes these four words in any letter case. An empty field, "true" or "2" gives none, which
// readSettingsFile() refuses with the row's line.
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
    // Naming the ID is enough, so a header that lacks other columns is still taken for one and
    // readHeader() can say which are missing.
    return std::any_of(record.fields.cbegin(), record.fields.cend(),
                       [](const QByteArray &field) { return columnOf(field) == 0; });
}

bool isBlank(const CsvRecord &record)
{
    // A record of five empty fields is not blank: it counts as a row and is refused for its
    // values.
    return record.fields.size() == 1 && record.fields[0].trimmed().isEmpty();
}

// The columns a header row names, or why it cannot be read: a needed column missing or named twice.
std::variant<Columns, SettingsFileRefusal> readHeader(const CsvRecord &header)
{
    Columns columns;
    // -1 marks a column not seen yet; the loop uses it to notice a second naming, and the check
    // after it to find what is missing. The header name,gateway,ID,DHCP,address,mask gives at = 2,
    // 3, 4, 5, 1 and count = 6.
    columns.at.fill(-1);
    columns.count = header.fields.size();
    columns.named = true;
    for (qsizetype field = 0; field < header.fields.size(); ++field) {
        const qsizetype column = columnOf(header.fields[field]);
        // Other columns are passed over, but still count towards the width each row must have.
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
    // Without a header row there is no width to quote from the file, so headerColumns stays as
    // constructed.
    if (columns.named)
        refusal.headerColumns = columns.count;
    return refusal;
}

// One row's values as the file holds them, before they are checked.
struct Row
{
    int line = 0;
    QByteArray id;
    std::optional<bool> dhcp; // none: neither 1 nor 0
    std::array<QByteArray, 3> addresses;
};
// The rows of a file in file order, and in their place the refusals of rows that cannot be read as one.
using Rows = QList<std::variant<Row, SettingsFileRefusal>>;

std::variant<Rows, SettingsFileRefusal> csvRows(const QByteArray &contents)
{
    using Kind = SettingsFileRefusal::Kind;
    auto parsed = readCsv(contents);
    if (const CsvRefusal *failure = std::get_if<CsvRefusal>(&parsed)) {
        SettingsFileRefusal refusal{Kind::Csv, failure->line};
        refusal.csv = failure->fault;
        return refusal;
    }
    const QList<CsvRecord> records = std::get<QList<CsvRecord>>(std::move(parsed));
    // Blank rows at the top are skipped before looking for a header, and only the first row left
    // is tested. Column names further down are treated as values.
    auto record = std::find_if_not(records.cbegin(), records.cend(), isBlank);
    Columns columns;
    if (record != records.cend() && isHeader(*record)) {
        auto header = readHeader(*record);
        if (const SettingsFileRefusal *refusal = std::get_if<SettingsFileRefusal>(&header))
            return *refusal;
        columns = std::get<Columns>(header);
        ++record;
    }
    Rows rows;
    for (; record != records.cend(); ++record) {
        if (isBlank(*record))
            continue;
        // Checked before any field is fetched, since columns.at indexes into the row's fields and
        // a shorter row would be read past its end.
        if (record->fields.size() != columns.count) {
            rows.append(columnCountRefusal(record->line, record->fields.size(), columns));
            continue;
        }
        // The argument is a column's place in ColumnNames, which columns.at turns into its place
        // in this row.
        const auto field = [&](qsizetype column) { return csvFieldText(record->fields[columns.at[column]]); };
        rows.append(Row{record->line, field(0).trimmed(), readDhcp(field(1)), {field(2), field(3), field(4)}});
    }
    return rows;
}

// The line each element of the outermost array starts on: QJsonDocument keeps no positions.
QList<int> elementLines(const QByteArray &json)
{
    QList<int> lines;
    int line = 1;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    bool awaitingElement = false;
    for (const char c : json) {
        if (c == '\n')
            ++line;
        // Brackets and commas inside a string are only text. The character after a backslash is
        // skipped, so an escaped quote does not end the string early.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        // Done before the character itself is handled, as it may be a bracket that raises depth.
        // Leaving out ] keeps an empty array from gaining an element.
        if (depth == 1 && awaitingElement && c != ']') {
            lines.append(line);
            awaitingElement = false;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // True for the outermost bracket only. Nested ones bring depth to 2 or more, where
            // commas separate no elements of the list.
            awaitingElement = ++depth == 1;
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == ',' && depth == 1) {
            awaitingElement = true;
        }
    }
    return lines;
}

int lineAt(const QByteArray &text, qsizetype offset)
{
    return int(text.first(std::clamp<qsizetype>(offset, 0, text.size())).count('\n')) + 1;
}

// The JSON list --format json writes: its objects' values as the rows of a CSV file would hold them.
std::variant<Rows, SettingsFileRefusal> jsonRows(const QByteArray &contents)
{
    using Kind = SettingsFileRefusal::Kind;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(contents, &error);
    if (error.error != QJsonParseError::NoError) {
        SettingsFileRefusal refusal{Kind::Json, lineAt(contents, error.offset)};
        refusal.reason = error.errorString();
        return refusal;
    }
    if (!document.isArray())
        return SettingsFileRefusal{Kind::JsonNotArray, 1};
    const QJsonArray elements = document.array();
    // Scanned only now that the text has parsed and proved to be an array, as elementLines()
    // requires; its entries then match elements by index.
    const QList<int> lines = elementLines(contents);
    Rows rows;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const int line = lines.value(i);
        if (!elements[i].isObject()) {
            rows.append(SettingsFileRefusal{Kind::JsonNotObject, line});
            continue;
        }
        const QJsonObject object = elements[i].toObject();
        const auto wrongKey = [&](const char *key) {
            SettingsFileRefusal refusal{Kind::JsonKey, line};
            refusal.columns = {key};
            return refusal;
        };
        Row row{line, {}, {}, {}};
        // The order matters: key 0 is the ID, and keys 1 to 3 fill addresses 0 to 2, which
        // readSettingsFile() takes as address, mask and gateway.
        const char *texts[] = {"id", "address", "mask", "gateway"};
        std::optional<SettingsFileRefusal> refused;
        // Stops at the first wrong key, so an object gives at most one refusal. A missing key is
        // refused just as null or a number is, under DHCP too, while an empty string passes here.
        for (int key = 0; key < 4 && !refused; ++key) {
            const QJsonValue value = object.value(QLatin1StringView(texts[key]));
            if (!value.isString())
                refused = wrongKey(texts[key]);
            else if (key == 0)
                row.id = value.toString().toUtf8().trimmed();
            else
                row.addresses[std::size_t(key - 1)] = value.toString().toUtf8();
        }
        if (!refused && !object.value(u"dhcp").isBool())
            refused = wrongKey("dhcp");
        if (refused) {
            rows.append(*refused);
            continue;
        }
        row.dhcp = object.value(u"dhcp").toBool();
        rows.append(row);
    }
    return rows;
}

// The file's contents to its end, or why there are none: a read refused, too many bytes, or no end in time.
std::variant<QByteArray, SettingsFileRefusal> readToEnd(int fd, std::chrono::milliseconds patience)
{
    using Kind = SettingsFileRefusal::Kind;
    using Clock = std::chrono::steady_clock;
    // One deadline for the whole reading, so a writer that sends a byte now and then cannot extend
    // it.
    const Clock::time_point deadline = Clock::now() + patience;
    QByteArray contents;
    char buffer[1 << 16];
    for (;;) {
        // Rounded up, so that a last fraction of a millisecond is waited for as 1 ms and not cut
        // to 0, which would count as the deadline passed.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd readable{fd, POLLIN, 0};
        const int ready = left.count() > 0 ? ::poll(&readable, 1, int(left.count())) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            SettingsFileRefusal noEnd{Kind::NoEnd};
            noEnd.waited = patience;
            return noEnd;
        }
        // Asks for at most one byte over the limit, which is enough to prove the file too large.
        // contents is within the limit here, so wanted is at least 1 and a count of 0 can only
        // mean the end.
        const qint64 wanted = std::min<qint64>(sizeof buffer, MaxSettingsFileBytes + 1 - contents.size());
        // A failed poll is treated as a failed read with its errno kept, so that one branch
        // reports both.
        const ssize_t count = ready < 0 ? -1 : ::read(fd, buffer, std::size_t(wanted));
        // A non-blocking descriptor may have nothing to give although poll called it readable; the
        // loop then waits again, still under the deadline.
        if (count < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (count < 0) {
            SettingsFileRefusal unreadable{Kind::Unreadable};
            unreadable.reason = qt_error_string(errno);
            return unreadable;
        }
        if (count == 0)
            return contents;
        contents.append(buffer, count);
        if (contents.size() > MaxSettingsFileBytes)
            return SettingsFileRefusal{Kind::TooLarge};
    }
}

} // namespace

SettingsFileRead readSettingsFile(const QByteArray &contents, CutOffSettings cutOff, QList<int> *rowLines)
{
    using Kind = SettingsFileRefusal::Kind;
    // Left in place, the mark would hide an opening bracket from the test below, as trimmed() does
    // not remove it.
    const QByteArray text = contents.startsWith(Utf8ByteOrderMark) ? contents.sliced(Utf8ByteOrderMark.size())
                                                                   : contents;
    // No CSV row starts with a bracket: an ID is a hexadecimal number.
    const QByteArray trimmed = text.trimmed();
    // A brace counts as JSON too, so a single object is refused for not being an array and not as
    // malformed CSV.
    const bool json = trimmed.startsWith('[') || trimmed.startsWith('{');
    // Given text and not trimmed, so that empty lines at the top still count in the line numbers.
    auto read = json ? jsonRows(text) : csvRows(text);
    if (const SettingsFileRefusal *refusal = std::get_if<SettingsFileRefusal>(&read))
        return QList{*refusal};

    QList<SettingsChange> changes;
    // Parallel to changes: an element is the line on which the change of the same index starts.
    QList<int> lines;
    QList<SettingsFileRefusal> refusals;
    // By the ID's value (DeviceProtocol::idKey()), the line it first came on, whether that row was accepted or not.
    QHash<QByteArray, int> firstLineOfId;
    for (const auto &readRow : std::get<Rows>(read)) {
        if (const SettingsFileRefusal *refusal = std::get_if<SettingsFileRefusal>(&readRow)) {
            refusals.append(*refusal);
            continue;
        }
        const Row &row = std::get<Row>(readRow);
        const QByteArray idKey = DeviceProtocol::idKey(row.id);
        auto first = firstLineOfId.constFind(idKey);
        if (first == firstLineOfId.cend())
            first = firstLineOfId.insert(idKey, row.line);
        const int firstLine = *first;
        // Each failed check moves on to the next row, so a row gives at most one refusal, for the
        // first fault found.
        if (!row.dhcp) {
            refusals.append({Kind::DhcpNeither, row.line});
            continue;
        }
        auto change = settingsChange(row.id, *row.dhcp, QString::fromUtf8(row.addresses[0]),
                                     QString::fromUtf8(row.addresses[1]), QString::fromUtf8(row.addresses[2]), cutOff);
        if (const QString *reason = std::get_if<QString>(&change)) {
            SettingsFileRefusal refused{Kind::ValueRefused, row.line};
            refused.reason = *reason;
            refusals.append(refused);
            continue;
        }
        if (firstLine != row.line) {
            SettingsFileRefusal twice{Kind::IdTwice, row.line};
            twice.id = row.id;
            twice.firstLine = firstLine;
            refusals.append(twice);
            continue;
        }
        changes.append(std::get<SettingsChange>(std::move(change)));
        lines.append(row.line);
    }
    // One refused row withholds all changes: with nine good rows and one bad, the caller gets the
    // one refusal and cannot send part of the file.
    if (!refusals.isEmpty())
        return refusals;
    // Reached, for instance, by a header row with nothing below it or by an empty JSON array.
    if (changes.isEmpty())
        return QList{SettingsFileRefusal{Kind::NoDevice}};
    // Written on success only; after a refusal the caller's list is as it was.
    if (rowLines)
        *rowLines = lines;
    return changes;
}

QString settingsFileName(const QString &path)
{
    return path == u"-" ? QStringLiteral("standard input") : path;
}

SettingsFileRead loadSettingsFile(const QString &path, CutOffSettings cutOff, const SettingsInput &input,
                                  QList<int> *rowLines)
{
    // A file that is really named - can still be given as ./-.
    const bool standardInput = path == u"-";
    // Without O_NONBLOCK, opening a pipe no one writes to yet would wait for a writer with no end.
    const int fd = standardInput ? input.standardInput
                                 : ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SettingsFileRefusal unreadable{SettingsFileRefusal::Kind::Unreadable};
        unreadable.reason = qt_error_string(errno);
        return QList{unreadable};
    }
    auto contents = readToEnd(fd, input.patience);
    // Closed before the result is looked at, so no outcome leaves the descriptor open. Standard
    // input was opened by others and is left to them.
    if (!standardInput)
        ::close(fd);
    if (const SettingsFileRefusal *refusal = std::get_if<SettingsFileRefusal>(&contents))
        return QList{*refusal};
    return readSettingsFile(std::get<QByteArray>(contents), cutOff, rowLines);
}
