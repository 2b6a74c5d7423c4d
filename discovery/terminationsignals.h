#pragma once

#include <QtGlobal>

#include <csignal>
#include <initializer_list>
#include <vector>

// Catches the signals handed in for as long as it lives, then puts back what was there before. A signal
// the program was started with ignored (nohup, a shell's background job) stays ignored. The handler only
// keeps the first signal's number and writes a byte to a socket pair, so an event loop can watch
// wakeDescriptor() and a loop that blocks elsewhere can ask caught() between its steps. Only one instance
// may exist at a time.
class TerminationSignals
{
public:
    explicit TerminationSignals(std::initializer_list<int> signalNumbers);
    ~TerminationSignals();
    Q_DISABLE_COPY_MOVE(TerminationSignals)

    // The first signal caught; 0 while none was.
    int caught() const;
    // Readable once a signal was caught; -1 when the system gave no socket pair (caught() still works).
    int wakeDescriptor() const;

private:
    struct Saved
    {
        int signalNumber;
        struct sigaction action;
    };
    std::vector<Saved> saved;
};
