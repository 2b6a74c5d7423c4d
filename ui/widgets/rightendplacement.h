#pragma once

#include <QObject>

class QWidget;

// Keeps a control at the right end of its container, a margin from its right edge and the margin
// from its top, as wide as the design says or as its font needs to show the widest text given.
class RightEndPlacement : public QObject
{
public:
    // Owned by and watching the control.
    RightEndPlacement(QWidget *control, int margin, int designWidth, QString widestText);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QWidget *const control;
    const int margin;
    const int designWidth;
    const QString widestText;
};
