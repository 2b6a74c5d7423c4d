#pragma once

#include <QObject>

class QLabel;

// Makes a label that opens a link on a click a link to the keyboard and to a screen reader too: it draws a focus
// frame while it has the focus, and assistive technology sees the Link role with a press action, which raises
// pressed(). The label owns it.
class PressableLink : public QObject
{
    Q_OBJECT

public:
    explicit PressableLink(QLabel *label);
    Q_DISABLE_COPY_MOVE(PressableLink)

    // The link of a label, or none.
    static PressableLink *of(const QObject *label);

signals:
    void pressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *const label;
    bool painting = false;
};
