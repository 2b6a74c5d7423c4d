#pragma once

#include <QtGlobal>

// While it lives, Qt's fatal message that no platform plugin could start (in
// practice: no display to connect to) ends the program with one line on
// stderr and exit status 1, instead of an abort with advice to reinstall.
// Qt's other messages meanwhile are held back and passed on when it ends.
class DisplayRequirement
{
public:
    DisplayRequirement();
    ~DisplayRequirement();
    Q_DISABLE_COPY_MOVE(DisplayRequirement)
};
