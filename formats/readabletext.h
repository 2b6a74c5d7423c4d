#pragma once

#include <QString>

// A device's text as a person reads it off the window, for a place that takes it whole without showing
// it first, such as the clipboard: pasted into a terminal, a control character or a line break would act
// there. Every character that steersTerminal() names is left out; a run of them that holds a line break
// or a tab reads as one space, so that the words on either side stay apart.
QString readableText(QStringView text);
