#pragma once

#include <QString>

class QWidget;

// How wide a line edit is made to show its texts whole in whatever font it has.
namespace EditWidth {

// What an address edit must show whole.
inline const QString WidestAddress = QStringLiteral("255.255.255.255");

// The text's advance in the edit's font, with the edit's frame and the room Qt keeps beside the text.
int toShow(const QWidget &edit, const QString &text);

} // namespace EditWidth
