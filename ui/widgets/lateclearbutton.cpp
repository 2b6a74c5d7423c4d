/*
 * Puts off the edit's clear button until focus or text calls for it: the constructor, the focus
 * filter and the textChanged connection all lead to enable(), which then withdraws both triggers.
 */
#include "lateclearbutton.h"

#include <QEvent>
#include <QLineEdit>

LateClearButton::LateClearButton(QLineEdit *edit)
    : QObject(edit)
    , edit(edit)
{
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this, &LateClearButton::enable);
    // Focus or text the edit already has raises no later signal, so it is checked here.
    if (edit->hasFocus() || !edit->text().isEmpty())
        enable();
}

bool LateClearButton::eventFilter(QObject *watched, QEvent *event)
{
    // Before the first key: the button then fades in with the text as usual.
    if (watched == edit && event->type() == QEvent::FocusIn)
        enable();
    return QObject::eventFilter(watched, event);
}

void LateClearButton::enable()
{
    if (edit->isClearButtonEnabled())
        return;
    edit->setClearButtonEnabled(true);
    edit->removeEventFilter(this);
    disconnect(edit, &QLineEdit::textChanged, this, &LateClearButton::enable);
}
