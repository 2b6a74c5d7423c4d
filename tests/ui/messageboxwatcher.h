#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

// Answers every message box the window opens with its first button and keeps
// what it saw, so a test never blocks on a modal box.
class MessageBoxWatcher
{
public:
    struct Seen
    {
        QMessageBox::Icon icon;
        QString text;
        int buttons;
    };

    MessageBoxWatcher()
    {
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen.append({box->icon(), box->text(), int(box->buttons().size())});
            box->buttons().constFirst()->click();
        });
        timer.start(20);
    }

    QList<Seen> seen;

private:
    QTimer timer;
};
