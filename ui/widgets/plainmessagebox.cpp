/*
 * Keeps both texts of a message box literal: the main one through its text format, the informative
 * one by escaping it into a paragraph of markup.
 */
#include "plainmessagebox.h"

PlainMessageBox::PlainMessageBox(Icon icon, const QString &title, const QString &text, StandardButtons buttons,
                                 QWidget *parent)
    : QMessageBox(icon, title, text, buttons, parent)
{
    setTextFormat(Qt::PlainText);
}

void PlainMessageBox::setPlainInformativeText(const QString &text)
{
    // pre-wrap keeps line breaks and runs of spaces, which markup would collapse. An empty text
    // stays empty rather than becoming an empty paragraph.
    setInformativeText(text.isEmpty()
                           ? QString()
                           : QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(text.toHtmlEscaped()));
}

void PlainMessageBox::tell(QWidget *parent, Icon icon, const QString &title, const QString &text,
                           const QString &informativeText)
{
    PlainMessageBox box(icon, title, text, Ok, parent);
    box.setPlainInformativeText(informativeText);
    box.exec();
}
