#pragma once

#include "devicelinks.h"
#include "devicetimings.h"
#include "interruption.h"
#include "korveldevice.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct ReceivedDatagram;

// What a device said after its settings went out.
struct SettingsConfirmation
{
    enum class Outcome { Confirmed, OtherSettings, NoReply, Twins };
    Outcome outcome = Outcome::NoReply;
    Ipv4Settings reported; // its latest reply, unless NoReply
    QHostAddress source;   // where that reply came from: a device that took a new address answers from it
    // Twins: every reply to the ID in one round that differs from the others in its sender or in what it
    // reports, first heard first. The command carries only the ID, so any of them may have taken it; one
    // sender that reports two settings in one round speaks for two devices.
    QList<DeviceTwin> senders;
    QList<Ipv4Settings> said; // Twins: what each of senders reported, in step with it
    // The wait was stopped before the outcome was final: Confirmed or OtherSettings/NoReply as it stood then.
    bool stopped = false;
};

// Devices do not acknowledge a command, so after the sends the program asks, once for all the
// devices: a DiscoveryRequest on a socket of its own, to the links' destination out of the devices'
// interfaces, again every round for at most all of them, until each device's reply (its ID by value,
// arriving on one of its interfaces) reports the settings sent; under DHCP, the DHCP flag. A device
// may answer once more with its old settings before it applies the new ones, and a later round
// from its new address. A round is heard to its end, the next request or the confirmation's end,
// before it counts: a device answers each request once, so replies to one ID that differ in their
// sender or in what they report within one round are Twins, however late the second comes. settled()
// is told each device's index as its outcome becomes final, at the end of a round, with that outcome.
// One entry per device, in order. Blocks meanwhile; the interruption is asked between requests and
// replies (so within one round's wait at most): once it says stop, the devices not settled yet are
// returned as they stand, marked stopped, and settled() is not told.
QList<SettingsConfirmation> confirmSettings(
    const DeviceLinks &links, const QList<SettingsChange> &sent, const ConfirmationTimings &timings,
    const std::function<void(qsizetype, const SettingsConfirmation &)> &settled = {},
    const Interruption &interruption = {});

// What the replies heard so far make of each device's confirmation, for confirmSettings(): it hands
// over each datagram it receives, and says when a round's listening time has ended.
class ConfirmationReplies
{
public:
    using Settled = std::function<void(qsizetype, const SettingsConfirmation &)>;

    ConfirmationReplies(const DeviceLinks &links, const QList<SettingsChange> &sent, Settled settled = {});

    // Every interface of the devices, each once: where the requests go out.
    QList<LinkInterface> interfaces() const;
    // How many devices have no final outcome yet.
    qsizetype open() const { return openRows; }

    void read(const ReceivedDatagram &datagram);
    // Settles the devices whose round was confirmed or heard twins, in row order.
    void endRound();
    // Settles the devices left open, or when stopped marks them so as they stand, the unfinished round
    // included; one entry per device, in order.
    QList<SettingsConfirmation> finish(bool stopped = false);

private:
    struct Row
    {
        QList<LinkInterface> interfaces;
        SettingsConfirmation confirmation;
        // This round's replies, each sender with each report once.
        QList<DeviceTwin> roundSenders;
        QList<Ipv4Settings> roundSaid;
        bool settled = false;
    };

    // The row a reply's ID names; the one place the IDs are compared.
    std::optional<qsizetype> rowNamed(const QByteArray &id) const;
    // Takes the round heard so far into the row's outcome; true when that outcome is final.
    bool judgeRound(qsizetype i);
    void settle(qsizetype i);

    QList<SettingsChange> sent;
    Settled settled;
    QList<Row> rows;
    QHash<QByteArray, qsizetype> rowById;
    qsizetype openRows = 0;
};
