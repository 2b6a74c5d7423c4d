#include "deviceprotocol.h"
#include "fuzzcheck.h"
#include "fuzzdatagrams.h"
#include "settingsconfirmation.h"
#include "settingssave.h"
#include "settingssender.h"
#include "wording.h"

#include <QList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// The input is what the confirmation of three devices hears. Its first byte chooses for each device
// whether it was sent DHCP or static settings and whether a twin of it was heard on its links; then
// each datagram comes after a byte of milliseconds since the one before, through the program's rounds
// as confirmSettings() runs them. What each device was told of its confirmation must follow from
// what it alone could have said.
namespace {

constexpr ConfirmationTimings Timings = ProgramDeviceTimings.save.confirmation;
constexpr int Rounds = Timings.rounds;
constexpr qint64 RoundMs = Timings.round.count();
constexpr qsizetype ReplyTokens = 6;

TKorvelDevice sentDevice(const QByteArray &id, const QByteArray &address, const QByteArray &gateway,
                         const QList<int> &interfaces)
{
    TKorvelDevice device;
    device.ID = id;
    device.IPv4Address = address;
    device.IPv4SubnetMask = "255.255.255.0";
    device.IPv4Gateway = gateway;
    for (const int index : interfaces)
        device.interfaces.append(*findLink(FuzzInput::links(), index));
    return device;
}

// The devices whose settings went out: one heard on one link, one on two, one whose link the system
// did not name (it is reached out of every link).
QList<TKorvelDevice> sentDevices(quint8 choice)
{
    QList<TKorvelDevice> sent{sentDevice("1A2B", "192.0.2.50", "192.0.2.254", {1}),
                              sentDevice("00ff", "198.51.100.7", "198.51.100.1", {1, 2}),
                              sentDevice("c0de", "203.0.113.9", "0.0.0.0", {})};
    for (qsizetype i = 0; i < sent.size(); ++i) {
        TKorvelDevice &device = sent[i];
        device.DHCP = choice & (1 << i);
        if (choice & (8 << i)) {
            const LinkInterface link = device.interfaces.isEmpty() ? FuzzInput::links().constFirst()
                                                                   : device.interfaces.constFirst();
            device.twins.append({device.ID.toLower(), FuzzInput::senders().at(1), link, {}});
        }
    }
    return sent;
}

bool reportsWhatWasSent(const Ipv4Settings &reported, const TKorvelDevice &sent)
{
    if (sent.DHCP)
        return reported.dhcp;
    return !reported.dhcp && reported.address.text == sent.IPv4Address
           && reported.subnetMask.text == sent.IPv4SubnetMask && reported.gateway.text == sent.IPv4Gateway;
}

// A reply a device could have sent before its outcome was final: its ID in any letter case, on one
// of its interfaces (or one the system did not name).
struct Heard
{
    Ipv4Settings reported;
    DeviceTwin sender;
};

bool sameReport(const Ipv4Settings &a, const Ipv4Settings &b)
{
    return a.dhcp == b.dhcp && a.address.text == b.address.text && a.subnetMask.text == b.subnetMask.text
           && a.gateway.text == b.gateway.text;
}

void checkConfirmation(const TKorvelDevice &sent, const SettingsConfirmation &confirmation,
                       const std::vector<Heard> &heard)
{
    using Outcome = SettingsConfirmation::Outcome;
    FUZZ_CHECK((confirmation.outcome == Outcome::NoReply) == heard.empty());
    const bool anyConfirms = std::any_of(heard.cbegin(), heard.cend(),
                                         [&](const Heard &one) { return reportsWhatWasSent(one.reported, sent); });
    if (confirmation.outcome == Outcome::Confirmed || confirmation.outcome == Outcome::OtherSettings) {
        // The latest reply is the one reported, and one reply with the settings sent confirms them.
        FUZZ_CHECK(sameReport(confirmation.reported, heard.back().reported));
        FUZZ_CHECK(anyConfirms == (confirmation.outcome == Outcome::Confirmed));
        FUZZ_CHECK(confirmation.senders.isEmpty());
    }
    if (confirmation.outcome == Outcome::Twins) {
        FUZZ_CHECK(confirmation.senders.size() >= 2 && confirmation.said.size() == confirmation.senders.size());
        for (qsizetype a = 0; a < confirmation.senders.size(); ++a) {
            const DeviceTwin &sender = confirmation.senders[a];
            FUZZ_CHECK(DeviceProtocol::sameId(sender.id, sent.ID));
            FUZZ_CHECK(std::any_of(heard.cbegin(), heard.cend(), [&](const Heard &one) {
                return one.sender.id == sender.id && one.sender.source == sender.source
                       && one.sender.link.index == sender.link.index;
            }));
            // Each sender once with each report: one that said two things is there twice.
            for (qsizetype b = a + 1; b < confirmation.senders.size(); ++b)
                FUZZ_CHECK(sender.id != confirmation.senders[b].id || sender.source != confirmation.senders[b].source
                           || !sameReport(confirmation.said[a], confirmation.said[b]));
        }
    }
    // korvelctl's line names what was sent, and what the device reports or who answered, whatever their texts.
    SaveOutcome outcome;
    outcome.result = confirmation.outcome == Outcome::Twins           ? SaveOutcome::Result::Twins
                     : confirmation.outcome == Outcome::OtherSettings ? SaveOutcome::Result::OtherSettings
                     : confirmation.outcome == Outcome::Confirmed     ? SaveOutcome::Result::Confirmed
                                                                      : SaveOutcome::Result::NoReply;
    outcome.reported = confirmation.reported;
    outcome.senders = confirmation.senders;
    outcome.said = confirmation.said;
    const QString message = CtlWording::unconfirmed(SettingsChange::of(sent), outcome);
    if (confirmation.outcome == Outcome::Twins) {
        FUZZ_CHECK(message.contains(QString::fromLatin1(sent.ID)));
    } else if (confirmation.outcome != Outcome::Confirmed) {
        FUZZ_CHECK(message.contains(sent.DHCP ? QStringLiteral("DHCP") : QString::fromLatin1(sent.IPv4Address)));
        if (confirmation.outcome == Outcome::OtherSettings)
            FUZZ_CHECK(message.contains(QString::fromUtf8(confirmation.reported.subnetMask.text)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const DeviceLinks links(DeviceProtocol::Destination{QHostAddress(QStringLiteral("127.0.0.1")), 8001},
                            FuzzInput::links());
    const QList<TKorvelDevice> sent = sentDevices(input.byte());
    QList<SettingsChange> changes;
    for (const TKorvelDevice &device : sent)
        changes.append(SettingsChange::of(device));

    std::vector<int> timesSettled(std::size_t(sent.size()), 0);
    QList<SettingsConfirmation> told(sent.size());
    ConfirmationReplies replies(links, changes, [&](qsizetype i, const SettingsConfirmation &confirmation) {
        ++timesSettled[std::size_t(i)];
        told[i] = confirmation;
    });
    std::vector<std::vector<Heard>> heard(std::size_t(sent.size()));

    qint64 now = 0;
    int round = 1;
    while (!input.atEnd() && replies.open() > 0) {
        now += input.byte();
        for (; round <= Rounds && now >= qint64(round) * RoundMs; ++round)
            replies.endRound();
        if (round > Rounds)
            break;
        const ReceivedDatagram datagram = input.datagram();
        if (datagram.payload.isEmpty())
            continue;
        const QByteArrayList tokens = DeviceProtocol::splitTokens(datagram.payload);
        for (qsizetype i = 0; i < sent.size() && tokens.size() >= ReplyTokens; ++i) {
            const QList<LinkInterface> interfaces = interfacesOf(changes[i], links);
            if (timesSettled[std::size_t(i)] == 0 && DeviceProtocol::sameId(tokens[0], sent[i].ID)
                && (datagram.interfaceIndex == 0 || findLink(interfaces, datagram.interfaceIndex)))
                heard[std::size_t(i)].push_back(
                    {{tokens[1] == "1", tokens[2], tokens[3], tokens[4]},
                     {tokens[0], datagram.sender, LinkInterface(datagram.interfaceIndex), {}}});
        }
        replies.read(datagram);
    }
    for (; round <= Rounds && replies.open() > 0; ++round)
        replies.endRound();
    const QList<SettingsConfirmation> confirmations = replies.finish();

    FUZZ_CHECK(replies.open() == 0 && confirmations.size() == sent.size());
    for (qsizetype i = 0; i < sent.size(); ++i) {
        FUZZ_CHECK(timesSettled[std::size_t(i)] == 1);
        FUZZ_CHECK(told[i].outcome == confirmations[i].outcome);
        checkConfirmation(sent[i], confirmations[i], heard[std::size_t(i)]);
    }
    return 0;
}
