#pragma once

#include <QHash>
#include <QRegularExpression>
#include <QTranslator>

// A catalogue made on the fly for every text the window asks for: each line 40 % longer, its letters accented,
// so that "IPv4 address" reads "Ĩƥṽ4 àďďŕéšš~~~~~". Placeholders (%1, %n, %L1) and mnemonics stay as they are, and
// so does a key sequence, which is read, not shown. A text shown without passing through tr() stays plain, which
// is how a test tells it apart.
class PseudoTranslator : public QTranslator
{
public:
    static constexpr QChar Padding = u'~';

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override
    {
        Q_UNUSED(context)
        Q_UNUSED(disambiguation)
        Q_UNUSED(n)
        return pseudo(QString::fromUtf8(sourceText));
    }

    static QString pseudo(const QString &text)
    {
        static const QRegularExpression keySequence(QStringLiteral("^(Ctrl|Shift|Alt|Meta)\\+\\S+$"));
        if (text.isEmpty() || keySequence.match(text).hasMatch())
            return text;
        QStringList lines = text.split(u'\n');
        for (QString &line : lines) {
            if (line.isEmpty())
                continue;
            QString accented;
            for (qsizetype i = 0; i < line.size(); ++i) {
                const QChar c = line[i];
                // A placeholder is the '%', an optional 'L' and a digit or 'n'.
                if (c == u'%') {
                    qsizetype end = i + 1;
                    if (end < line.size() && line[end] == u'L')
                        ++end;
                    if (end < line.size() && (line[end].isDigit() || line[end] == u'n')) {
                        accented += line.mid(i, end + 1 - i);
                        i = end;
                        continue;
                    }
                }
                accented += Accents.value(c, c);
            }
            line = accented + QString((line.size() * 4 + 9) / 10, Padding);
        }
        return lines.join(u'\n');
    }

private:
    static inline const QHash<QChar, QChar> Accents = {
        {u'a', u'à'}, {u'c', u'ç'}, {u'd', u'ď'}, {u'e', u'é'}, {u'g', u'ğ'}, {u'i', u'ĩ'}, {u'l', u'ĺ'},
        {u'n', u'ñ'}, {u'o', u'ö'}, {u'p', u'ƥ'}, {u'r', u'ŕ'}, {u's', u'š'}, {u't', u'ť'}, {u'u', u'ü'},
        {u'v', u'ṽ'}, {u'w', u'ŵ'}, {u'y', u'ý'}, {u'z', u'ž'}, {u'A', u'Å'}, {u'C', u'Ç'}, {u'D', u'Ď'},
        {u'E', u'É'}, {u'G', u'Ğ'}, {u'I', u'Ĩ'}, {u'L', u'Ĺ'}, {u'N', u'Ñ'}, {u'O', u'Ö'}, {u'P', u'Ƥ'},
        {u'R', u'Ŕ'}, {u'S', u'Š'}, {u'T', u'Ť'}, {u'U', u'Ü'}, {u'W', u'Ŵ'}, {u'Y', u'Ý'}, {u'Z', u'Ž'}};
};
