#pragma once

#include <QHostAddress>

#include <vector>

// A TCP port that never answers: a listener that never accepts, with its
// accept queue already full. Linux then drops every further SYN, so a client
// waits as it would for a host that is switched off.
class UnansweringListener
{
public:
    UnansweringListener(const QHostAddress &address, quint16 port);
    ~UnansweringListener();
    Q_DISABLE_COPY_MOVE(UnansweringListener)

private:
    bool queueFull() const;

    int listener = -1;
    std::vector<int> fillers;
};
