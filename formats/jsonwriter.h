#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// A JSON text written front to back, in the one style every output of the devices has: ", " between
// members and elements, ": " after a key, and an array of records with each element on a line of its own.
// Keys come in the order they are written; the caller keeps to the documented one.
class JsonWriter
{
public:
    enum class Layout { OneLine, OneElementPerLine };

    JsonWriter &beginObject();
    JsonWriter &endObject();
    JsonWriter &beginArray(Layout layout = Layout::OneLine);
    JsonWriter &endArray();
    // The key of the object's next member; its value follows.
    JsonWriter &key(QByteArrayView name);
    // The text as jsonString() writes it.
    JsonWriter &string(const QByteArray &text);
    JsonWriter &number(qint64 value);
    JsonWriter &boolean(bool value);
    JsonWriter &null();

    // What has been written, without a line end.
    const QByteArray &text() const { return written; }

private:
    struct Level
    {
        Layout layout;
        bool empty = true;
    };

    void beginValue();
    JsonWriter &end(char close);

    QByteArray written;
    QList<Level> levels;
    bool afterKey = false;
};

// A JSON string literal of the text: UTF-8 (bytes that are not UTF-8, a truncated sequence at the end
// among them, become U+FFFD), the characters steersTerminal() names and a byte-order mark as \u escapes.
QByteArray jsonString(const QByteArray &text);
