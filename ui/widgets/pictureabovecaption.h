#pragma once

#include <QStyledItemDelegate>

// Draws a list entry as Qt's icon view does, the picture above its caption, in a list laid out in list
// mode: the icon view lays out its whole list again for each entry added, the list mode far more cheaply.
class PictureAboveCaption : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->showDecorationSelected = false;
        option->decorationPosition = QStyleOptionViewItem::Top;
        option->displayAlignment = Qt::AlignHCenter | Qt::AlignTop;
    }
};
