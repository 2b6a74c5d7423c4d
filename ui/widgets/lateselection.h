#pragma once

#include <QObject>

class QLabel;

// Makes a label's text selectable by the mouse when the mouse first reaches
// it: each selectable label carries a text document of its own, whose making
// would otherwise delay the window's first paint. The label stays out of the
// focus chain.
class LateSelection : public QObject
{
public:
    // Owned by and watching the label.
    explicit LateSelection(QLabel *label);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *const label;
};
