#pragma once

#include <QIcon>

#include <optional>

class QWidget;

// The list's pictures of a device, made when a device first needs one: start-up
// shows none, and the warning emblem is a lookup in the desktop's icon theme.
class DevicePictures
{
public:
    // The emblem is the style's of window.
    explicit DevicePictures(const QWidget &window);

    const QIcon &reachable();
    // The same picture with a warning emblem, for devices the workstation cannot reach.
    const QIcon &misfit();

private:
    const QWidget &window;
    std::optional<QIcon> reachablePicture;
    std::optional<QIcon> misfitPicture;
};
