#pragma once

#include <QObject>

class QWidget;

// Keeps the labels placed directly on a container as large as their text,
// so a long device value is never cut at the label's design width. Qt sizes
// a label only inside a layout, and the sheets place their controls by hand.
class LabelAutoSize : public QObject
{
    Q_OBJECT

public:
    // Owned by and watching the container.
    explicit LabelAutoSize(QWidget *container);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitLabels() const;

    QWidget *const container;
};
