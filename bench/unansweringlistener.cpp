/*
 * Opens a listening socket with the smallest backlog and connects to it from this process until
 * the kernel reports its accept queue as full. The constructor returns only in that state, so a
 * client that connects afterwards gets no answer. The sockets stay open until the destructor
 * closes them.
 */
#include "unansweringlistener.h"

#include "metrics.h"

#include <QElapsedTimer>
#include <QThread>

#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int QueueFillers = 2;

// Returns the length for the address family in use, not that of the whole storage. IPv6 bytes are
// already in network order, while toIPv4Address() gives a host-order number that needs htonl().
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
    // The port must be a real one, not 0: the fillers connect to this same address, and the port
    // is not read back after bind().
    sockaddr_storage storage;
    const socklen_t length = toSockaddr(address, port, storage);
    const auto *where = reinterpret_cast<const sockaddr *>(&storage);
    listener = ::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0 || ::bind(listener, where, length) != 0 || ::listen(listener, 0) != 0)
        throw BenchFailure(QStringLiteral("cannot listen on %1 port %2").arg(address.toString()).arg(port));
    // Without blocking: once the queue is full, a blocking connect would hang here too.
    for (int i = 0; i < QueueFillers; ++i) {
        const int filler = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        fillers.push_back(filler);
        ::connect(filler, where, length);
    }
    QElapsedTimer waited;
    waited.start();
    // The kernel completes the handshakes on its own time, so the queue is polled every 5 ms for
    // about 2 s.
    while (!queueFull()) {
        if (waited.elapsed() > 2000)
            throw BenchFailure(QStringLiteral("the accept queue on %1 does not fill").arg(address.toString()));
        QThread::msleep(5);
    }
}

UnansweringListener::~UnansweringListener()
{
    for (const int filler : fillers)
        ::close(filler);
    if (listener >= 0)
        ::close(listener);
}

// For a listener, TCP_INFO reports the accept queue's length and its limit.
bool UnansweringListener::queueFull() const
{
    tcp_info info{};
    socklen_t length = sizeof info;
    // Linux lets the queue exceed its limit by one, hence the strict comparison: with a backlog of
    // 0, one waiting connection makes it full.
    return ::getsockopt(listener, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 && info.tcpi_unacked > info.tcpi_sacked;
}
