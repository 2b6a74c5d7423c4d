/*
 * Makes one sendmsg call out of a payload, a destination and an optional origin, and turns its
 * outcome into nothing or a readable reason. The origin travels as ancillary data with the
 * datagram and changes no socket option, so one socket can send out of several interfaces in turn.
 */
#include "packetsend.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

std::optional<QString> sendPacket(int socket, const QByteArray &payload, const DeviceProtocol::Destination &to,
                                  const PacketOrigin &origin)
{
    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_port = htons(to.port);
    destination.sin_addr.s_addr = htonl(to.address.toIPv4Address());
    iovec data{const_cast<char *>(payload.constData()), std::size_t(payload.size())};
    // CMSG_SPACE counts the header and its padding besides the in_pktinfo, and the alignment lets
    // the CMSG macros treat these bytes as a cmsghdr.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message{};
    message.msg_name = &destination;
    message.msg_namelen = sizeof destination;
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    // With neither part given, the control fields stay null and zero, and the system routes the
    // datagram alone.
    if (origin.interfaceIndex > 0 || !origin.source.isNull()) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr *header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = IPPROTO_IP;
        header->cmsg_type = IP_PKTINFO;
        header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        info.ipi_ifindex = origin.interfaceIndex;
        if (!origin.source.isNull())
            info.ipi_spec_dst.s_addr = htonl(origin.source.toIPv4Address());
        std::memcpy(CMSG_DATA(header), &info, sizeof info);
    }
    const ssize_t sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
    if (sent == payload.size())
        return std::nullopt;
    if (sent >= 0)
        return QStringLiteral("Only %1 of %2 bytes were sent").arg(sent).arg(payload.size());
    // Only -1 gets here, so errno holds sendmsg's own error.
    return QString::fromLocal8Bit(std::strerror(errno));
}
