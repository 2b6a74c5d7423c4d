#include "deviceoutput.h"

#include "reachproposal.h"
#include "textescape.h"

#include <QString>

#include <algorithm>
#include <array>

namespace {

constexpr int ColumnCount = 9;
using Row = std::array<QByteArray, ColumnCount>;
constexpr std::array<const char *, ColumnCount> Keys{"serial", "id",      "name",      "dhcp",     "address",
                                                     "mask",   "gateway", "interface", "reachable"};
// The columns that are yes or no, as each format writes it.
constexpr int DhcpColumn = 3;
constexpr int ReachableColumn = 8;

Row rowOf(const ListedDevice &listed, const QByteArray &yes, const QByteArray &no)
{
    const TKorvelDevice &d = listed.device;
    return {d.Serial,
            d.ID,
            d.Name,
            d.DHCP ? yes : no,
            d.IPv4Address,
            d.IPv4SubnetMask,
            d.IPv4Gateway,
            listed.interfaceName.toUtf8(),
            isReachable(d) ? yes : no};
}

// Terminal columns, counted as characters: escaped texts hold no control characters.
qsizetype widthOf(const QByteArray &safeText)
{
    return QString::fromUtf8(safeText).toUcs4().size();
}

QByteArray table(const QList<ListedDevice> &devices)
{
    QList<Row> rows;
    Row header;
    for (int column = 0; column < ColumnCount; ++column)
        header[column] = QByteArray(Keys[column]).toUpper();
    rows.append(header);
    for (const ListedDevice &listed : devices) {
        Row row = rowOf(listed, "YES", "NO");
        for (QByteArray &cell : row)
            cell = terminalSafe(cell);
        rows.append(row);
    }

    std::array<qsizetype, ColumnCount> widths{};
    for (const Row &row : std::as_const(rows)) {
        for (int column = 0; column < ColumnCount; ++column)
            widths[column] = std::max(widths[column], widthOf(row[column]));
    }

    QByteArray text;
    for (const Row &row : std::as_const(rows)) {
        QByteArray line;
        for (int column = 0; column < ColumnCount; ++column) {
            line += row[column];
            if (column + 1 < ColumnCount)
                line += QByteArray(widths[column] - widthOf(row[column]) + 2, ' ');
        }
        // An empty last column would leave padding at the end of the line.
        while (line.endsWith(' '))
            line.chop(1);
        text += line + '\n';
    }
    return text;
}

QByteArray json(const QList<ListedDevice> &devices)
{
    QByteArray text = "[";
    for (qsizetype i = 0; i < devices.size(); ++i) {
        const Row row = rowOf(devices[i], "true", "false");
        text += i == 0 ? "\n  {" : ",\n  {";
        for (int column = 0; column < ColumnCount; ++column) {
            text += column == 0 ? "" : ", ";
            text += jsonString(Keys[column]) + ": ";
            const bool boolean = column == DhcpColumn || column == ReachableColumn;
            text += boolean ? row[column] : jsonString(row[column]);
        }
        text += '}';
    }
    text += devices.isEmpty() ? "]\n" : "\n]\n";
    return text;
}

QByteArray csv(const QList<ListedDevice> &devices)
{
    QByteArray text;
    for (int column = 0; column < ColumnCount; ++column)
        text += (column == 0 ? "" : ",") + QByteArray(Keys[column]);
    text += "\r\n";
    for (const ListedDevice &listed : devices) {
        const Row row = rowOf(listed, "1", "0");
        for (int column = 0; column < ColumnCount; ++column)
            text += (column == 0 ? QByteArray() : QByteArray(",")) + csvField(row[column]);
        text += "\r\n";
    }
    return text;
}

} // namespace

QByteArray jsonString(const QByteArray &text)
{
    QString escaped;
    // Every character that steers a terminal is a single UTF-16 unit.
    for (const QChar c : QString::fromUtf8(text)) {
        if (c == u'"' || c == u'\\')
            escaped += u'\\' + QString(c);
        else if (steersTerminal(c.unicode()))
            escaped += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    return '"' + escaped.toUtf8() + '"';
}

QByteArray csvField(const QByteArray &field)
{
    if (!field.contains(',') && !field.contains('"') && !field.contains('\r') && !field.contains('\n'))
        return field;
    QByteArray quoted = field;
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

QByteArray formatDevices(const QList<ListedDevice> &devices, ListFormat format)
{
    switch (format) {
    case ListFormat::Table:
        return table(devices);
    case ListFormat::Json:
        return json(devices);
    case ListFormat::Csv:
        return csv(devices);
    }
    return {};
}
