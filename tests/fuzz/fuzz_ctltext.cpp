#include "deviceoutput.h"
#include "fuzzcheck.h"
#include "jsonwriter.h"
#include "serialnumber.h"
#include "settingsfile.h"
#include "textescape.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

#include <cstddef>
#include <cstdint>

namespace {

// Every character of the text, a leading byte-order mark too (QString::fromUtf8 drops it), and an
// incomplete sequence at the end as U+FFFD.
QString charactersOf(const QByteArray &text)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    return decoder.decode(text);
}

bool isUtf8(const QByteArray &text)
{
    return charactersOf(text).toUtf8() == text;
}

} // namespace

// A device's bytes, as korvelctl prints them in each format and reads them back from a settings file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));

    // Nothing that steers a terminal survives, and plain text passes unchanged.
    const QByteArray safe = terminalSafe(text);
    FUZZ_CHECK(isUtf8(safe));
    bool plain = isUtf8(text) && !text.contains('\\');
    for (const char32_t c : charactersOf(safe).toUcs4()) {
        FUZZ_CHECK(!steersTerminal(c));
    }
    for (const char32_t c : charactersOf(text).toUcs4())
        plain = plain && !steersTerminal(c);
    FUZZ_CHECK(plain == (safe == text));

    // JSON carries the text as its UTF-8 reading, without a raw control character.
    const QByteArray json = '[' + jsonString(text) + ']';
    for (const char32_t c : QString::fromUtf8(json).toUcs4())
        FUZZ_CHECK(!steersTerminal(c));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    FUZZ_CHECK(error.error == QJsonParseError::NoError);
    FUZZ_CHECK(document.array().at(0).toString() == charactersOf(text));

    // A CSV field holds nothing that steers a terminal or starts a formula, and reads back byte for byte.
    const QByteArray field = csvField(text);
    FUZZ_CHECK(isUtf8(field));
    for (const char32_t c : charactersOf(field).toUcs4())
        FUZZ_CHECK(!steersTerminal(c));
    FUZZ_CHECK(field.isEmpty() || !QByteArrayView("=+-@").contains(field[0]));
    const auto records = readCsv(field + ",x\r\n");
    FUZZ_CHECK(std::holds_alternative<QList<CsvRecord>>(records));
    const QList<CsvRecord> rows = std::get<QList<CsvRecord>>(records);
    FUZZ_CHECK(rows.size() == 1 && rows[0].fields.size() == 2 && rows[0].fields[1] == "x");
    FUZZ_CHECK(csvFieldText(rows[0].fields[0]) == text);

    // Whatever a settings file holds, only IDs a device can have come out.
    const auto changes = readSettingsFile(text);
    if (const auto *accepted = std::get_if<QList<SettingsChange>>(&changes)) {
        for (const SettingsChange &change : *accepted)
            FUZZ_CHECK(serialNumberFromId(change.id).has_value());
    }
    return 0;
}
