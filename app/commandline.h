#pragma once

#include <QString>
#include <QStringList>

#include <variant>

// What ends the program at once: help, the version or a refused argument, with its status and the text
// for standard output or standard error.
struct CommandLineExit
{
    int status;
    QString standardOutput;
    QString standardError;
};

// How the window is to open.
struct WindowStart
{
    bool resetWindow = false; // forget the size, place and splitter the window was left with
};

// Reads the arguments, the program name first. Qt's own options are taken and left in the arguments
// for the application object to read.
std::variant<CommandLineExit, WindowStart> readCommandLine(const QStringList &arguments);

// Reads the command line before the application object, any window or any
// socket exists: help, the version and refused arguments must never reach the
// network. Returns the exit status when the program is to end at once, else
// how the window is to open.
std::variant<int, WindowStart> handleCommandLine(int argc, char *argv[]);
