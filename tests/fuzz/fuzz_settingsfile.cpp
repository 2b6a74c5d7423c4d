/*
 * Feeds one input to the CSV reader alone, then to the settings reader twice, once for each
 * CutOffSettings value. A result that holds records or changes is written out by csvOf and read
 * again, and the two readings are compared field by field. A result that holds refusals instead
 * has each one worded and scanned for characters that steer a terminal. The helpers share no
 * state, so each input is judged on its own.
 */
#include "deviceprotocol.h"
#include "fuzzcheck.h"
#include "settingschange.h"
#include "settingsfile.h"
#include "textescape.h"
#include "wording.h"

#include <QSet>

#include <cstddef>
#include <cstdint>

// The input is a settings file as set --from reads it. What it reads must write back out and read
// again the same; a row it takes must be one the validator takes; and its reasons reach the terminal
// without a control character.
namespace {

// RFC 4180, every field quoted.
QByteArray csvOf(const QList<QByteArrayList> &rows)
{
    QByteArray text;
    for (const QByteArrayList &fields : rows) {
        // Quoting keeps commas and line breaks inside their field, and a lone empty field is
        // written as "" rather than as a blank line.
        QByteArrayList quoted;
        // Each field is taken by value because replace edits it in place. A field a"b is written
        // as "a""b".
        for (QByteArray field : fields)
            quoted.append('"' + field.replace('"', "\"\"") + '"');
        text += quoted.join(',') + "\r\n";
    }
    return text;
}

// Input that readCsv refuses ends the check here. For the rest only the fields have to survive, as
// the rewritten text may number its lines differently.
void checkCsvRoundTrip(const QByteArray &input)
{
    const auto parsed = readCsv(input);
    if (!std::holds_alternative<QList<CsvRecord>>(parsed))
        return;
    const QList<CsvRecord> &records = std::get<QList<CsvRecord>>(parsed);
    QList<QByteArrayList> rows;
    int line = 0;
    for (const CsvRecord &record : records) {
        // Starting from 0 makes the first record's line at least 1. Lines may skip but not repeat
        // or go back: 1 then 3 passes, 1 then 1 fails.
        FUZZ_CHECK(record.line > line && !record.fields.isEmpty());
        line = record.line;
        rows.append(record.fields);
    }
    const auto again = readCsv(csvOf(rows));
    FUZZ_CHECK(std::holds_alternative<QList<CsvRecord>>(again));
    const QList<CsvRecord> &reread = std::get<QList<CsvRecord>>(again);
    // Equal sizes are needed before the loop uses one index for both lists.
    FUZZ_CHECK(reread.size() == records.size());
    for (qsizetype i = 0; i < reread.size(); ++i)
        FUZZ_CHECK(reread[i].fields == records[i].fields);
}

// As korvelctl words them.
void checkReasons(const QList<SettingsFileRefusal> &refusals)
{
    FUZZ_CHECK(!refusals.isEmpty());
    for (const SettingsFileRefusal &refusal : refusals) {
        const QString reason = QString::fromUtf8(CtlWording::settingsFileRefusal(refusal));
        FUZZ_CHECK(!reason.isEmpty());
        // The scan runs over UTF-16 units after decoding, so a character outside the basic plane
        // is tested as its two surrogates.
        for (const QChar c : reason)
            FUZZ_CHECK(!steersTerminal(c.unicode()));
    }
}

// Each change is one the validator takes as it stands, no two share an ID, and written out as a file
// of its own they read back the same.
void checkChanges(const QList<SettingsChange> &changes, CutOffSettings cutOff)
{
    FUZZ_CHECK(!changes.isEmpty());
    QSet<QByteArray> ids;
    // The header row must not come back as a change: the reread list has to match changes in size,
    // one less than rows.
    QList<QByteArrayList> rows{{"ID", "DHCP", "address", "mask", "gateway"}};
    for (const SettingsChange &change : changes) {
        ids.insert(DeviceProtocol::idKey(change.id));
        // The cutOff is the one the file was read with, as a change taken under Sent may be
        // refused under Refused.
        const auto checked = settingsChange(change.id, change.settings.dhcp,
                                            QString::fromLatin1(change.settings.address.text),
                                            QString::fromLatin1(change.settings.subnetMask.text),
                                            QString::fromLatin1(change.settings.gateway.text), cutOff);
        FUZZ_CHECK(std::holds_alternative<SettingsChange>(checked));
        const SettingsChange &same = std::get<SettingsChange>(checked);
        FUZZ_CHECK(same.id == change.id && same.settings.dhcp == change.settings.dhcp
                   && same.settings.address.text == change.settings.address.text
                   && same.settings.subnetMask.text == change.settings.subnetMask.text
                   && same.settings.gateway.text == change.settings.gateway.text);
        rows.append({change.id, change.settings.dhcp ? "1" : "0", change.settings.address.text,
                     change.settings.subnetMask.text, change.settings.gateway.text});
    }
    // The set drops a repeated key, so two changes whose IDs share one leave it smaller than the
    // list.
    FUZZ_CHECK(ids.size() == changes.size());

    const auto reread = readSettingsFile(csvOf(rows), cutOff);
    FUZZ_CHECK(std::holds_alternative<QList<SettingsChange>>(reread));
    const QList<SettingsChange> &again = std::get<QList<SettingsChange>>(reread);
    FUZZ_CHECK(again.size() == changes.size());
    for (qsizetype i = 0; i < again.size(); ++i)
        FUZZ_CHECK(again[i].id == changes[i].id && again[i].settings.dhcp == changes[i].settings.dhcp
                   && again[i].settings.address.text == changes[i].settings.address.text
                   && again[i].settings.subnetMask.text == changes[i].settings.subnetMask.text
                   && again[i].settings.gateway.text == changes[i].settings.gateway.text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    checkCsvRoundTrip(input);

    const auto refused = readSettingsFile(input, CutOffSettings::Refused);
    const auto sent = readSettingsFile(input, CutOffSettings::Sent);
    if (const auto *changes = std::get_if<QList<SettingsChange>>(&refused)) {
        checkChanges(*changes, CutOffSettings::Refused);
        // What is taken without --force is taken with it too, the same.
        FUZZ_CHECK(std::holds_alternative<QList<SettingsChange>>(sent));
        // Only the counts are compared here. The values of each list go through checkChanges
        // separately.
        FUZZ_CHECK(std::get<QList<SettingsChange>>(sent).size() == changes->size());
    } else {
        checkReasons(std::get<QList<SettingsFileRefusal>>(refused));
    }
    // This runs whatever the first reading gave, so a file refused there may still hold changes
    // here.
    if (const auto *changes = std::get_if<QList<SettingsChange>>(&sent))
        checkChanges(*changes, CutOffSettings::Sent);
    else
        checkReasons(std::get<QList<SettingsFileRefusal>>(sent));
    return 0;
}
