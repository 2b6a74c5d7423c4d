#include "settingsconfirmation.h"

#include "deviceaddress.h"
#include "deviceprotocol.h"
#include "korveldevice.h"
#include "settingssender.h"
#include "udpendpoint.h"

#include <QElapsedTimer>

#include <utility>

namespace {

// Under DHCP the device's values are its server's.
bool reportsWhatWasSent(const Ipv4Settings &reported, const Ipv4Settings &sent)
{
    return sent.dhcp ? reported.dhcp : reported == sent;
}

} // namespace

ConfirmationReplies::ConfirmationReplies(const DeviceLinks &links, const QList<SettingsChange> &sent, Settled settled)
    : sent(sent)
    , settled(std::move(settled))
{
    for (qsizetype i = 0; i < sent.size(); ++i) {
        rows.append({interfacesOf(sent[i], links), {}, {}, {}, false});
        rowById.insert(DeviceProtocol::idKey(sent[i].id), i);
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

std::optional<qsizetype> ConfirmationReplies::rowNamed(const QByteArray &id) const
{
    const auto found = rowById.constFind(DeviceProtocol::idKey(id));
    if (found == rowById.constEnd())
        return std::nullopt;
    return *found;
}

void ConfirmationReplies::settle(qsizetype i)
{
    rows[i].settled = true;
    --openRows;
    if (settled)
        settled(i, rows[i].confirmation);
}

void ConfirmationReplies::read(const ReceivedDatagram &datagram)
{
    const std::optional<DeviceProtocol::DiscoveryReply> reply = DeviceProtocol::parseDiscoveryReply(datagram.payload);
    if (!reply)
        return;
    const std::optional<qsizetype> i = rowNamed(reply->id);
    if (!i)
        return;
    Row &row = rows[*i];
    // The system may not say where a datagram arrived; then it cannot be told apart.
    if (row.settled || (datagram.interfaceIndex > 0 && !findLink(row.interfaces, datagram.interfaceIndex)))
        return;

    const DeviceTwin sender{reply->id, datagram.sender, linkOf(row.interfaces, datagram.interfaceIndex), {}};
    const Ipv4Settings said = reply->settings();
    // A device heard on two links answers once on each, the same on both.
    for (qsizetype heard = 0; heard < row.roundSenders.size(); ++heard) {
        if (row.roundSenders[heard].sameSender(sender.id, sender.source) && row.roundSaid[heard] == said)
            return;
    }
    row.roundSenders.append(sender);
    row.roundSaid.append(said);
}

bool ConfirmationReplies::judgeRound(qsizetype i)
{
    Row &row = rows[i];
    SettingsConfirmation &confirmation = row.confirmation;
    if (row.roundSenders.size() > 1) {
        confirmation.outcome = SettingsConfirmation::Outcome::Twins;
        confirmation.senders = row.roundSenders;
        confirmation.said = row.roundSaid;
    } else if (row.roundSenders.size() == 1) {
        confirmation.reported = row.roundSaid.constFirst();
        confirmation.source = row.roundSenders.constFirst().source;
        confirmation.outcome = reportsWhatWasSent(confirmation.reported, sent[i].settings)
                                   ? SettingsConfirmation::Outcome::Confirmed
                                   : SettingsConfirmation::Outcome::OtherSettings;
    }
    row.roundSenders.clear();
    row.roundSaid.clear();
    return confirmation.outcome == SettingsConfirmation::Outcome::Twins
           || confirmation.outcome == SettingsConfirmation::Outcome::Confirmed;
}

void ConfirmationReplies::endRound()
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!rows[i].settled && judgeRound(i))
            settle(i);
    }
}

QList<SettingsConfirmation> ConfirmationReplies::finish(bool stopped)
{
    QList<SettingsConfirmation> confirmations;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (stopped && !rows[i].settled) {
            judgeRound(i);
            rows[i].confirmation.stopped = true;
        } else if (!rows[i].settled) {
            settle(i);
        }
        confirmations.append(rows[i].confirmation);
    }
    return confirmations;
}

QList<SettingsConfirmation> confirmSettings(const DeviceLinks &links, const QList<SettingsChange> &sent,
                                            const ConfirmationTimings &timings,
                                            const std::function<void(qsizetype, const SettingsConfirmation &)> &settled,
                                            const Interruption &interruption)
{
    ConfirmationReplies replies(links, sent, settled);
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
        for (qint64 left = roundEnd - clock.elapsed(); left > 0 && goOn(); left = roundEnd - clock.elapsed()) {
            if (const std::optional<ReceivedDatagram> datagram = endpoint.receiveDatagram(int(left)))
                replies.read(*datagram);
        }
        if (stopped)
            break;
        replies.endRound();
    }
    return replies.finish(stopped);
}
