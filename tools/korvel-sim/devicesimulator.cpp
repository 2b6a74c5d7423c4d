/*
 * Plays the configured devices on one UDP socket. Each datagram is logged, then parsed, and a
 * request goes on to the code for discovery, IPv6 queries or commands; one that does not parse
 * ends there. Answers leave through send, by way of sendInSequence where a delay can apply. A
 * command changes the device's entry in settings, from which the next discovery answer is built,
 * so these steps rely on running in one thread's event loop.
 */
#include "devicesimulator.h"

#include "packetsend.h"
#include "webinterface.h"

#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <utility>

namespace {

QByteArray endpointText(const QHostAddress &address, quint16 port)
{
    const QByteArray host = address.toString().toLatin1();
    const QByteArray portText = QByteArray::number(port);
    // An IPv6 address has colons of its own, so brackets set the port apart: ::1 and port 80 give
    // [::1]:80.
    if (address.protocol() == QAbstractSocket::IPv6Protocol)
        return '[' + host + "]:" + portText;
    return host + ':' + portText;
}

const QByteArray &idOf(const DeviceProtocol::Command &command)
{
    // Without the spelled-out return type the lambda would return a copy, and the caller a
    // reference to a dead temporary.
    return std::visit([](const auto &kind) -> const QByteArray & { return kind.id; }, command);
}

// A simulated device knows its ID in any ASCII letter case, but not with other leading zeros: its
// firmware need not read the ID as a number, which is why the programs take such devices for twins.
bool isOwnId(const QByteArray &own, const QByteArray &id)
{
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 0x20) : c; };
    // Passing both ends compares the lengths too: "ab1" matches "AB1", but "12" does not match
    // "012".
    return std::equal(own.cbegin(), own.cend(), id.cbegin(), id.cend(),
                      [&](char a, char b) { return upper(a) == upper(b); });
}

// Qt leaves the source address to the system; a device that moved answers from its new one.
bool sendFrom(const QHostAddress &from, const QByteArray &payload, const DeviceProtocol::Destination &to, int socket)
{
    return !sendPacket(socket, payload, to, {0, from});
}

} // namespace

DeviceSimulator::DeviceSimulator(SimulatorSettings simulatorSettings, QObject *parent)
    : QObject(parent)
    , settings(std::move(simulatorSettings))
{
    clock.start();
    // Commands name the IDs the devices report, so those are matched before any arrives.
    for (const SimulatedDevice &device : std::as_const(settings.devices))
        devicesWithId(device.id);
    // It serves loopback or a private namespace: a proxy lookup would only start a thread.
    socket.setProxy(QNetworkProxy::NoProxy);
    connect(&socket, &QUdpSocket::readyRead, this, &DeviceSimulator::readPending);
}

// Defined here because deleting the web interfaces needs the full WebInterface type, which the
// header only declares.
DeviceSimulator::~DeviceSimulator() = default;

std::optional<QString> DeviceSimulator::listen(const QHostAddress &address, quint16 port)
{
    if (!socket.bind(address, port))
        return QStringLiteral("cannot bind UDP %1: %2")
            .arg(QString::fromLatin1(endpointText(address, port)), socket.errorString());
    socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, settings.receiveBufferBytes);

    // This can fail after some interfaces have opened; clearing the list destroys those, which
    // closes their ports.
    if (const auto failure = openWebInterfaces()) {
        webInterfaces.clear();
        socket.close();
        return failure;
    }

    // The port comes from the socket, so when asked for port 0 this line tells which one the
    // system chose.
    emit logLine("ready " + QByteArray::number(socket.localPort()));
    for (const auto &web : webInterfaces)
        emit logLine("web " + web->deviceId() + ' ' + endpointText(web->address(), web->port()));
    return std::nullopt;
}

std::optional<QString> DeviceSimulator::openWebInterfaces()
{
    for (const SimulatedDevice &device : std::as_const(settings.devices)) {
        for (const QHostAddress &address : device.webAddresses) {
            auto web = std::make_unique<WebInterface>(device.id);
            if (!web->listen(address, settings.webPort))
                return QStringLiteral("cannot listen on TCP %1 for device %2: %3")
                    .arg(QString::fromLatin1(endpointText(address, settings.webPort)), QString::fromUtf8(device.id),
                         web->errorString());
            // The raw pointer outlives the move into webInterfaces, as only the owner changes.
            // Connections arrive through the event loop, so none is missed between listening and
            // this connect.
            connect(web.get(), &WebInterface::accepted, this,
                    [this, web = web.get()](const QHostAddress &peerAddress, quint16 peerPort) {
                        emit logLine("accept " + QByteArray::number(clock.elapsed()) + ' ' + web->deviceId() + ' '
                                     + endpointText(web->address(), web->port()) + ' '
                                     + endpointText(peerAddress, peerPort));
                    });
            webInterfaces.push_back(std::move(web));
        }
    }
    return std::nullopt;
}

void DeviceSimulator::readPending()
{
    // One readyRead can stand for several datagrams, and Qt does not signal again for those left
    // unread.
    while (socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket.receiveDatagram();
        if (!datagram.isValid())
            break;
        handle(datagram);
    }
}

void DeviceSimulator::handle(const QNetworkDatagram &datagram)
{
    const Peer sender{datagram.senderAddress(), quint16(datagram.senderPort())};
    logTraffic("rx", sender, datagram.data());

    const std::optional<DeviceProtocol::Request> request = DeviceProtocol::parseRequest(datagram.data());
    if (!request)
        return;
    if (std::holds_alternative<DeviceProtocol::DiscoveryRequest>(*request))
        answerDiscovery(sender);
    else if (const auto *query = std::get_if<DeviceProtocol::IPv6Query>(&*request))
        answerIpv6Query(query->id, sender);
    else
        takeCommand(std::get<DeviceProtocol::Command>(*request));
}

