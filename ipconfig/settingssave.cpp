/*
 * Saves IPv4 settings to devices and turns what happened into outcomes with a sentence for the
 * administrator. saveSettings() first sends all changes, reports those that could not leave as
 * refused, and passes the rest to confirmSettings(), whose results it maps back to the caller's
 * order. reasonToAsk() and twinsReason() stand apart from that path: they only give reasons, and a
 * caller has to consult them before it saves.
 */
#include "settingssave.h"

#include "cutoffcheck.h"
#include "deviceaddress.h"
#include "korveldevice.h"
#include "listed.h"
#include "settingssender.h"
#include "udpendpoint.h"
#include "validateip.h"

namespace {

// Checks address, mask and gateway in that order and reports the first that does not read. The
// normalised text is dropped, so the change itself keeps its values as written.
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

SaveOutcome confirmed(const TKorvelDevice &change, const SettingsConfirmation &confirmation)
{
    SaveOutcome outcome;
    // The confirmation's outcome alone chooses the text: success has a fixed sentence, and the
    // other results get theirs from unconfirmedMessage(), which needs the change to say what was
    // sent.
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
    // The ID is added only when the twin spells it differently, as with other letter case;
    // otherwise the sentence around it already names it.
    if (twin.id != device.ID)
        place += QStringLiteral(" (as %1)").arg(QString::fromUtf8(twin.id));
    return place;
}

} // namespace

std::optional<QString> reasonToAsk(const TKorvelDevice &change)
{
    if (change.DHCP)
        return std::nullopt;
    // The values are checked first, so cutOffReason() is asked only about three values that read
    // as addresses and a mask.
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

SaveOutcome saveSettings(UdpEndpoint &endpoint, const TKorvelDevice &change)
{
    // One change gives exactly one outcome, so first() always has an entry to return.
    return saveSettings(endpoint, QList<TKorvelDevice>{change}).first();
}

QList<SaveOutcome> saveSettings(UdpEndpoint &endpoint, const QList<TKorvelDevice> &changes,
                                const std::function<void(qsizetype, const SaveOutcome &)> &settled)
{
    // Sized up front, because outcomes are written by index and confirmations arrive in no set
    // order.
    QList<SaveOutcome> outcomes(changes.size());
    const QList<std::optional<QString>> failures = sendSettings(endpoint, changes);
    QList<TKorvelDevice> sent;
    // Maps a position in sent to the caller's index. With changes 0, 1 and 2 and a refusal for 1,
    // it holds 0 and 2, so the confirmation at position 1 is reported as change 2.
    QList<qsizetype> sentIndex;
    for (qsizetype i = 0; i < changes.size(); ++i) {
        if (failures[i]) {
            // A refusal is final at once, so settled() hears of it before the wait for the other
            // devices begins.
            outcomes[i] = refused(*failures[i]);
            if (settled)
                settled(i, outcomes[i]);
            continue;
        }
        sent.append(changes[i]);
        sentIndex.append(i);
    }
    // With nothing sent there is nobody to ask, so it returns before confirmSettings() sets up an
    // endpoint of its own.
    if (sent.isEmpty())
        return outcomes;
    // Devices do not acknowledge: only their next replies tell whether the settings took.
    confirmSettings(endpoint.links(), sent, [&](qsizetype j, const SettingsConfirmation &confirmation) {
        // The list confirmSettings() returns can be ignored, because it calls this once for each
        // device sent to, and every call fills in that device's outcome.
        const qsizetype i = sentIndex[j];
        outcomes[i] = confirmed(sent[j], confirmation);
        if (settled)
            settled(i, outcomes[i]);
    });
    return outcomes;
}
