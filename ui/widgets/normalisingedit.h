#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

// Puts the normalised form of an accepted text into an edit while the
// administrator types in it: only when it differs, with the caret kept among
// the same digits, and through the edit's undo history rather than around it.
class NormalisingEdit : public QObject
{
    Q_OBJECT

public:
    // Owned by and watching the edit.
    explicit NormalisingEdit(QLineEdit *edit);
    static NormalisingEdit *of(const QLineEdit *edit);

    void show(const QString &normalized);
    // While an undo runs, the texts it restores stay as they were typed.
    bool undoing() const { return inUndo; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void undo();

    QLineEdit *const edit;
    // The text of the last replacement, while it is the edit's last change.
    QString replacement;
    bool inUndo = false;
};
