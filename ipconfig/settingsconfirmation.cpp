#include "settingsconfirmation.h"

#include "deviceaddress.h"
#include "deviceprotocol.h"
#include "korveldevice.h"
#include "settingssender.h"
#include "udpendpoint.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

// Under DHCP the device's values are its server's.
bool reportsWhatWasSent(const Ipv4Settings &reported, const Ipv4Settings &sent)
{
    return sent.dhcp ? reported.dhcp : reported == sent;
}

} // namespace

ConfirmationReplies::ConfirmationReplies(const DeviceLinks &links, const QList<SettingsChange> &sent,
                                         std::chrono::milliseconds burst, Settled settled)
    : sent(sent)
    , burstMs(burst.count())
    , settled(std::move(settled))
{
    for (qsizetype i = 0; i < sent.size(); ++i) {
        rows.append({interfacesOf(sent[i], links), !twinsReached(sent[i]).isEmpty(), {}, {}, std::nullopt, false});
        byFoldedId.insert(DeviceProtocol::idKey(sent[i].id), i);
    }
    openRows = rows.size();
}

QList<LinkInterface> ConfirmationReplies::interfaces() const
{
    QList<LinkInterface> all;
    for (const Row &row : rows) {
        for (const LinkInterface &link : row.interfaces) {
            if (!findLink(all, link.index))
                all.append(link);
        }
    }
    return all;
}

void ConfirmationReplies::settle(qsizetype i)
{
    rows[i].settled = true;
    --openRows;
    if (settled)
        settled(i, rows[i].confirmation);
}

void ConfirmationReplies::dropSettled()
{
    while (!due.empty() && rows[due.top().second].settled)
        due.pop();
}

void ConfirmationReplies::settleConfirmed(qint64 now)
{
    for (dropSettled(); !due.empty() && due.top().first <= now; dropSettled()) {
        const qsizetype i = due.top().second;
        due.pop();
        settle(i);
    }
}

qint64 ConfirmationReplies::waitEnd(qint64 roundEnd)
{
    dropSettled();
    return due.empty() ? roundEnd : std::min(roundEnd, due.top().first);
}

void ConfirmationReplies::read(const ReceivedDatagram &datagram, qint64 now, qint64 roundEnd)
{
    const std::optional<DeviceProtocol::DiscoveryReply> reply = DeviceProtocol::parseDiscoveryReply(datagram.payload);
    if (!reply)
        return;
    const auto found = byFoldedId.constFind(DeviceProtocol::idKey(reply->id));
    if (found == byFoldedId.constEnd())
        return;
    const qsizetype i = *found;
    Row &row = rows[i];
    // The system may not say where a datagram arrived; then it cannot be told apart.
    if (row.settled || (datagram.interfaceIndex > 0 && !findLink(row.interfaces, datagram.interfaceIndex)))
        return;

    const DeviceTwin sender{reply->id, datagram.sender, linkOf(row.interfaces, datagram.interfaceIndex)};
    // A device heard on two links answers once on each.
    const bool known = std::any_of(row.roundSenders.begin(), row.roundSenders.end(),
                                   [&](const DeviceTwin &s) { return s.sameSender(sender.id, sender.source); });
    if (!known)
        row.roundSenders.append(sender);
    if (row.roundSenders.size() > 1) {
        row.confirmation.outcome = SettingsConfirmation::Outcome::Twins;
        row.confirmation.senders = row.roundSenders;
        settle(i);
        return;
    }
    row.confirmation.reported = reply->settings();
    if (reportsWhatWasSent(row.confirmation.reported, sent[i].settings)) {
        row.confirmation.outcome = SettingsConfirmation::Outcome::Confirmed;
        // Twins heard in the search may answer any time in the round.
        if (!row.settlesAt) {
            row.settlesAt = row.twinsReached ? roundEnd : std::min(roundEnd, now + burstMs);
            due.push({*row.settlesAt, i});
        }
    } else if (!row.settlesAt) {
        row.confirmation.outcome = SettingsConfirmation::Outcome::OtherSettings;
    }
}

void ConfirmationReplies::endRound(qint64 roundEnd)
{
    settleConfirmed(roundEnd);
    for (Row &row : rows)
        row.roundSenders.clear();
}

QList<SettingsConfirmation> ConfirmationReplies::finish(bool stopped)
{
    QList<SettingsConfirmation> confirmations;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (stopped && !rows[i].settled)
            rows[i].confirmation.stopped = true;
        else if (!rows[i].settled)
            settle(i);
        confirmations.append(rows[i].confirmation);
    }
    return confirmations;
}

QList<SettingsConfirmation> confirmSettings(const DeviceLinks &links, const QList<SettingsChange> &sent,
                                            const ConfirmationTimings &timings,
                                            const std::function<void(qsizetype, const SettingsConfirmation &)> &settled,
                                            const Interruption &interruption)
{
    ConfirmationReplies replies(links, sent, timings.burst, settled);
    UdpEndpoint endpoint(DeviceLinks(links.destination, replies.interfaces()));
    endpoint.renew();
    QElapsedTimer clock;
    clock.start();
    bool stopped = false;
    const auto goOn = [&] {
        stopped = stopRequested(interruption);
        return !stopped;
    };
    for (int round = 1; round <= timings.rounds && replies.open() > 0 && goOn(); ++round) {
        endpoint.send(DeviceProtocol::build(DeviceProtocol::DiscoveryRequest{}));
        const qint64 roundEnd = qint64(round) * timings.round.count();
        while (replies.open() > 0 && clock.elapsed() < roundEnd && goOn()) {
            replies.settleConfirmed(clock.elapsed());
            const qint64 left = replies.waitEnd(roundEnd) - clock.elapsed();
            if (replies.open() == 0 || left <= 0)
                continue;
            if (const std::optional<ReceivedDatagram> datagram = endpoint.receiveDatagram(int(left)))
                replies.read(*datagram, clock.elapsed(), roundEnd);
        }
        if (stopped)
            break;
        replies.endRound(roundEnd);
    }
    return replies.finish(stopped);
}
