#include "settingssave.h"

#include "korveldevice.h"
#include "settingssender.h"
#include "udpendpoint.h"

#include <QHash>
#include <QHostAddress>
#include <QSet>

#include <utility>

namespace {

std::optional<InvalidValue> invalidValue(const Ipv4Settings &settings)
{
    for (const Ipv4Settings::Field field : Ipv4Settings::Fields) {
        if (const Ipv4Value &value = settings.value(field); !value.number)
            return InvalidValue{field, value.text};
    }
    return std::nullopt;
}

SaveOutcome::Result resultOf(SettingsConfirmation::Outcome outcome)
{
    switch (outcome) {
    case SettingsConfirmation::Outcome::Confirmed:
        return SaveOutcome::Result::Confirmed;
    case SettingsConfirmation::Outcome::OtherSettings:
        return SaveOutcome::Result::OtherSettings;
    case SettingsConfirmation::Outcome::Twins:
        return SaveOutcome::Result::Twins;
    case SettingsConfirmation::Outcome::NoReply:
        break;
    }
    return SaveOutcome::Result::NoReply;
}

SaveOutcome refused(const SendFailure &refusal)
{
    SaveOutcome outcome;
    outcome.result = SaveOutcome::Result::Refused;
    outcome.refusal = refusal;
    return outcome;
}

SaveOutcome stopped(SaveProgress progress, const Ipv4Settings &reported = {})
{
    SaveOutcome outcome;
    outcome.result = progress == SaveProgress::Confirmed ? SaveOutcome::Result::Confirmed
                                                         : SaveOutcome::Result::NoReply;
    outcome.stopped = progress;
    outcome.reported = reported;
    return outcome;
}

SaveOutcome confirmed(const SettingsConfirmation &confirmation)
{
    if (confirmation.stopped) {
        SaveOutcome outcome = stopped(confirmation.outcome == SettingsConfirmation::Outcome::Confirmed
                                          ? SaveProgress::Confirmed
                                          : SaveProgress::NotYetConfirmed,
                                      confirmation.reported);
        outcome.source = confirmation.source;
        return outcome;
    }
    SaveOutcome outcome;
    outcome.result = resultOf(confirmation.outcome);
    outcome.reported = confirmation.reported;
    outcome.source = confirmation.source;
    outcome.senders = confirmation.senders;
    outcome.said = confirmation.said;
    return outcome;
}

} // namespace

std::optional<AskReason> reasonToAsk(const Ipv4Settings &change)
{
    if (change.dhcp)
        return std::nullopt;
    if (std::optional<InvalidValue> invalid = invalidValue(change))
        return *invalid;
    if (std::optional<CutOff> cutOff = cutOffReason(change))
        return *cutOff;
    return std::nullopt;
}

std::optional<TwinsReached> twinsReason(const SettingsChange &change)
{
    QList<DeviceTwin> twins = twinsReached(change);
    if (twins.isEmpty())
        return std::nullopt;
    return TwinsReached{change.id, std::move(twins)};
}

bool TwinAnswer::addressesTellApart() const
{
    QSet<QByteArray> addresses;
    for (const Ipv4Settings &one : said)
        addresses.insert(one.address.text);
    return addresses.size() == said.size();
}

QList<TwinAnswer> twinAnswers(const SaveOutcome &outcome)
{
    QList<TwinAnswer> answers;
    QHash<std::pair<QByteArray, QHostAddress>, qsizetype> bySender;
    for (qsizetype i = 0; i < outcome.senders.size(); ++i) {
        const DeviceTwin &sender = outcome.senders[i];
        auto place = bySender.constFind({sender.id, sender.source});
        if (place == bySender.constEnd()) {
            place = bySender.insert({sender.id, sender.source}, answers.size());
            answers.append({sender, {}});
        }
        if (i < outcome.said.size())
            answers[*place].said.append(outcome.said[i]);
    }
    return answers;
}

QByteArray twinMacAddress(const SettingsChange &sent, const DeviceTwin &sender)
{
    for (const DeviceTwin &twin : sent.twins) {
        if (twin.sameSender(sender.id, sender.source))
            return twin.macAddress;
    }
    return {};
}

SaveOutcome saveSettings(UdpEndpoint &endpoint, const SettingsChange &change, const SaveTimings &timings)
{
    return saveSettings(endpoint, QList<SettingsChange>{change}, timings).first();
}

QList<SaveOutcome> saveSettings(UdpEndpoint &endpoint, const QList<SettingsChange> &changes, const SaveTimings &timings,
                                const std::function<void(qsizetype, const SaveOutcome &)> &settled,
                                const Interruption &interruption)
{
    QList<SaveOutcome> outcomes(changes.size());
    const auto tell = [&](qsizetype i, SaveOutcome outcome) {
        outcomes[i] = std::move(outcome);
        if (settled)
            settled(i, outcomes[i]);
    };
    const QList<SettingsSend> sends = sendSettings(endpoint, changes, timings.sendPause, interruption);
    QList<SettingsChange> sent;
    QList<qsizetype> sentIndex;
    QList<qsizetype> unsentIndex;
    for (qsizetype i = 0; i < changes.size(); ++i) {
        if (sends[i].failure) {
            tell(i, refused(*sends[i].failure));
        } else if (!sends[i].sent) {
            unsentIndex.append(i);
        } else {
            sent.append(changes[i]);
            sentIndex.append(i);
        }
    }
    // Stopped in the sends or right after them: what went out was not asked about.
    if (!unsentIndex.isEmpty() || stopRequested(interruption)) {
        for (const qsizetype i : std::as_const(sentIndex))
            tell(i, stopped(SaveProgress::Sent));
        for (const qsizetype i : std::as_const(unsentIndex))
            tell(i, stopped(SaveProgress::NotSent));
        return outcomes;
    }
    if (sent.isEmpty())
        return outcomes;
    // Devices do not acknowledge: only their next replies tell whether the settings took.
    const QList<SettingsConfirmation> confirmations = confirmSettings(
        endpoint.links(), sent, timings.confirmation,
        [&](qsizetype j, const SettingsConfirmation &confirmation) { tell(sentIndex[j], confirmed(confirmation)); },
        interruption);
    for (qsizetype j = 0; j < confirmations.size(); ++j) {
        if (confirmations[j].stopped)
            tell(sentIndex[j], confirmed(confirmations[j]));
    }
    return outcomes;
}
