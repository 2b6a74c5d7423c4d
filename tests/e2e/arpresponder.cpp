// arp-responder INTERFACE ADDRESS DELAY_MS SKIP
// A host of the test network that holds ADDRESS without the kernel's help: it answers ARP requests for it on
// INTERFACE, each DELAY_MS after it came, and not the first SKIP of them. Prints "ready" once it listens, then
// one line per request. Runs until it is ended.
#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netpacket/packet.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

namespace {

using Clock = std::chrono::steady_clock;

struct ArpPacket
{
    arphdr header;
    std::array<unsigned char, ETH_ALEN> senderHardware;
    std::array<unsigned char, 4> senderAddress;
    std::array<unsigned char, ETH_ALEN> targetHardware;
    std::array<unsigned char, 4> targetAddress;
} __attribute__((packed));

struct Answer
{
    Clock::time_point due;
    ArpPacket reply;
};

[[noreturn]] void fail(const char *what)
{
    std::perror(what);
    std::exit(1);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s INTERFACE ADDRESS DELAY_MS SKIP\n", argv[0]);
        return 2;
    }
    const unsigned interfaceIndex = if_nametoindex(argv[1]);
    in_addr held{};
    if (interfaceIndex == 0 || inet_pton(AF_INET, argv[2], &held) != 1)
        fail("interface or address");
    const auto delay = std::chrono::milliseconds(std::atoi(argv[3]));
    int skip = std::atoi(argv[4]);

    const int packets = socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC, htons(ETH_P_ARP));
    if (packets < 0)
        fail("socket");
    ifreq request{};
    std::strncpy(request.ifr_name, argv[1], IFNAMSIZ - 1);
    if (ioctl(packets, SIOCGIFHWADDR, &request) < 0)
        fail("SIOCGIFHWADDR");
    sockaddr_ll link{};
    link.sll_family = AF_PACKET;
    link.sll_protocol = htons(ETH_P_ARP);
    link.sll_ifindex = int(interfaceIndex);
    if (bind(packets, reinterpret_cast<sockaddr *>(&link), sizeof link) < 0)
        fail("bind");
    std::printf("ready\n");
    std::fflush(stdout);

    const Clock::time_point started = Clock::now();
    const auto since = [&] {
        return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count());
    };
    std::deque<Answer> answers;
    for (;;) {
        int timeout = -1;
        if (!answers.empty()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(answers.front().due - Clock::now());
            timeout = int(std::max<long>(0, long(left.count())));
        }
        pollfd readable{packets, POLLIN, 0};
        if (poll(&readable, 1, timeout) < 0)
            fail("poll");
        while (!answers.empty() && answers.front().due <= Clock::now()) {
            const ArpPacket &reply = answers.front().reply;
            sockaddr_ll to = link;
            to.sll_halen = ETH_ALEN;
            std::memcpy(to.sll_addr, reply.targetHardware.data(), ETH_ALEN);
            if (sendto(packets, &reply, sizeof reply, 0, reinterpret_cast<sockaddr *>(&to), sizeof to) < 0)
                fail("sendto");
            std::printf("%ld ms: answered\n", since());
            std::fflush(stdout);
            answers.pop_front();
        }
        if (!(readable.revents & POLLIN))
            continue;
        ArpPacket packet{};
        if (recv(packets, &packet, sizeof packet, 0) < ssize_t(sizeof packet))
            continue;
        if (ntohs(packet.header.ar_op) != ARPOP_REQUEST
            || std::memcmp(packet.targetAddress.data(), &held, sizeof held) != 0)
            continue;
        if (skip > 0) {
            --skip;
            std::printf("%ld ms: request ignored\n", since());
            std::fflush(stdout);
            continue;
        }
        ArpPacket reply = packet;
        reply.header.ar_op = htons(ARPOP_REPLY);
        std::memcpy(reply.senderHardware.data(), request.ifr_hwaddr.sa_data, ETH_ALEN);
        std::memcpy(reply.senderAddress.data(), &held, sizeof held);
        reply.targetHardware = packet.senderHardware;
        reply.targetAddress = packet.senderAddress;
        answers.push_back({Clock::now() + delay, reply});
        std::printf("%ld ms: request, answered in %ld ms\n", since(), long(delay.count()));
        std::fflush(stdout);
    }
}
