#pragma once

#include <QMessageBox>

// A message box that shows its text as written, never as markup: the text may quote a device, and
// QMessageBox's static functions take a text that looks like markup for markup. Only the text: the
// informative text keeps guessing whatever format is set, so it holds none of a device's.
class PlainMessageBox : public QMessageBox
{
public:
    PlainMessageBox(Icon icon, const QString &title, const QString &text, StandardButtons buttons = Ok,
                    QWidget *parent = nullptr);

    // Shows the text with an OK button and returns once it is closed, as QMessageBox::warning() does.
    static void tell(QWidget *parent, Icon icon, const QString &title, const QString &text);
};
