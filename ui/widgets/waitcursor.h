#pragma once

#include <QGuiApplication>

// The hourglass while a handler blocks the window; the default cursor comes
// back on every way out, exceptions included.
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    Q_DISABLE_COPY_MOVE(WaitCursor)
};
