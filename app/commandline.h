#pragma once

#include <optional>

// Reads the command line before the application object, any window or any
// socket exists: help, the version and refused arguments must never reach the
// network. Returns the exit status when the program is to end at once, none
// when it is to open its window.
std::optional<int> handleCommandLine(int argc, char *argv[]);
