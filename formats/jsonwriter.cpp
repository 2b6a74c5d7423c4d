#include "jsonwriter.h"

#include "textescape.h"

#include <QString>
#include <QStringDecoder>

void JsonWriter::beginValue()
{
    if (std::exchange(afterKey, false) || levels.isEmpty())
        return;
    Level &level = levels.last();
    if (level.layout == Layout::OneElementPerLine)
        written += (level.empty ? "\n" : ",\n") + QByteArray(2 * levels.size(), ' ');
    else if (!level.empty)
        written += ", ";
    level.empty = false;
}

JsonWriter &JsonWriter::end(char close)
{
    const Level level = levels.takeLast();
    if (level.layout == Layout::OneElementPerLine && !level.empty)
        written += '\n' + QByteArray(2 * levels.size(), ' ');
    written += close;
    return *this;
}

JsonWriter &JsonWriter::beginObject()
{
    beginValue();
    written += '{';
    levels.append({Layout::OneLine});
    return *this;
}

JsonWriter &JsonWriter::endObject()
{
    return end('}');
}

JsonWriter &JsonWriter::beginArray(Layout layout)
{
    beginValue();
    written += '[';
    levels.append({layout});
    return *this;
}

JsonWriter &JsonWriter::endArray()
{
    return end(']');
}

JsonWriter &JsonWriter::key(QByteArrayView name)
{
    beginValue();
    written += jsonString(name.toByteArray()) + ": ";
    afterKey = true;
    return *this;
}

JsonWriter &JsonWriter::string(const QByteArray &text)
{
    beginValue();
    written += jsonString(text);
    return *this;
}

JsonWriter &JsonWriter::number(qint64 value)
{
    beginValue();
    written += QByteArray::number(value);
    return *this;
}

JsonWriter &JsonWriter::boolean(bool value)
{
    beginValue();
    written += value ? "true" : "false";
    return *this;
}

JsonWriter &JsonWriter::null()
{
    beginValue();
    written += "null";
    return *this;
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
