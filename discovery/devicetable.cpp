#include "devicetable.h"

#include "deviceaddress.h"
#include "textescape.h"

#include <QString>
#include <QStringDecoder>

#include <string_view>

namespace {

// Whether the text's character at pos makes a spreadsheet take the field for a formula.
bool startsFormula(const QByteArray &text, qsizetype pos)
{
    return pos < text.size() && std::string_view("=+-@\t\r").find(text[pos]) != std::string_view::npos;
}

QByteArray twinsJson(const QList<DeviceTwin> &twins)
{
    QByteArray text = "[";
    for (const DeviceTwin &twin : twins) {
        text += text.size() == 1 ? "{" : ", {";
        text += "\"id\": " + jsonString(twin.id) + ", \"address\": " + jsonString(addressText(twin.source).toUtf8())
                + ", \"interface\": " + jsonString(twin.link.name.toUtf8()) + '}';
    }
    return text + ']';
}

} // namespace

namespace DeviceTable {

QByteArray twinsText(const QList<DeviceTwin> &twins)
{
    QByteArrayList texts;
    for (const DeviceTwin &twin : twins) {
        QByteArray text = twin.id + '@' + addressText(twin.source).toUtf8();
        if (!twin.link.name.isEmpty())
            text += '%' + twin.link.name.toUtf8();
        texts.append(text);
    }
    return texts.join(' ');
}

Row cells(const ListedDevice &listed, const QByteArray &yes, const QByteArray &no)
{
    const TKorvelDevice &d = listed.device;
    return {d.Serial,
            d.ID,
            d.Name,
            d.DHCP ? yes : no,
            d.IPv4Address,
            d.IPv4SubnetMask,
            d.IPv4Gateway,
            listed.interfaceName().toUtf8(),
            listed.reachable ? yes : no,
            twinsText(d.twins)};
}

QByteArray jsonMembers(const ListedDevice &listed)
{
    const Row row = cells(listed, "true", "false");
    QByteArray text;
    for (int column = 0; column < ColumnCount; ++column) {
        text += column == 0 ? "" : ", ";
        text += jsonString(Keys[column]) + ": ";
        if (column == DhcpColumn || column == ReachableColumn)
            text += row[column];
        else if (column == TwinsColumn)
            text += twinsJson(listed.device.twins);
        else
            text += jsonString(row[column]);
    }
    return text;
}

QByteArray json(const QList<ListedDevice> &devices)
{
    QByteArray text = "[";
    for (qsizetype i = 0; i < devices.size(); ++i)
        text += (i == 0 ? "\n  {" : ",\n  {") + jsonMembers(devices[i]) + '}';
    text += devices.isEmpty() ? "]\n" : "\n]\n";
    return text;
}

QByteArray csvRow(const ListedDevice &listed)
{
    const Row row = cells(listed, "1", "0");
    QByteArray text;
    for (int column = 0; column < ColumnCount; ++column)
        text += (column == 0 ? QByteArray() : QByteArray(",")) + csvField(row[column]);
    return text;
}

QByteArray csv(const QList<ListedDevice> &devices)
{
    QByteArray text;
    for (int column = 0; column < ColumnCount; ++column)
        text += (column == 0 ? "" : ",") + QByteArray(Keys[column]);
    text += "\r\n";
    for (const ListedDevice &listed : devices)
        text += csvRow(listed) + "\r\n";
    return text;
}

ListedDevice asListed(const TKorvelDevice &record, bool reachable)
{
    ListedDevice listed{record, reachable};
    listed.device.DHCP = record.reported.dhcp;
    listed.device.IPv4Address = record.reported.address;
    listed.device.IPv4SubnetMask = record.reported.subnetMask;
    listed.device.IPv4Gateway = record.reported.gateway;
    return listed;
}

} // namespace DeviceTable

bool steersTerminal(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) // C0, DEL, C1
           || c == 0x200E || c == 0x200F        // directional marks
           || (c >= 0x2028 && c <= 0x202E)      // separators, embeddings, overrides
           || (c >= 0x2066 && c <= 0x2069);     // isolates
}

QByteArray jsonString(const QByteArray &text)
{
    QString escaped;
    // Every character that steers a terminal is a single UTF-16 unit.
    // A leading byte-order mark is part of a device's text, not a mark to skip.
    // Stateless: an incomplete sequence at the end is an error to show, not a start to keep for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    for (const QChar c : QString(decoder.decode(text))) {
        if (c == u'"' || c == u'\\')
            escaped += u'\\' + QString(c);
        // Readers such as Qt's own drop a raw byte-order mark inside a string.
        else if (steersTerminal(c.unicode()) || c == QChar::ByteOrderMark)
            escaped += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    return '"' + escaped.toUtf8() + '"';
}

QByteArray csvField(const QByteArray &text)
{
    QByteArray field = terminalSafe(text);
    // The reader drops a quote before a formula's first character: a text's own quote there is escaped.
    if (field.startsWith('\'') && startsFormula(field, 1))
        field.replace(0, 1, "\\x27");
    else if (startsFormula(field, 0))
        field.prepend('\'');
    // Escaped, the text holds no line break.
    if (!field.contains(',') && !field.contains('"'))
        return field;
    field.replace('"', "\"\"");
    return '"' + field + '"';
}

QByteArray csvFieldText(const QByteArray &field)
{
    const bool guarded = field.startsWith('\'') && startsFormula(field, 1);
    return unescapeTerminalSafe(guarded ? field.sliced(1) : field);
}
