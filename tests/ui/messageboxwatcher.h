#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QTimer>

// Answers every message box the window opens and keeps what it saw, so a test
// never blocks on a modal box. A box with the given answer among its buttons
// gets that answer, any other its first button.
class MessageBoxWatcher
{
public:
    struct Seen
    {
        QMessageBox::Icon icon;
        QString text;
        int buttons;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        Qt::TextFormat textFormat = Qt::AutoText;
        QString informativeText; // as shown: markup read as the box reads it
    };

    explicit MessageBoxWatcher(QMessageBox::StandardButton answer = QMessageBox::NoButton)
    {
        QObject::connect(&timer, &QTimer::timeout, &timer, [this, answer] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            const QString informative = box->informativeText();
            seen.append({box->icon(), box->text(), int(box->buttons().size()),
                         box->standardButton(box->defaultButton()), box->textFormat(),
                         Qt::mightBeRichText(informative) ? QTextDocumentFragment::fromHtml(informative).toPlainText()
                                                          : informative});
            QAbstractButton *button = box->button(answer);
            (button ? button : box->buttons().constFirst())->click();
        });
        timer.start(20);
    }

    // What the window reported, without the questions it asked first.
    QList<Seen> reports() const
    {
        QList<Seen> shown;
        for (const Seen &box : seen)
            if (box.icon != QMessageBox::Question)
                shown << box;
        return shown;
    }

    QList<Seen> seen;

private:
    QTimer timer;
};
