#include "displaytext.h"

#include <QLabel>
#include <QListWidgetItem>

namespace DisplayText {

QString cut(const QString &text)
{
    if (text.size() <= MaxShownLength)
        return text;
    // One place is for the ellipsis: 300 units become 255 plus "…". A surrogate pair is not split,
    // which leaves 254 plus "…".
    qsizetype kept = MaxShownLength - 1;
    if (text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.first(kept) + u'…';
}

QString toolTip(const QString &text)
{
    if (text.size() <= MaxShownLength)
        return {};
    // Qt takes a tooltip that looks like markup for markup.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(text.toHtmlEscaped());
}

void show(QLabel *label, const QByteArray &text)
{
    const QString decoded = QString::fromUtf8(text);
    label->setText(cut(decoded));
    label->setToolTip(toolTip(decoded));
}

void show(QListWidgetItem *item, const QByteArray &text)
{
    const QString decoded = QString::fromUtf8(text);
    item->setText(cut(decoded));
    item->setToolTip(toolTip(decoded));
}

void clear(QLabel *label)
{
    // Unlike clear(), setText() tells a screen reader that the name went.
    label->setText(QString());
    label->setToolTip({});
}

} // namespace DisplayText
