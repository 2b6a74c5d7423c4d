#include "settingschange.h"

#include "serialnumber.h"
#include "settingssave.h"
#include "textescape.h"
#include "validateip.h"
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

std::variant<TKorvelDevice, QString> settingsChange(const QByteArray &id, bool dhcp, const QString &address,
                                                    const QString &subnetMask, const QString &gateway,
                                                    CutOffSettings cutOff)
{
    if (const QString refusal = idRefusal(id); !refusal.isEmpty())
        return refusal;

    TKorvelDevice change;
    change.ID = id;
    change.DHCP = dhcp;
    const struct
    {
        const QString &text;
        bool isMask;
        QByteArray TKorvelDevice::*field;
        const char *what;
        const char *refusal;
    } values[] = {
        {address, false, &TKorvelDevice::IPv4Address, "address", "not a valid IPv4 address"},
        {subnetMask, true, &TKorvelDevice::IPv4SubnetMask, "mask", "not a valid subnet mask"},
        {gateway, false, &TKorvelDevice::IPv4Gateway, "gateway", "not a valid IPv4 address"},
    };
    for (const auto &value : values) {
        if (dhcp && value.text.isEmpty())
            continue;
        QString normalized;
        if (!ValidateIP(value.text, value.isMask, normalized))
            return QStringLiteral("the %1 %2 is %3")
                .arg(QLatin1StringView(value.what), quoted(value.text.toUtf8()), QLatin1StringView(value.refusal));
        if (!dhcp)
            change.*value.field = normalized.toLatin1();
    }
    if (cutOff == CutOffSettings::Refused) {
        if (const std::optional<AskReason> reason = reasonToAsk(change.ipv4Settings()))
            return CtlWording::askReason(*reason);
    }
    return change;
}
