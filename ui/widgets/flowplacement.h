#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

#include <vector>

class QWidget;

// Places the controls of a container that the layout description positions by
// hand, so that a desktop font larger than the design's makes room instead of
// running texts together: a control moves right by what the controls before it
// on its row grew, a row moves down by what the rows above it grew, and the
// container asks for the size its controls then need. With a font the design
// fits, every control stays where the description puts it. Labels take the
// size of their text, as Qt gives them only inside a layout: a long device
// value is never cut at the label's design width.
class FlowPlacement : public QObject
{
    Q_OBJECT

public:
    // Owned by and watching the container. The children's geometries at this
    // moment are the design's. Device texts may be of any length: the labels
    // that show them push what follows them but claim only their design size
    // of the container's room. A caption keeps its design gap to the next
    // column on its row; other room between controls may be taken up, down to
    // a minimum gap. Controls that something else places are never moved, but
    // claim the room the flow would give them.
    FlowPlacement(QWidget *container, const QList<QWidget *> &deviceTexts, const QList<QWidget *> &captions,
                  const QList<QWidget *> &placedElsewhere);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Control
    {
        QWidget *widget;
        QRect design;
        QRect placed;
        bool deviceText;
        bool caption;
        bool placedElsewhere;
        // A label's size as last measured, and what it was measured for.
        QSize measuredSize;
        QString measuredText;
        QString measuredFont;
        bool measured;
    };

    void place();
    static QSize labelSize(Control &control);
    void placeColumns();
    void placeRows();

    QWidget *const container;
    std::vector<Control> controls;
    bool placing = false;
};
