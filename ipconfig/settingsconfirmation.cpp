#include "settingsconfirmation.h"

#include "deviceprotocol.h"
#include "korveldevice.h"
#include "udpendpoint.h"

#include <QElapsedTimer>

#include <optional>

namespace {

constexpr int Rounds = 4;
constexpr int RoundMs = 500;

std::optional<ReportedSettings> reportOf(const QByteArray &datagram, const QByteArray &id)
{
    const QByteArrayList tokens = DeviceProtocol::splitTokens(datagram);
    if (tokens.size() < 6 || !DeviceProtocol::sameId(tokens[0], id))
        return std::nullopt;
    return ReportedSettings{tokens[1] == "1", tokens[2], tokens[3], tokens[4]};
}

bool reportsWhatWasSent(const ReportedSettings &reported, const TKorvelDevice &sent)
{
    if (sent.DHCP)
        return reported.dhcp;
    return !reported.dhcp && reported.address == sent.IPv4Address && reported.subnetMask == sent.IPv4SubnetMask
           && reported.gateway == sent.IPv4Gateway;
}

QString addresses(const QByteArray &address, const QByteArray &subnetMask, const QByteArray &gateway)
{
    return QStringLiteral("address %1, subnet mask %2, gateway %3")
        .arg(QString::fromUtf8(address), QString::fromUtf8(subnetMask), QString::fromUtf8(gateway));
}

QString sentSettings(const TKorvelDevice &sent)
{
    if (sent.DHCP)
        return QStringLiteral("DHCP");
    return QStringLiteral("static ") + addresses(sent.IPv4Address, sent.IPv4SubnetMask, sent.IPv4Gateway);
}

QString reportedSettings(const ReportedSettings &reported)
{
    const QString held = addresses(reported.address, reported.subnetMask, reported.gateway);
    return reported.dhcp ? QStringLiteral("DHCP, with ") + held : QStringLiteral("static ") + held;
}

} // namespace

SettingsConfirmation confirmSettings(const DeviceLinks &links, const TKorvelDevice &sent)
{
    UdpEndpoint endpoint(links);
    endpoint.renew();
    SettingsConfirmation confirmation;
    QElapsedTimer clock;
    clock.start();
    for (int round = 1; round <= Rounds; ++round) {
        endpoint.send(DeviceProtocol::discoveryRequest());
        const qint64 roundEnd = qint64(round) * RoundMs;
        for (qint64 left = roundEnd - clock.elapsed(); left > 0; left = roundEnd - clock.elapsed()) {
            const std::optional<ReportedSettings> reported = reportOf(endpoint.receive(int(left)), sent.ID);
            if (!reported)
                continue;
            confirmation.reported = *reported;
            if (reportsWhatWasSent(*reported, sent)) {
                confirmation.outcome = SettingsConfirmation::Outcome::Confirmed;
                return confirmation;
            }
            confirmation.outcome = SettingsConfirmation::Outcome::OtherSettings;
        }
    }
    return confirmation;
}

QString unconfirmedMessage(const TKorvelDevice &sent, const SettingsConfirmation &confirmation)
{
    if (confirmation.outcome == SettingsConfirmation::Outcome::OtherSettings)
        return QStringLiteral("The new IP settings were sent (%1), but the device still reports %2.")
            .arg(sentSettings(sent), reportedSettings(confirmation.reported));
    return QStringLiteral("The new IP settings were sent (%1), but the device has not confirmed them yet. "
                          "A new search in a few seconds will show whether it took them.")
        .arg(sentSettings(sent));
}
