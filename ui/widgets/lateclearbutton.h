#pragma once

#include <QObject>

class QLineEdit;

// Gives an edit Qt's clear button once the edit takes the focus or holds a
// text, the first moments the button can show: finding its icon reads the
// desktop's whole icon theme index, which would otherwise delay the window's
// first paint.
class LateClearButton : public QObject
{
public:
    // Owned by and watching the edit.
    explicit LateClearButton(QLineEdit *edit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void enable();

    QLineEdit *const edit;
};
