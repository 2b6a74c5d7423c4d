#pragma once

#include <QIcon>

#include <array>
#include <optional>

class QWidget;

// The list's pictures of a device, made when a device first needs one: start-up
// shows none, and the warning emblem is a lookup in the desktop's icon theme.
class DevicePictures
{
public:
    // The emblem is the style's of window.
    explicit DevicePictures(const QWidget &window);

    // The picture of a device, with the warning emblem over its top right corner when the workstation cannot
    // reach it, and the twin emblem over its top left corner when another device answers to its ID.
    const QIcon &of(bool reachable, bool twins);

private:
    const QWidget &window;
    // By reachable + 2 * twins.
    std::array<std::optional<QIcon>, 4> pictures;
};
