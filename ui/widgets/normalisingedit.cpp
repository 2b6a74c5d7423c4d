#include "normalisingedit.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Normalising drops spaces and leading zeros and rewrites numbers, mostly in
// front of what is being typed; counting from the end keeps the caret beside
// the digits that follow it.
int caretFromEnd(const QString &text, int caret)
{
    const QStringView after = QStringView(text).sliced(caret);
    return int(after.size() - after.count(u' '));
}

} // namespace

NormalisingEdit::NormalisingEdit(QLineEdit *edit)
    : QObject(edit)
    , edit(edit)
{
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != replacement)
            replacement.clear();
    });
}

NormalisingEdit *NormalisingEdit::of(const QLineEdit *edit)
{
    return edit->findChild<NormalisingEdit *>(QString(), Qt::FindDirectChildrenOnly);
}

void NormalisingEdit::show(const QString &normalized)
{
    if (inUndo || edit->text() == normalized)
        return;
    // A text the program assigned has no history worth keeping.
    if (!edit->isModified()) {
        edit->setText(normalized);
        return;
    }
    const int fromEnd = caretFromEnd(edit->text(), edit->cursorPosition());
    edit->selectAll();
    edit->insert(normalized);
    edit->setCursorPosition(qBound(0, int(normalized.size()) - fromEnd, int(normalized.size())));
    replacement = normalized;
}

bool NormalisingEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edit && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Undo)) {
        undo();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// A replacement and the keystroke that caused it are one change to the
// administrator: undoing the replacement alone would bring back a text that
// normalises straight back.
void NormalisingEdit::undo()
{
    const bool pastReplacement = !replacement.isEmpty() && edit->text() == replacement;
    inUndo = true;
    edit->undo();
    if (pastReplacement && edit->isUndoAvailable())
        edit->undo();
    inUndo = false;
    replacement.clear();
}
