#pragma once

#include <QValidator>

class QLineEdit;

// Refuses typing or pasting that makes an edit's text longer than the limit.
// A text the program assigns is kept whole, however long: QLineEdit's
// maxLength would cut it and so silently change a device's reported value.
class TypingLimit : public QValidator
{
    Q_OBJECT

public:
    // Owned by and installed on the edit.
    TypingLimit(qsizetype limit, QLineEdit *edit);

    State validate(QString &input, int &pos) const override;

private:
    QLineEdit *const edit;
    const qsizetype limit;
    qsizetype lengthBefore;
};
