/*
 * Turns the journal's changes into the text of the chosen format, in the order given. The three
 * formats share timeText() and outcomeText(), so a change carries the same time and outcome name
 * in each. The table escapes the journal's texts and shortens the settings to one cell, while JSON
 * and CSV keep every settings field and pass the texts on without terminalSafe().
 */
#include "historyoutput.h"

#include "csv.h"
#include "deviceoutput.h"
#include "jsonwriter.h"
#include "textescape.h"

namespace {

QByteArray timeText(const JournalEntry &entry)
{
    // Converted to UTC first, so that entries recorded under different offsets compare directly:
    // 14:00 at +02:00 becomes 12:00:00.000Z.
    return entry.time.toUTC().toString(Qt::ISODateWithMs).toUtf8();
}

QByteArray outcomeText(const JournalEntry &entry)
{
    // Empty stands for a change with no outcome recorded; the table shows it as a dash, CSV as an
    // empty field and JSON as null.
    return entry.outcome ? QByteArray(outcomeName(*entry.outcome).latin1()) : QByteArray();
}

QByteArray table(const QList<JournalEntry> &changes)
{
    // The order must match the cells appended below: alignedRows() pairs texts with headings by
    // position alone.
    QList<QByteArrayList> rows{{"TIME", "ID", "OUTCOME", "BEFORE", "AFTER", "PROGRAM", "USER", "HOST", "INTERFACE"}};
    for (const JournalEntry &entry : changes) {
        const QByteArray outcome = outcomeText(entry);
        // The texts are escaped here because alignedRows() takes each character for one terminal
        // column.
        rows.append({timeText(entry), terminalSafe(entry.id), outcome.isEmpty() ? "-" : outcome,
                     terminalSafe(settingsText(entry.before)), terminalSafe(settingsText(entry.after)),
                     terminalSafe(entry.program.toUtf8()), terminalSafe(entry.user.toUtf8()),
                     terminalSafe(entry.host.toUtf8()), terminalSafe(entry.interface.toUtf8())});
    }
    return alignedRows(rows);
}

// Writes only the value, so the caller must have written its key just before.
void writeSettings(JsonWriter &json, const Ipv4Settings &settings)
{
    json.beginObject().key("dhcp").boolean(settings.dhcp);
    json.key("address").string(settings.address.text);
    json.key("mask").string(settings.subnetMask.text);
    json.key("gateway").string(settings.gateway.text);
    json.endObject();
}

QByteArray json(const QList<JournalEntry> &changes)
{
    JsonWriter json;
    json.beginArray(JsonWriter::Layout::OneElementPerLine);
    for (const JournalEntry &entry : changes) {
        json.beginObject();
        json.key("time").string(timeText(entry));
        json.key("id").string(entry.id);
        json.key("outcome");
        if (entry.outcome)
            json.string(outcomeText(entry));
        else
            json.null();
        json.key("before");
        writeSettings(json, entry.before);
        json.key("after");
        writeSettings(json, entry.after);
        json.key("program").string(entry.program.toUtf8());
        json.key("user").string(entry.user.toUtf8());
        json.key("host").string(entry.host.toUtf8());
        json.key("interface").string(entry.interface.toUtf8());
        json.endObject();
    }
    json.endArray();
    return json.text() + '\n';
}

// Four fields in the order of the before_ and after_ columns of csv()'s header; a change here must
// be made there too.
QByteArrayList settingsFields(const Ipv4Settings &settings)
{
    return {settings.dhcp ? "1" : "0", settings.address.text, settings.subnetMask.text, settings.gateway.text};
}

QByteArray csv(const QList<JournalEntry> &changes)
{
    const QByteArrayList header{"time",           "id",          "outcome",        "before_dhcp",
                                "before_address", "before_mask", "before_gateway", "after_dhcp",
                                "after_address",  "after_mask",  "after_gateway",  "program",
                                "user",           "host",        "interface"};
    QByteArray text = csvRecord(header) + "\r\n";
    for (const JournalEntry &entry : changes) {
        // 3 + 4 + 4 + 4 fields make the header's 15.
        const QByteArrayList fields = QByteArrayList{timeText(entry), entry.id, outcomeText(entry)}
                                      + settingsFields(entry.before) + settingsFields(entry.after)
                                      + QByteArrayList{entry.program.toUtf8(), entry.user.toUtf8(), entry.host.toUtf8(),
                                                       entry.interface.toUtf8()};
        // CRLF ends every record, the last one included.
        text += csvRecord(fields) + "\r\n";
    }
    return text;
}

} // namespace

QByteArray settingsText(const Ipv4Settings &settings)
{
    // With DHCP on, the recorded addresses are left out here; JSON and CSV still give them.
    if (settings.dhcp)
        return "DHCP";
    return "static " + settings.address.text + ' ' + settings.subnetMask.text + ' ' + settings.gateway.text;
}

QByteArray formatHistory(const QList<JournalEntry> &changes, HistoryFormat format)
{
    // With no changes, the table and CSV still have their header and JSON is an empty array.
    switch (format) {
    case HistoryFormat::Table:
        return table(changes);
    case HistoryFormat::Json:
        return json(changes);
    case HistoryFormat::Csv:
        return csv(changes);
    }
    return {};
}
