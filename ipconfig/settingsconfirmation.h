#pragma once

#include "devicelinks.h"
#include "devicetimings.h"
#include "interruption.h"
#include "korveldevice.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <queue>
#include <utility>
#include <vector>

struct ReceivedDatagram;

// What a device said after its settings went out.
struct SettingsConfirmation
{
    enum class Outcome { Confirmed, OtherSettings, NoReply, Twins };
    Outcome outcome = Outcome::NoReply;
    Ipv4Settings reported; // its latest reply, unless NoReply
    // Twins: everyone who answered to the ID in one round, first heard first. The command carries
    // only the ID, so any of them may have taken it.
    QList<DeviceTwin> senders;
    // The wait was stopped before the outcome was final: Confirmed or OtherSettings/NoReply as it stood then.
    bool stopped = false;
};

// Devices do not acknowledge a command, so after the sends the program asks, once for all the
// devices: a DiscoveryRequest on a socket of its own, to the links' destination out of the devices'
// interfaces, again every round for at most all of them, until each device's reply (ID in any letter case,
// arriving on one of its interfaces) reports the settings sent; under DHCP, the DHCP flag. A device
// may answer once more with its old settings before it applies the new ones, and a later round
// from its new address. Replies to one ID from two senders in one round are Twins, whatever they
// report; a device with twins on its links is confirmed only at the end of its round, so that
// their answers are heard too. settled() is told each device's index as its outcome becomes
// final, with that outcome. One entry per device, in order. Blocks meanwhile; the interruption is
// asked between requests and replies (so within one round's wait at most): once it says stop, the
// devices not settled yet are returned as they stand, marked stopped, and settled() is not told.
QList<SettingsConfirmation> confirmSettings(
    const DeviceLinks &links, const QList<SettingsChange> &sent, const ConfirmationTimings &timings,
    const std::function<void(qsizetype, const SettingsConfirmation &)> &settled = {},
    const Interruption &interruption = {});

// What the replies heard so far make of each device's confirmation, for confirmSettings(): it hands
// over each datagram it receives with the time it was read (milliseconds since the first request) and
// the end of the round it came in.
class ConfirmationReplies
{
public:
    using Settled = std::function<void(qsizetype, const SettingsConfirmation &)>;

    // Replies to one request come in a burst: a twin nobody heard before answers within it, so a device
    // confirmed with no twin heard on its links settles burst after its reply.
    ConfirmationReplies(const DeviceLinks &links, const QList<SettingsChange> &sent, std::chrono::milliseconds burst,
                        Settled settled = {});

    // Every interface of the devices, each once: where the requests go out.
    QList<LinkInterface> interfaces() const;
    // How many devices have no final outcome yet.
    qsizetype open() const { return openRows; }

    void read(const ReceivedDatagram &datagram, qint64 now, qint64 roundEnd);
    // Settles the confirmed devices whose time has come.
    void settleConfirmed(qint64 now);
    // When the wait for the next datagram ends: at the round's end, or earlier when a confirmed device settles.
    qint64 waitEnd(qint64 roundEnd);
    void endRound(qint64 roundEnd);
    // Settles the devices left open, or when stopped marks them so as they stand; one entry per device, in order.
    QList<SettingsConfirmation> finish(bool stopped = false);

private:
    struct Row
    {
        QList<LinkInterface> interfaces;
        bool twinsReached = false;
        SettingsConfirmation confirmation;
        QList<DeviceTwin> roundSenders;
        std::optional<qint64> settlesAt; // confirmed: when no other answer can change that any more
        bool settled = false;
    };
    // Confirmed rows by when they settle, soonest first, ties in row order.
    using Due = std::pair<qint64, qsizetype>;

    void settle(qsizetype i);
    // Drops the rows settled since as Twins from the front of due.
    void dropSettled();

    QList<SettingsChange> sent;
    qint64 burstMs;
    Settled settled;
    QList<Row> rows;
    QHash<QByteArray, qsizetype> byFoldedId;
    qsizetype openRows = 0;
    std::priority_queue<Due, std::vector<Due>, std::greater<>> due;
};
