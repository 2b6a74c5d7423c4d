#pragma once

#include "deviceprotocol.h"
#include "simulateddevice.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QUdpSocket>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class QNetworkDatagram;
class WebInterface;

struct SimulatorSettings
{
    QList<SimulatedDevice> devices;
    // Extra discovery answers, sent as they are after the devices' replies.
    QByteArrayList rawReplies;
    // A host that answers every IPv6Query, whatever its ID, with these addresses.
    std::optional<QByteArrayList> anyIpv6Addresses;
    std::chrono::milliseconds replyDelay{0};
    std::chrono::milliseconds replyGap{0};
    quint16 webPort = 80;
    // Asked of the system for the device port; benchmarks send bursts, so by default they stay queued.
    int receiveBufferBytes = 1 << 20;
};

// Emulates devices on one UDP port. It only ever answers the sender of a
// request, so it sends nothing unprompted. Everything it does is reported as
// one text line through logLine.
class DeviceSimulator : public QObject
{
    Q_OBJECT

public:
    explicit DeviceSimulator(SimulatorSettings settings, QObject *parent = nullptr);
    ~DeviceSimulator() override;
    Q_DISABLE_COPY_MOVE(DeviceSimulator)

    // Binds the device port and opens every web interface, then logs
    // "ready <port>" and one "web" line per interface. On failure returns the
    // reason and leaves nothing listening.
    std::optional<QString> listen(const QHostAddress &address, quint16 port);

signals:
    void logLine(const QByteArray &line);

private:
    using Peer = DeviceProtocol::Destination;
    // One datagram to send, from a chosen source address, or the one the system picks when null.
    struct Answer
    {
        QByteArray payload;
        QHostAddress from;
    };

    std::optional<QString> openWebInterfaces();
    void readPending();
    void handle(const QNetworkDatagram &datagram);
    void answerDiscovery(const Peer &requester);
    void answerIpv6Query(const QByteArray &id, const Peer &requester);
    void takeCommand(const DeviceProtocol::Command &command);
    const QList<qsizetype> &devicesWithId(const QByteArray &id);
    void apply(SimulatedDevice &device, const DeviceProtocol::Command &command);
    void sendInSequence(QList<Answer> answers, const Peer &to, std::chrono::milliseconds firstWait);
    void send(const Answer &answer, const Peer &to);
    void logTraffic(const char *direction, const Peer &peer, const QByteArray &payload);

    SimulatorSettings settings;
    QUdpSocket socket;
    std::vector<std::unique_ptr<WebInterface>> webInterfaces;
    QElapsedTimer clock;
    // The devices each ID a command named matches, by its bytes: a device compares one ID, and so takes a
    // command in the same time however many devices the simulator plays.
    QHash<QByteArray, QList<qsizetype>> devicesById;
};
