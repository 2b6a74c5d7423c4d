/*
 * Builds and parses the space-separated text datagrams exchanged with devices. Every parser starts
 * from splitTokens(), which settles quoting and where the text ends, and then judges the tokens by
 * count and position. IDs pass through unchanged in both directions; idKey() gives the normalised
 * form used for comparing them.
 */
#include "deviceprotocol.h"

#include <utility>

namespace DeviceProtocol {

Destination broadcastDestination()
{
    return {QHostAddress(QHostAddress::Broadcast), DevicePort};
}

namespace {

constexpr qsizetype ReplyTokens = 6;
constexpr qsizetype StaticCommandTokens = 6;

QByteArray terminated(QByteArray command)
{
    command.append('\0');
    return command;
}

} // namespace

QByteArray build(const DiscoveryRequest &)
{
    return QByteArrayLiteral("0 1 ");
}

QByteArray build(const DiscoveryReply &reply)
{
    return QByteArrayList{reply.id, reply.dhcp, reply.address, reply.subnetMask, reply.gateway, reply.name}.join(' ');
}

QByteArray build(const IPv6Query &query)
{
    return query.id + " 6 IPv6";
}

QByteArray build(const IPv6Reply &reply)
{
    QByteArray bytes = reply.id + " 6";
    for (const QByteArray &address : reply.addresses)
        bytes += ' ' + address;
    return bytes;
}

QByteArray build(const StaticIPv4Command &command)
{
    return terminated(command.id + " 5 0 " + command.address + ' ' + command.subnetMask + ' ' + command.gateway);
}

QByteArray build(const DhcpCommand &command)
{
    return terminated(command.id + " 5 1");
}

std::optional<Request> parseRequest(const QByteArray &payload)
{
    const QByteArrayList tokens = splitTokens(payload);
    // The trailing space that build() writes makes no token, so "0 1 " matches here.
    if (tokens == QByteArrayList{"0", "1"})
        return DiscoveryRequest{};
    // The token counts are exact: "A1 5 1" is a DHCP command, but "A1 5 1 x" is no request at all.
    if (tokens.size() == 3 && tokens[1] == "6" && tokens[2] == "IPv6")
        return IPv6Query{tokens[0]};
    if (tokens.size() == 3 && tokens[1] == "5" && tokens[2] == "1")
        return Command(DhcpCommand{tokens[0]});
    if (tokens.size() == StaticCommandTokens && tokens[1] == "5" && tokens[2] == "0")
        return Command(StaticIPv4Command{tokens[0], tokens[3], tokens[4], tokens[5]});
    return std::nullopt;
}

std::optional<DiscoveryReply> parseDiscoveryReply(const QByteArray &payload)
{
    const QByteArrayList tokens = splitTokens(payload);
    if (tokens.size() < ReplyTokens)
        return std::nullopt;
    // The name starts at index 5. Since separators are dropped in splitting, an unquoted "Front
    // Door" with two spaces comes out with one.
    return DiscoveryReply{tokens[0], tokens[1], tokens[2], tokens[3], tokens[4], tokens.mid(ReplyTokens - 1).join(' ')};
}

IPv6Reply parseIPv6Reply(const QByteArray &payload)
{
    const QByteArrayList tokens = splitTokens(payload);
    // value() and mid() accept positions past the end, so a short or empty payload gives an empty
    // ID or no addresses.
    return {tokens.value(0), tokens.mid(2)};
}

QByteArrayList splitTokens(const QByteArray &payload)
{
    const qsizetype end = payload.indexOf('\0');
    const QByteArrayView text = QByteArrayView(payload).first(end < 0 ? payload.size() : end);

    QByteArrayList tokens;
    QByteArray token;
    char openQuote = 0;
    for (const char byte : text) {
        // Inside quotes separators are ordinary bytes: a"b c"d is one token. A quote that is never
        // closed takes in the rest of the text.
        if (openQuote) {
            if (byte == openQuote)
                openQuote = 0;
            token.append(byte);
        } else if (byte == ' ' || byte == '\r' || byte == '\n') {
            // A run of separators yields no empty token, as only a token holding bytes is added;
            // the exchange leaves it empty for the next.
            if (!token.isEmpty())
                tokens.append(std::exchange(token, {}));
        } else {
            if (byte == '\'' || byte == '"')
                openQuote = byte;
            token.append(byte);
        }
    }
    if (!token.isEmpty())
        tokens.append(token);
    return tokens;
}

QByteArray idKey(QByteArray id)
{
    bool hexadecimal = !id.isEmpty();
    for (char &c : id) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 0x20);
        // The loop runs on after a byte that is not hexadecimal, because the other IDs need their
        // letters folded too.
        hexadecimal = hexadecimal && ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
    }
    if (!hexadecimal)
        return id;
    qsizetype zeros = 0;
    // The last digit is never stripped: "00a1" becomes "A1" and "000" becomes "0". An ID such as
    // "0g" has already returned as "0G", zeros kept.
    while (zeros < id.size() - 1 && id[zeros] == '0')
        ++zeros;
    return id.sliced(zeros);
}

bool sameId(const QByteArray &a, const QByteArray &b)
{
    return idKey(a) == idKey(b);
}

} // namespace DeviceProtocol
