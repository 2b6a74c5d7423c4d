#pragma once

#include "cutoffcheck.h"
#include "devicetimings.h"
#include "interruption.h"
#include "sendfailure.h"
#include "settingsconfirmation.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

class UdpEndpoint;

// A value of a change that the device would read as no address.
struct InvalidValue
{
    using Field = Ipv4Settings::Field;
    Field field = Field::Address;
    QByteArray text;

    friend bool operator==(const InvalidValue &, const InvalidValue &) = default;
};
using AskReason = std::variant<InvalidValue, CutOff>;

// Why a change must be asked about before it goes out: a value the device would
// read as no address, or static settings that would take the device off the
// network. Nothing under DHCP, whose command carries no address.
std::optional<AskReason> reasonToAsk(const Ipv4Settings &change);

// Who else would take a device's new settings: the twins heard on its links.
struct TwinsReached
{
    QByteArray id; // the device's own
    QList<DeviceTwin> twins;

    // A warning names this many of them and counts the rest, so that a flood stays readable.
    static constexpr qsizetype Named = 64;
};

// The twins to be asked about before anything goes out; nothing when there is none.
std::optional<TwinsReached> twinsReason(const SettingsChange &change);

// How far a change had got when its save was stopped. Every record of a stopped run names them by
// their words.
enum class SaveProgress {
    NotSent,         // stopped before its command went out
    Sent,            // its command went out; the confirmation had not begun
    Confirmed,       // the device reported the settings sent
    NotYetConfirmed, // the confirmation was asking; the device had not reported them
};

// What became of a save.
struct SaveOutcome
{
    enum class Result {
        Refused,       // not one copy went out
        Confirmed,     // the device reports the settings sent
        OtherSettings, // the device answered, with other settings
        NoReply,       // the device did not answer
        Twins,         // more than one device answered to its ID: nobody can say which took the settings
    };
    Result result = Result::NoReply;
    SendFailure refusal;       // Refused: the system's reason, or that there is no interface
    Ipv4Settings reported;     // Confirmed, OtherSettings: the device's latest reply
    QHostAddress source;       // Confirmed, OtherSettings: where that reply came from
    QList<DeviceTwin> senders; // Twins: everyone who answered to the ID
    QList<Ipv4Settings> said;  // Twins: what each of senders reported, in step with it
    // Stopped before the outcome was final: how far it had got. The result is then Confirmed or NoReply.
    std::optional<SaveProgress> stopped;
};

// One sender of a Twins outcome, with everything it reported in that round: a sender that reported two
// settings is one place with both.
struct TwinAnswer
{
    DeviceTwin sender;
    QList<Ipv4Settings> said;

    // Each report names another address, so the addresses alone tell them apart.
    bool addressesTellApart() const;
};

// The senders of a Twins outcome, each once, first heard first.
QList<TwinAnswer> twinAnswers(const SaveOutcome &outcome);
// The MAC address the search found for a sender of the outcome that it heard as a twin (by its ID's bytes and its
// source); empty for the device itself and where the neighbour table held none.
QByteArray twinMacAddress(const SettingsChange &sent, const DeviceTwin &sender);

// Sends the change three times on the endpoint as it stands, out of the interfaces the device was
// heard on, then waits up to the confirmation's rounds for the device to report it. Blocks meanwhile; asks nothing:
// reasonToAsk() and twinsReason() are the caller's to put.
SaveOutcome saveSettings(UdpEndpoint &endpoint, const SettingsChange &change, const SaveTimings &timings);

// The same for many devices in one pass, which a single save is the case of one of: the sends
// interleaved (sendSettings()), then one confirmation for all (confirmSettings()). One outcome per
// change, in order; settled() is told each index as its outcome becomes final, in no set order.
// Once the interruption says stop, nothing more is sent and the confirmation ends: the changes it
// left are marked stopped, and settled() is told them too, last.
QList<SaveOutcome> saveSettings(UdpEndpoint &endpoint, const QList<SettingsChange> &changes, const SaveTimings &timings,
                                const std::function<void(qsizetype, const SaveOutcome &)> &settled = {},
                                const Interruption &interruption = {});
