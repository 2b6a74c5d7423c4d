#include "settingssave.h"

#include "cutoffcheck.h"
#include "korveldevice.h"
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
    case SettingsConfirmation::Outcome::NoReply:
        break;
    }
    return SaveOutcome::Result::NoReply;
}

} // namespace

std::optional<QString> reasonToAsk(const TKorvelDevice &change)
{
    if (change.DHCP)
        return std::nullopt;
    if (std::optional<QString> invalid = invalidValue(change))
        return invalid;
    return cutOffReason(change.IPv4Address, change.IPv4SubnetMask, change.IPv4Gateway);
}

SaveOutcome saveSettings(UdpEndpoint &endpoint, const TKorvelDevice &change)
{
    SaveOutcome outcome;
    if (const std::optional<QString> refusal = sendSettings(endpoint, ipv4SettingsCommand(change))) {
        outcome.result = SaveOutcome::Result::Refused;
        outcome.refusal = *refusal;
        outcome.message = QStringLiteral("The new IP settings could not be sent: %1").arg(*refusal);
        return outcome;
    }
    // Devices do not acknowledge: only their next reply tells whether the settings took.
    const SettingsConfirmation confirmation = confirmSettings(endpoint.links(), change);
    outcome.result = resultOf(confirmation.outcome);
    outcome.reported = confirmation.reported;
    outcome.message = outcome.result == SaveOutcome::Result::Confirmed
                          ? QStringLiteral("The new IP settings have been saved successfully.")
                          : unconfirmedMessage(change, confirmation);
    return outcome;
}
