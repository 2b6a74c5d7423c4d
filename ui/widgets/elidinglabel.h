#pragma once

#include <QLabel>

// A one-line label that shows as much of its text as its room holds, ending in "…" where that is not all of
// it. It asks for no more width than the ellipsis, so a long text never widens what holds it; text() and
// what a screen reader hears stay whole.
class ElidingLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override;
    // The text as drawn at the label's present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
