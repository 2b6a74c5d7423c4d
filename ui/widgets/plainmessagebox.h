#pragma once

#include <QMessageBox>

// A message box that shows its texts as written, never as markup: they may quote a device, and
// QMessageBox's static functions take a text that looks like markup for markup.
class PlainMessageBox : public QMessageBox
{
public:
    PlainMessageBox(Icon icon, const QString &title, const QString &text, StandardButtons buttons = Ok,
                    QWidget *parent = nullptr);

    // The informative text keeps guessing its format whatever the text's is: it goes in as escaped markup.
    void setPlainInformativeText(const QString &text);

    // Shows the text, and the informative text below it if there is one, with an OK button and returns once
    // it is closed, as QMessageBox::warning() does.
    static void tell(QWidget *parent, Icon icon, const QString &title, const QString &text,
                     const QString &informativeText = {});
};
