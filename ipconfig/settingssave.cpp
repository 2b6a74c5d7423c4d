#include "settingssave.h"

#include "cutoffcheck.h"
#include "deviceaddress.h"
#include "korveldevice.h"
#include "listed.h"
#include "settingssender.h"
#include "udpendpoint.h"
#include "validateip.h"

namespace {

std::optional<QString> invalidValue(const TKorvelDevice &change)
{
    const struct
    {
        const QByteArray &text;
        bool isMask;
        const char *role;
        const char *fault;
    } values[] = {
        {change.IPv4Address, false, "address", "not a valid IPv4 address"},
        {change.IPv4SubnetMask, true, "subnet mask", "not a valid subnet mask"},
        {change.IPv4Gateway, false, "gateway", "not a valid IPv4 address"},
    };
    for (const auto &value : values) {
        QString normalized;
        if (!ValidateIP(QString::fromLatin1(value.text), value.isMask, normalized))
            return QStringLiteral("The %1 \"%2\" is %3.")
                .arg(QLatin1StringView(value.role), QString::fromUtf8(value.text), QLatin1StringView(value.fault));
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

SaveOutcome refused(const QString &refusal)
{
    SaveOutcome outcome;
    outcome.result = SaveOutcome::Result::Refused;
    outcome.refusal = refusal;
    outcome.message = QStringLiteral("The new IP settings could not be sent: %1").arg(refusal);
    return outcome;
}

SaveOutcome stopped(SaveProgress progress, const ReportedSettings &reported = {})
{
    SaveOutcome outcome;
    outcome.result = progress == SaveProgress::Confirmed ? SaveOutcome::Result::Confirmed
                                                         : SaveOutcome::Result::NoReply;
    outcome.stopped = progress;
    outcome.reported = reported;
    outcome.message = QStringLiteral("The save was stopped when the new IP settings were %1.")
                          .arg(QString::fromLatin1(progressWord(progress)));
    return outcome;
}

SaveOutcome confirmed(const TKorvelDevice &change, const SettingsConfirmation &confirmation)
{
    if (confirmation.stopped)
        return stopped(confirmation.outcome == SettingsConfirmation::Outcome::Confirmed ? SaveProgress::Confirmed
                                                                                        : SaveProgress::NotYetConfirmed,
                       confirmation.reported);
    SaveOutcome outcome;
    outcome.result = resultOf(confirmation.outcome);
    outcome.reported = confirmation.reported;
    outcome.message = outcome.result == SaveOutcome::Result::Confirmed
                          ? QStringLiteral("The new IP settings have been saved successfully.")
                          : unconfirmedMessage(change, confirmation);
    return outcome;
}

QString twinPlace(const TKorvelDevice &device, const DeviceTwin &twin)
{
    QString place = QStringLiteral("at %1 on %2").arg(addressText(twin.source), twin.link.name);
    if (twin.id != device.ID)
        place += QStringLiteral(" (as %1)").arg(QString::fromUtf8(twin.id));
    return place;
}

} // namespace

QByteArray progressWord(SaveProgress progress)
{
    switch (progress) {
    case SaveProgress::NotSent:
        return "not sent";
    case SaveProgress::Sent:
        return "sent";
    case SaveProgress::Confirmed:
        return "confirmed";
    case SaveProgress::NotYetConfirmed:
        break;
    }
    return "not yet confirmed";
}

std::optional<QString> reasonToAsk(const TKorvelDevice &change)
{
    if (change.DHCP)
        return std::nullopt;
    if (std::optional<QString> invalid = invalidValue(change))
        return invalid;
    return cutOffReason(change.IPv4Address, change.IPv4SubnetMask, change.IPv4Gateway);
}

std::optional<QString> twinsReason(const TKorvelDevice &device)
{
    const QList<DeviceTwin> twins = twinsReached(device);
    if (twins.isEmpty())
        return std::nullopt;
    const QString id = QString::fromUtf8(device.ID);
    if (twins.size() == 1)
        return QStringLiteral("Another device answers to ID %1, %2. The new settings would reach both.")
            .arg(id, twinPlace(device, twins.first()));
    QStringList places;
    for (const DeviceTwin &twin : twins)
        places.append(twinPlace(device, twin));
    return QStringLiteral("%1 other devices answer to ID %2: %3. The new settings would reach them all.")
        .arg(QString::number(twins.size()), id, listed(places));
}

SaveOutcome saveSettings(UdpEndpoint &endpoint, const TKorvelDevice &change, const SaveTimings &timings)
{
    return saveSettings(endpoint, QList<TKorvelDevice>{change}, timings).first();
}

QList<SaveOutcome> saveSettings(UdpEndpoint &endpoint, const QList<TKorvelDevice> &changes, const SaveTimings &timings,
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
    QList<TKorvelDevice> sent;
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
        [&](qsizetype j, const SettingsConfirmation &confirmation) {
            tell(sentIndex[j], confirmed(sent[j], confirmation));
        },
        interruption);
    for (qsizetype j = 0; j < confirmations.size(); ++j) {
        if (confirmations[j].stopped)
            tell(sentIndex[j], confirmed(sent[j], confirmations[j]));
    }
    return outcomes;
}
