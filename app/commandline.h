#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What ends the program at once: help, the version or a refused argument, with its status and the text
// for standard output or standard error.
struct CommandLineExit
{
    int status;
    QString standardOutput;
    QString standardError;
};

// Reads the arguments, the program name first; none when the window is to open.
std::optional<CommandLineExit> exitBeforeWindow(const QStringList &arguments);

// Reads the command line before the application object, any window or any
// socket exists: help, the version and refused arguments must never reach the
// network. Returns the exit status when the program is to end at once, none
// when it is to open its window.
std::optional<int> handleCommandLine(int argc, char *argv[]);
