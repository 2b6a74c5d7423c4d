/*
 * Writes the results of a set run as a JSON array, one object per result. writeSettings() serves
 * both before and after, and its last argument decides whether the addresses are kept or written
 * as null under DHCP.
 */
#include "setresult.h"

#include "jsonwriter.h"

namespace {

void writeSettings(JsonWriter &json, const Ipv4Settings &settings, bool valuesUnderDhcp)
{
    json.beginObject().key("dhcp").boolean(settings.dhcp);
    constexpr const char *Keys[] = {"address", "mask", "gateway"};
    for (const Ipv4Settings::Field field : Ipv4Settings::Fields) {
        // The field's enum value is the index, so Keys must follow the order of
        // Ipv4Settings::Field.
        json.key(Keys[qsizetype(field)]);
        if (settings.dhcp && !valuesUnderDhcp)
            json.null();
        else
            json.string(settings.value(field).text);
    }
    json.endObject();
}

} // namespace

QByteArray setResultsJson(const QList<SetResult> &results)
{
    JsonWriter json;
    json.beginArray(JsonWriter::Layout::OneElementPerLine);
    for (const SetResult &result : results) {
        json.beginObject().key("id").string(result.id).key("interface");
        // Whether the device answered is read from before, so an unanswered one gets null here and
        // not an empty string.
        if (result.before)
            json.string(result.interfaceName.toUtf8());
        else
            json.null();
        json.key("before");
        if (result.before)
            writeSettings(json, *result.before, true);
        else
            json.null();
        json.key("after");
        writeSettings(json, result.after, false);
        const QLatin1StringView outcome = outcomeName(result.outcome);
        json.key("outcome").string(QByteArray(outcome.data(), outcome.size()));
        json.key("changed").boolean(result.changed);
        json.endObject();
    }
    json.endArray();
    return json.text() + '\n';
}
