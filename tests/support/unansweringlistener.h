#pragma once

#include <QHostAddress>

#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

// A listener on an IPv4 loopback address that never accepts, with its accept queue full: Linux then drops
// the SYN of every further client, whose attempt hangs as against a host that never answers. drain()
// takes the queued connections, so that a client's next SYN is answered.
class UnansweringListener
{
public:
    UnansweringListener(const QHostAddress &address, quint16 port)
        : listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_storage storage;
        const socklen_t length = toSockaddr(address, port, storage);
        const auto *where = reinterpret_cast<const sockaddr *>(&storage);
        if (::bind(listener, where, length) != 0 || ::listen(listener, 0) != 0)
            return;
        listening = true;
        // Without blocking: once the queue is full, a blocking connect here would hang too.
        for (int i = 0; i < 2; ++i) {
            fillers.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
            ::connect(fillers.back(), where, length);
        }
    }
    ~UnansweringListener()
    {
        for (const int fd : fillers)
            ::close(fd);
        ::close(listener);
    }
    Q_DISABLE_COPY_MOVE(UnansweringListener)

    // The kernel fills the queue by itself; nothing needs to run meanwhile.
    bool waitUntilFull() const
    {
        for (int waitedMs = 0; listening && !queueFull() && waitedMs < 2000; waitedMs += 5)
            ::usleep(5000);
        return listening && queueFull();
    }

    // For a listener, TCP_INFO reports the accept queue's length and its limit.
    bool queueFull() const
    {
        tcp_info info{};
        socklen_t length = sizeof info;
        return ::getsockopt(listener, IPPROTO_TCP, TCP_INFO, &info, &length) == 0
               && info.tcpi_unacked > info.tcpi_sacked;
    }

    void drain()
    {
        // The fillers' own attempts end first: one still retrying could take
        // the room the drain makes before the client's next SYN comes.
        for (const int fd : fillers)
            ::close(fd);
        fillers.clear();
        ::fcntl(listener, F_SETFL, O_NONBLOCK);
        for (int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC); fd >= 0;
             fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC))
            fillers.push_back(fd);
    }

    // The connections that got through since the queue was drained.
    int accepted()
    {
        int count = 0;
        for (int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC); fd >= 0;
             fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) {
            fillers.push_back(fd);
            ++count;
        }
        return count;
    }

private:
    static socklen_t toSockaddr(const QHostAddress &address, quint16 port, sockaddr_storage &storage)
    {
        std::memset(&storage, 0, sizeof storage);
        auto &v4 = reinterpret_cast<sockaddr_in &>(storage);
        v4.sin_family = AF_INET;
        v4.sin_port = htons(port);
        v4.sin_addr.s_addr = htonl(address.toIPv4Address());
        return sizeof v4;
    }

    int listener;
    bool listening = false;
    std::vector<int> fillers;
};
