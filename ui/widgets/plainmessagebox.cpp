#include "plainmessagebox.h"

PlainMessageBox::PlainMessageBox(Icon icon, const QString &title, const QString &text, StandardButtons buttons,
                                 QWidget *parent)
    : QMessageBox(icon, title, text, buttons, parent)
{
    setTextFormat(Qt::PlainText);
}

void PlainMessageBox::tell(QWidget *parent, Icon icon, const QString &title, const QString &text)
{
    PlainMessageBox box(icon, title, text, Ok, parent);
    box.exec();
}
