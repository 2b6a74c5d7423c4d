#include "pictureabovecaption.h"

#include <QApplication>
#include <QStyle>
#include <QTextLayout>

QStringList PictureAboveCaption::captionLines(const QString &text, const QStyleOptionViewItem &option,
                                              QSize pictureSize)
{
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The room Qt's view item keeps beside and around the caption.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, widget) + 1;
    const int width = option.rect.width() - 2 * margin;
    const int height = option.rect.height() - pictureSize.height() - 2 * margin;
    const QFontMetrics &metrics = option.fontMetrics;

    QTextLayout layout(text, option.font);
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrapping);
    QStringList lines;
    layout.beginLayout();
    for (int top = 0;; top += metrics.lineSpacing()) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const bool lastThatFits = top + 2 * metrics.lineSpacing() > height;
        if (lastThatFits && line.textStart() + line.textLength() < text.size()) {
            lines << metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

void PictureAboveCaption::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->showDecorationSelected = false;
    option->decorationPosition = QStyleOptionViewItem::Top;
    option->displayAlignment = Qt::AlignHCenter | Qt::AlignTop;
    if (option->rect.isValid())
        option->text = captionLines(option->text, *option, option->decorationSize).join(QChar::LineSeparator);
}
