/*
 * Checks the ID and settings asked for and builds the change from them, or returns the reason for
 * refusing as text. settingsChange() checks the ID first, then address, mask and gateway, and last
 * whether the settings would cut the device off, and stops at the first fault.
 */
#include "settingschange.h"

#include "serialnumber.h"
#include "settingssave.h"
#include "textescape.h"
#include "wording.h"

namespace {

QString quoted(const QByteArray &text)
{
    // The text is refused input quoted in a message, so it goes through terminalSafe() first.
    return u'"' + QString::fromUtf8(terminalSafe(text)) + u'"';
}

QString fieldWord(Ipv4Settings::Field field)
{
    switch (field) {
    case Ipv4Settings::Field::Address:
        return QStringLiteral("address");
    case Ipv4Settings::Field::SubnetMask:
        return QStringLiteral("mask");
    case Ipv4Settings::Field::Gateway:
        break;
    }
    return QStringLiteral("gateway");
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
    // Indexed by the field's enum value, so the order must follow Ipv4Settings::Field.
    const QString *texts[] = {&address, &subnetMask, &gateway};
    for (const Ipv4Settings::Field field : Ipv4Settings::Fields) {
        const QString &text = *texts[qsizetype(field)];
        if (dhcp && text.isEmpty())
            continue;
        const std::optional<Ipv4Value> typed = Ipv4Value::typed(text, Ipv4Settings::isMask(field));
        if (!typed)
            return QStringLiteral("the %1 %2 is %3")
                .arg(fieldWord(field), quoted(text.toUtf8()),
                     Ipv4Settings::isMask(field) ? QStringLiteral("not a valid subnet mask")
                                                 : QStringLiteral("not a valid IPv4 address"));
        // Under DHCP a text that is given is checked and then dropped, leaving the settings'
        // addresses at their defaults.
        if (!dhcp)
            change.settings.value(field) = *typed;
    }
    // Judged last, as reasonToAsk() needs the finished settings. CutOffSettings::Sent skips this
    // check alone; the ID and the values must be valid even so.
    if (cutOff == CutOffSettings::Refused) {
        if (const std::optional<AskReason> reason = reasonToAsk(change.settings))
            return CtlWording::askReason(*reason);
    }
    return change;
}
