#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QSplitter;
class QWidget;

// The window's size, place and splitter between runs, and the link chosen in it, in the user's settings under the
// program's identity.
namespace WindowMemory {

// Puts the window and its splitter back as they were left, on a screen and no larger than it; false
// when nothing is remembered, and the window keeps the size and place it has.
bool restore(QWidget &window, QSplitter &splitter);
void remember(const QWidget &window, const QSplitter &splitter);
void forget();

// The link the administrator chose to search on, by its interface name; empty for all of them.
QString chosenLink();
void rememberChosenLink(const QString &name);

// Where a window frame may stand among screens' available areas: on the area it overlaps the most (the
// first when it overlaps none), no larger than that area and wholly inside it. Unchanged when it fits.
QRect fitted(const QRect &frame, const QList<QRect> &availableAreas);

} // namespace WindowMemory
