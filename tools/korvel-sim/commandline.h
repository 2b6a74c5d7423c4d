#pragma once

#include "devicesimulator.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <variant>

struct SimulatorCommandLine
{
    QHostAddress listenAddress;
    quint16 listenPort = 0;
    SimulatorSettings settings;
};

// Reads korvel-sim's arguments (program name first). --help prints the help and
// ends the process; a wrong argument gives the reason instead of a command line.
std::variant<SimulatorCommandLine, QString> readCommandLine(const QStringList &arguments);
