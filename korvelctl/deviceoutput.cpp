/*
 * Turns a list of devices into the text of the chosen format. JSON and CSV come straight from
 * DeviceTable; the table is built here in two passes, its cells escaped first and then measured
 * and padded by alignedRows(), which history's table uses as well. Nothing is kept between calls.
 */
#include "deviceoutput.h"

#include "textescape.h"

#include <QString>

#include <algorithm>

using DeviceTable::ColumnCount;

namespace {

// Terminal columns, counted as characters: escaped texts hold no control characters.
qsizetype widthOf(const QByteArray &safeText)
{
    // UCS-4 gives one unit per code point: "é" is two bytes in UTF-8 but counts as 1 here.
    return QString::fromUtf8(safeText).toUcs4().size();
}

QByteArray table(const QList<ListedDevice> &devices)
{
    QList<QByteArrayList> rows;
    QByteArrayList header;
    for (int column = 0; column < ColumnCount; ++column)
        header.append(QByteArray(DeviceTable::Keys[column]).toUpper());
    rows.append(header);
    for (const ListedDevice &listed : devices) {
        QByteArrayList row;
        // Escaped before alignedRows() measures, so that the widths are those of the text printed.
        for (const QByteArray &cell : DeviceTable::cells(listed, "YES", "NO"))
            row.append(terminalSafe(cell));
        rows.append(row);
    }
    return alignedRows(rows);
}

} // namespace

QByteArray alignedRows(const QList<QByteArrayList> &rows)
{
    QList<qsizetype> widths;
    for (const QByteArrayList &row : rows) {
        // Rows may differ in length: the list only grows, and a new column starts at width 0.
        widths.resize(std::max(widths.size(), row.size()));
        for (qsizetype column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], widthOf(row[column]));
    }

    QByteArray text;
    for (const QByteArrayList &row : rows) {
        QByteArray line;
        for (qsizetype column = 0; column < row.size(); ++column) {
            // The padding is counted in characters, not bytes: in a column 5 wide, a text of 3
            // gets 5 - 3 + 2 = 4 spaces.
            line += row[column];
            if (column + 1 < row.size())
                line += QByteArray(widths[column] - widthOf(row[column]) + 2, ' ');
        }
        // An empty last column would leave padding at the end of the line.
        while (line.endsWith(' '))
            line.chop(1);
        text += line + '\n';
    }
    return text;
}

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
    return {};
}
