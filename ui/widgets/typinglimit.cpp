#include "typinglimit.h"

#include <QLineEdit>

TypingLimit::TypingLimit(qsizetype limit, QLineEdit *edit)
    : QValidator(edit)
    , edit(edit)
    , limit(limit)
    , lengthBefore(edit->text().size())
{
    // A refused edit is undone without a text change, so this is the length
    // the next edit starts from.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { lengthBefore = text.size(); });
    edit->setValidator(this);
}

QValidator::State TypingLimit::validate(QString &input, int &) const
{
    // setText() clears the modified flag; a user's edit is recorded, and so
    // sets it, before it is validated.
    if (!edit->isModified())
        return Acceptable;
    // Shortening a long assigned text stays possible.
    if (input.size() > limit && input.size() > lengthBefore)
        return Invalid;
    return Acceptable;
}
