#pragma once

#include <QStyledItemDelegate>

// Draws a list entry as Qt's icon view does, the picture above its caption, in a list laid out in list
// mode: the icon view lays out its whole list again for each entry added, the list mode far more cheaply.
// A caption longer than the entry's room ends in "…" on its last line; the entry's text stays whole.
class PictureAboveCaption : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The lines of a caption as drawn under a picture of that size, in the option's rectangle and font.
    static QStringList captionLines(const QString &text, const QStyleOptionViewItem &option, QSize pictureSize);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
