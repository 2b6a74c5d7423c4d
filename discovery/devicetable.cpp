/*
 * Turns listed devices into text, either as JSON or as CSV. Both go through cells(), which lays a
 * device out as one row of byte strings in column order. CSV joins that row as it is, while JSON
 * pairs each cell with its key and replaces the columns that are not plain strings. asListed()
 * comes before either when the record may hold edited settings.
 */
#include "devicetable.h"

#include "csv.h"
#include "deviceaddress.h"
#include "hardwareaddress.h"
#include "jsonwriter.h"
#include "makerregistry.h"

#include <algorithm>

namespace {

// Writes only the array, so the caller must have written the key it belongs to.
void writeTwins(JsonWriter &json, const QList<DeviceTwin> &twins)
{
    json.beginArray();
    for (const DeviceTwin &twin : twins) {
        json.beginObject();
        json.key("id").string(twin.id);
        json.key("address").string(addressText(twin.source).toUtf8());
        json.key("interface").string(twin.link.name.toUtf8());
        json.key("mac").string(HardwareAddress::text(twin.macAddress));
        json.endObject();
    }
    json.endArray();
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
        if (!twin.macAddress.isEmpty())
            text += '[' + HardwareAddress::text(twin.macAddress) + ']';
        texts.append(text);
    }
    return texts.join(' ');
}

Row cells(const ListedDevice &listed, const QByteArray &yes, const QByteArray &no)
{
    const TKorvelDevice &d = listed.device;
    // The order must match Keys and Column, since the cells are matched to them by position alone.
    // The compiler does not report a cell left out here: the later ones move up and the last stays
    // empty.
    return {d.Serial,
            d.ID,
            d.Name,
            d.DHCP ? yes : no,
            d.IPv4Address,
            d.IPv4SubnetMask,
            d.IPv4Gateway,
            listed.interfaceName().toUtf8(),
            listed.reachable ? yes : no,
            twinsText(d.twins),
            HardwareAddress::text(d.macAddress),
            MakerRegistry::installed().makerOf(d.macAddress).toUtf8()};
}

void writeJsonMembers(JsonWriter &json, const ListedDevice &listed)
{
    // The yes and no texts can be empty because the switch below writes those two columns as
    // booleans and never reads their cells.
    const Row row = cells(listed, {}, {});
    for (int column = 0; column < ColumnCount; ++column) {
        json.key(Keys[column]);
        switch (Column(column)) {
        case Column::Dhcp:
            json.boolean(listed.device.DHCP);
            break;
        case Column::Reachable:
            json.boolean(listed.reachable);
            break;
        case Column::Twins:
            writeTwins(json, listed.device.twins);
            break;
        default:
            json.string(row[column]);
        }
    }
}

QByteArray json(const QList<ListedDevice> &devices)
{
    JsonWriter writer;
    writer.beginArray(JsonWriter::Layout::OneElementPerLine);
    for (const ListedDevice &listed : devices) {
        writer.beginObject();
        writeJsonMembers(writer, listed);
        writer.endObject();
    }
    writer.endArray();
    return writer.text() + '\n';
}

QByteArray csvRow(const ListedDevice &listed)
{
    return csvRecord(cells(listed, "1", "0"));
}

QByteArray csv(const QList<ListedDevice> &devices)
{
    Row header;
    std::copy(Keys.cbegin(), Keys.cend(), header.begin());
    QByteArray text = csvRecord(header) + "\r\n";
    for (const ListedDevice &listed : devices)
        text += csvRow(listed) + "\r\n";
    return text;
}

ListedDevice asListed(const TKorvelDevice &record, bool reachable)
{
    ListedDevice listed{record, reachable};
    // Changes the copy only, so edits held in the caller's record survive.
    listed.device.setIpv4Settings(record.reported);
    return listed;
}

} // namespace DeviceTable
