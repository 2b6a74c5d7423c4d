#include "deviceprotocol.h"
#include "fuzzcheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// The input is one datagram, read as each message it could be. Whatever a parse gives, built and parsed
// again, gives the same: the codec loses or regroups no token between the two directions.
namespace {

using namespace DeviceProtocol;

QByteArray bytesOf(const Request &request)
{
    return std::visit(
        [](const auto &message) {
            if constexpr (std::is_same_v<std::decay_t<decltype(message)>, Command>)
                return std::visit([](const auto &command) { return build(command); }, message);
            else
                return build(message);
        },
        request);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray payload(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype tokens = splitTokens(payload).size();

    const std::optional<DiscoveryReply> reply = parseDiscoveryReply(payload);
    FUZZ_CHECK(reply.has_value() == (tokens >= 6));
    if (reply) {
        FUZZ_CHECK(parseDiscoveryReply(build(*reply)) == reply);
        FUZZ_CHECK(reply->usesDhcp() == (reply->dhcp == "1"));
    }

    if (const std::optional<Request> request = parseRequest(payload))
        FUZZ_CHECK(parseRequest(bytesOf(*request)) == request);

    // With one token, the ID may hold a quote that never closes, which would take in the code after it.
    const IPv6Reply ipv6 = parseIPv6Reply(payload);
    FUZZ_CHECK(ipv6.addresses.size() == std::max<qsizetype>(tokens - 2, 0));
    if (tokens >= 2)
        FUZZ_CHECK(parseIPv6Reply(build(ipv6)) == ipv6);
    return 0;
}
