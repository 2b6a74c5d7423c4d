#include "unansweringlistener.h"

#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int QueueFillers = 2;
constexpr int FillLimitMs = 2000;

socklen_t toSockaddr(const QHostAddress &address, quint16 port, sockaddr_storage &storage)
{
    std::memset(&storage, 0, sizeof storage);
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto &v6 = reinterpret_cast<sockaddr_in6 &>(storage);
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&v6.sin6_addr, &bytes, sizeof bytes);
        return sizeof v6;
    }
    auto &v4 = reinterpret_cast<sockaddr_in &>(storage);
    v4.sin_family = AF_INET;
    v4.sin_port = htons(port);
    v4.sin_addr.s_addr = htonl(address.toIPv4Address());
    return sizeof v4;
}

} // namespace

UnansweringListener::UnansweringListener(const QHostAddress &address, quint16 port)
{
    sockaddr_storage storage;
    const socklen_t length = toSockaddr(address, port, storage);
    const auto *where = reinterpret_cast<const sockaddr *>(&storage);
    // Never blocks in accept: accepted() only counts what has got through.
    listener = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener < 0 || ::bind(listener, where, length) != 0 || ::listen(listener, 0) != 0)
        return;
    listening = true;
    // Without blocking: once the queue is full, a blocking connect here would hang too.
    for (int i = 0; i < QueueFillers; ++i) {
        fillers.push_back(::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        ::connect(fillers.back(), where, length);
    }
}

UnansweringListener::~UnansweringListener()
{
    for (const int fd : fillers)
        ::close(fd);
    if (listener >= 0)
        ::close(listener);
}

bool UnansweringListener::waitUntilFull() const
{
    for (int waitedMs = 0; listening && !queueFull() && waitedMs < FillLimitMs; waitedMs += 5)
        ::usleep(5000);
    return listening && queueFull();
}

// For a listener, TCP_INFO reports the accept queue's length and its limit.
bool UnansweringListener::queueFull() const
{
    tcp_info info{};
    socklen_t length = sizeof info;
    return ::getsockopt(listener, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 && info.tcpi_unacked > info.tcpi_sacked;
}

void UnansweringListener::drain()
{
    // The fillers' own attempts end first: one still retrying could take
    // the room the drain makes before the client's next SYN comes.
    for (const int fd : fillers)
        ::close(fd);
    fillers.clear();
    takeQueued();
}

int UnansweringListener::accepted()
{
    return takeQueued();
}

int UnansweringListener::takeQueued()
{
    int count = 0;
    for (int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC); fd >= 0;
         fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) {
        fillers.push_back(fd);
        ++count;
    }
    return count;
}
