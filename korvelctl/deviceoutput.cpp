/*
 * Formats a device list, laying out the table here and leaving JSON and CSV to DeviceTable. The
 * table takes two passes over its rows, because a column's width is known only once all its cells
 * have been escaped and measured.
 */
#include "deviceoutput.h"

#include "textescape.h"

#include <QString>

#include <algorithm>

using DeviceTable::ColumnCount;
using DeviceTable::Row;

namespace {

// Terminal columns, counted as characters: escaped texts hold no control characters.
qsizetype widthOf(const QByteArray &safeText)
{
    // Counts code points, not bytes: a two-byte "é" is one column.
    return QString::fromUtf8(safeText).toUcs4().size();
}

QByteArray table(const QList<ListedDevice> &devices)
{
    QList<Row> rows;
    Row header;
    for (int column = 0; column < ColumnCount; ++column)
        header[column] = QByteArray(DeviceTable::Keys[column]).toUpper();
    rows.append(header);
    for (const ListedDevice &listed : devices) {
        Row row = DeviceTable::cells(listed, "YES", "NO");
        // Escaping comes before measuring because it can change a text's length.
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
            // Padding is computed by hand since QByteArray's own justification counts bytes. In a
            // column 10 wide, a cell of 4 gets 8 blanks.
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

} // namespace

QByteArray formatDevices(const QList<ListedDevice> &devices, ListFormat format)
{
    switch (format) {
    case ListFormat::Table:
        return table(devices);
    case ListFormat::Json:
        return DeviceTable::json(devices);
    case ListFormat::Csv:
        return DeviceTable::csv(devices);
    }
    // Reached only with a value outside the enumeration.
    return {};
}
