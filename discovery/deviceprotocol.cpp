/*
 * Builds outgoing requests and commands as space-separated bytes and takes received payloads apart
 * again. The builders put the ID first and insert their arguments unchanged. Folding an ID gives
 * the key under which two spellings of it meet.
 */
#include "deviceprotocol.h"

#include <utility>

namespace DeviceProtocol {

Destination broadcastDestination()
{
    return {QHostAddress(QHostAddress::Broadcast), DevicePort};
}

QByteArray discoveryRequest()
{
    return QByteArrayLiteral("0 1 ");
}

QByteArray ipv6Query(const QByteArray &id)
{
    return id + " 6 IPv6";
}

QByteArray staticIPv4Command(const QByteArray &id, const QByteArray &address, const QByteArray &subnetMask,
                             const QByteArray &gateway)
{
    QByteArray command = id + " 5 0 " + address + ' ' + subnetMask + ' ' + gateway;
    // The terminator QByteArray keeps for itself is not counted in size(), so the zero byte that
    // ends the command is appended explicitly.
    command.append('\0');
    return command;
}

QByteArray dhcpCommand(const QByteArray &id)
{
    QByteArray command = id + " 5 1";
    command.append('\0');
    return command;
}

QByteArrayList splitTokens(const QByteArray &payload)
{
    const qsizetype end = payload.indexOf('\0');
    const QByteArrayView text = QByteArrayView(payload).first(end < 0 ? payload.size() : end);

    QByteArrayList tokens;
    QByteArray token;
    char openQuote = 0;
    for (const char byte : text) {
        // Inside a quoted run, separators and the other quote are plain text: A1 'my lamp' gives
        // the tokens A1 and 'my lamp'. A quote that is not closed takes the rest of the text into
        // its token.
        if (openQuote) {
            if (byte == openQuote)
                openQuote = 0;
            token.append(byte);
        } else if (byte == ' ' || byte == '\r' || byte == '\n') {
            // Empty tokens are not stored, so several separators in a row act as one.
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

QByteArray foldedId(QByteArray id)
{
    for (char &c : id) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 0x20);
    }
    return id;
}

bool sameId(const QByteArray &a, const QByteArray &b)
{
    return foldedId(a) == foldedId(b);
}

} // namespace DeviceProtocol
