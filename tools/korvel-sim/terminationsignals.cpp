/*
 * Carries a signal out of its handler into the event loop: wake() writes a byte to one end of a
 * socket pair, the notifier sees the other end readable, and drain() empties it and emits
 * received().
 */
#include "terminationsignals.h"

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// [0] is written by the signal handler, [1] is watched by the event loop.
int wakeFds[2] = {-1, -1};

constexpr int HandledSignals[] = {SIGINT, SIGTERM};

extern "C" void wake(int)
{
    // write() may change errno, which the interrupted code could be about to read.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFds[0], &byte, 1);
    errno = savedErrno;
}

void setHandler(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : HandledSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, wakeFds) != 0) {
        std::perror("korvel-sim: socketpair");
        return;
    }
    notifier = std::make_unique<QSocketNotifier>(wakeFds[1], QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::drain);
    setHandler(wake);
}

TerminationSignals::~TerminationSignals()
{
    if (!notifier)
        return;
    // The handler goes before the descriptors: a later signal would otherwise write to a closed or
    // reused one.
    setHandler(SIG_DFL);
    notifier.reset();
    ::close(wakeFds[0]);
    ::close(wakeFds[1]);
    wakeFds[0] = wakeFds[1] = -1;
}

void TerminationSignals::drain()
{
    char bytes[16];
    // The socket is non-blocking, so reading stops once it is empty; signals that pile up before
    // this give one received().
    while (::read(wakeFds[1], bytes, sizeof bytes) > 0) {
    }
    emit received();
}