void DeviceSimulator::answerDiscovery(const Peer &requester)
{
    // The answers show the settings as they are now, even when sent later.
    QList<Answer> answers;
    for (const SimulatedDevice &device : std::as_const(settings.devices)) {
        if (device.silentUntilCommand)
            continue;
        // An address that does not parse gives a null QHostAddress, and send then leaves the
        // source to the system.
        const Answer answer{device.discoveryReply(), device.answersFromItsAddress
                                                         ? QHostAddress(QString::fromLatin1(device.address))
                                                         : device.answersFrom};
        for (int copy = 0; copy < device.replyCopies; ++copy)
            answers.append(answer);
    }
    for (const QByteArray &raw : std::as_const(settings.rawReplies))
        answers.append({raw, {}});
    sendInSequence(std::move(answers), requester, settings.replyDelay);
    // The answers already hold the old settings as bytes, so a held command can take effect now
    // even if they still wait for replyDelay. The exchange empties the slot, so it is applied
    // once.
    for (SimulatedDevice &device : settings.devices) {
        if (device.heldCommand)
            apply(device, *std::exchange(device.heldCommand, std::nullopt));
    }
}

void DeviceSimulator::answerIpv6Query(const QByteArray &id, const Peer &requester)
{
    for (const SimulatedDevice &device : std::as_const(settings.devices)) {
        // Twins each answer, after their own delay and with the ID in their own spelling.
        if (device.ipv6Addresses && isOwnId(device.id, id))
            sendInSequence({{DeviceProtocol::build(DeviceProtocol::IPv6Reply{device.id, *device.ipv6Addresses}), {}}},
                           requester, device.ipv6Delay);
    }
    // This answer comes on top of the devices' own and repeats the ID as it was asked.
    if (settings.anyIpv6Addresses)
        send({DeviceProtocol::build(DeviceProtocol::IPv6Reply{id, *settings.anyIpv6Addresses}), {}}, requester);
}

// The table keeps positions in settings.devices and is never cleared, so the list's order and the
// IDs must not change after construction. An unknown ID is kept too, with an empty list.
const QList<qsizetype> &DeviceSimulator::devicesWithId(const QByteArray &id)
{
    auto known = devicesById.find(id);
    if (known == devicesById.end()) {
        QList<qsizetype> matching;
        for (qsizetype i = 0; i < settings.devices.size(); ++i) {
            if (isOwnId(settings.devices[i].id, id))
                matching.append(i);
        }
        known = devicesById.insert(id, matching);
    }
    return *known;
}

void DeviceSimulator::takeCommand(const DeviceProtocol::Command &command)
{
    for (const qsizetype i : devicesWithId(idOf(command))) {
        SimulatedDevice &device = settings.devices[i];
        // Even a device that ignores the command has heard it, and answers discovery from now on.
        device.silentUntilCommand = false;
        switch (device.commands) {
        case SimulatedDevice::Commands::Applied:
            apply(device, command);
            break;
        case SimulatedDevice::Commands::Ignored:
            emit logLine("ignored " + device.id);
            break;
        case SimulatedDevice::Commands::AppliedAfterOneOldReply:
            // A second command before the next discovery request replaces the first.
            device.heldCommand = command;
            break;
        }
    }
}

void DeviceSimulator::apply(SimulatedDevice &device, const DeviceProtocol::Command &command)
{
    device.apply(command);
    if (const auto *staticSettings = std::get_if<DeviceProtocol::StaticIPv4Command>(&command))
        emit logLine("applied " + device.id + " static " + staticSettings->address + ' ' + staticSettings->subnetMask
                     + ' ' + staticSettings->gateway);
    else
        emit logLine("applied " + device.id + " dhcp");
}

// Sends what is due and leaves the rest to a timer. Three answers with a firstWait of 100 ms and a
// replyGap of 20 ms leave at about 100, 120 and 140 ms; with both at zero, all leave before this
// returns.
void DeviceSimulator::sendInSequence(QList<Answer> answers, const Peer &to, std::chrono::milliseconds firstWait)
{
    std::chrono::milliseconds wait = firstWait;
    while (!answers.isEmpty()) {
        if (wait > std::chrono::milliseconds::zero()) {
            // The timer owns copies of the remaining answers and the peer, since the caller's are
            // gone by then. With this as context, destroying the simulator cancels it.
            QTimer::singleShot(wait, Qt::PreciseTimer, this, [this, answers = std::move(answers), to] {
                sendInSequence(answers, to, std::chrono::milliseconds::zero());
            });
            return;
        }
        send(answers.takeFirst(), to);
        wait = settings.replyGap;
    }
}

void DeviceSimulator::send(const Answer &answer, const Peer &to)
{
    const QByteArray &payload = answer.payload;
    // Both ways use the same bound socket, so the answer keeps the device port as its source port.
    const bool sent = answer.from.isNull() ? socket.writeDatagram(payload, to.address, to.port) == payload.size()
                                           : sendFrom(answer.from, payload, to, int(socket.socketDescriptor()));
    if (sent)
        logTraffic("tx", to, payload);
    else
        qWarning("korvel-sim: sending to %s failed: %s", endpointText(to.address, to.port).constData(),
                 qPrintable(socket.errorString()));
}

void DeviceSimulator::logTraffic(const char *direction, const Peer &peer, const QByteArray &payload)
{
    emit logLine(direction + (' ' + QByteArray::number(clock.elapsed())) + ' ' + endpointText(peer.address, peer.port)
                 + ' ' + (payload.isEmpty() ? QByteArray("-") : payload.toHex()));
}
