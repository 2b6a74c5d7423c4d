#include "settingschange.h"

#include "serialnumber.h"
#include "settingssave.h"
#include "textescape.h"
#include "wording.h"

namespace {

QString quoted(const QByteArray &text)
{
    return u'"' + QString::fromUtf8(terminalSafe(text)) + u'"';
}

} // namespace

QString idRefusal(const QByteArray &id)
{
    // The ID goes into the command as a token: anything but hexadecimal digits could add tokens.
    if (serialNumberFromId(id))
        return {};
    return QStringLiteral("the ID %1 is not a device ID (a hexadecimal number of at most 8 significant digits)")
        .arg(quoted(id));
}

std::variant<SettingsChange, QString> settingsChange(const QByteArray &id, bool dhcp, const QString &address,
                                                     const QString &subnetMask, const QString &gateway,
                                                     CutOffSettings cutOff)
{
    if (const QString refusal = idRefusal(id); !refusal.isEmpty())
        return refusal;

    SettingsChange change{id, {}, {}, {}};
    change.settings.dhcp = dhcp;
    const struct
    {
        const QString &text;
        bool isMask;
        Ipv4Value Ipv4Settings::*field;
        const char *what;
        const char *refusal;
    } values[] = {
        {address, false, &Ipv4Settings::address, "address", "not a valid IPv4 address"},
        {subnetMask, true, &Ipv4Settings::subnetMask, "mask", "not a valid subnet mask"},
        {gateway, false, &Ipv4Settings::gateway, "gateway", "not a valid IPv4 address"},
    };
    for (const auto &value : values) {
        if (dhcp && value.text.isEmpty())
            continue;
        const std::optional<Ipv4Value> typed = Ipv4Value::typed(value.text, value.isMask);
        if (!typed)
            return QStringLiteral("the %1 %2 is %3")
                .arg(QLatin1StringView(value.what), quoted(value.text.toUtf8()), QLatin1StringView(value.refusal));
        if (!dhcp)
            change.settings.*value.field = *typed;
    }
    if (cutOff == CutOffSettings::Refused) {
        if (const std::optional<AskReason> reason = reasonToAsk(change.settings))
            return CtlWording::askReason(*reason);
    }
    return change;
}
