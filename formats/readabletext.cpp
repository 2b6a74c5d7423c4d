#include "readabletext.h"

#include "textescape.h"

QString readableText(QStringView text)
{
    QString read;
    read.reserve(text.size());
    bool spaced = false;
    // Every character that steers a terminal is a single UTF-16 unit.
    for (const QChar c : text) {
        if (!steersTerminal(c.unicode())) {
            read += c;
            spaced = false;
        } else if (c.isSpace() && !spaced) {
            read += u' ';
            spaced = true;
        }
    }
    return read;
}
