#include "terminationsignals.h"

#include <cerrno>

#include <sys/socket.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t caughtSignal = 0;
// [0] is written by the handler, [1] is watched.
int wakeFds[2] = {-1, -1};

extern "C" void keep(int signalNumber)
{
    const int savedErrno = errno;
    if (caughtSignal == 0)
        caughtSignal = signalNumber;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFds[0], &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(std::initializer_list<int> signalNumbers)
{
    caughtSignal = 0;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, wakeFds) != 0)
        wakeFds[0] = wakeFds[1] = -1;
    struct sigaction action = {};
    action.sa_handler = keep;
    sigemptyset(&action.sa_mask);
    // Writes and waits that the signal cuts into go on; the loops ask caught() instead.
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : signalNumbers) {
        Saved entry{signalNumber, {}};
        if (::sigaction(signalNumber, nullptr, &entry.action) != 0 || entry.action.sa_handler == SIG_IGN)
            continue;
        if (::sigaction(signalNumber, &action, nullptr) == 0)
            saved.push_back(entry);
    }
}

TerminationSignals::~TerminationSignals()
{
    for (auto entry = saved.rbegin(); entry != saved.rend(); ++entry)
        ::sigaction(entry->signalNumber, &entry->action, nullptr);
    for (int &fd : wakeFds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

int TerminationSignals::caught() const
{
    return caughtSignal;
}

int TerminationSignals::wakeDescriptor() const
{
    return wakeFds[1];
}
