#pragma once

#include <QHostAddress>

#include <vector>

// A listener on a loopback address (IPv4 or IPv6) that never accepts, with its accept queue full: Linux then
// drops the SYN of every further client, whose attempt hangs as against a host that never answers. drain()
// takes the queued connections, so that a client's next SYN is answered.
class UnansweringListener
{
public:
    UnansweringListener(const QHostAddress &address, quint16 port);
    ~UnansweringListener();
    Q_DISABLE_COPY_MOVE(UnansweringListener)

    // The kernel fills the queue by itself; nothing needs to run meanwhile. False when it cannot listen.
    bool waitUntilFull() const;
    bool queueFull() const;

    void drain();
    // The connections that got through since the queue was drained.
    int accepted();

private:
    int takeQueued();

    int listener = -1;
    bool listening = false;
    std::vector<int> fillers;
};
