#pragma once

#include "settingsconfirmation.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class UdpEndpoint;
struct TKorvelDevice;

// Why a change must be asked about before it goes out: a value the device would
// read as no address, or static settings that would take the device off the
// network. Nothing under DHCP, whose command carries no address.
std::optional<QString> reasonToAsk(const TKorvelDevice &change);

// Who else would take the device's new settings: the twins heard on its links, named with their
// address and interface, to be asked about before anything goes out. Nothing when there is none.
std::optional<QString> twinsReason(const TKorvelDevice &device);

// What became of a save, with the sentence the administrator reads.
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
    QString message;
    QString refusal;           // Refused: the system's reason, or that there is no interface
    ReportedSettings reported; // Confirmed, OtherSettings: the device's latest reply
};

// Sends the change three times on the endpoint as it stands, out of the interfaces the device was
// heard on, then waits up to 2 s for the device to report it. The change is the device's record
// with the settings to send. Blocks meanwhile; asks nothing: reasonToAsk() and twinsReason() are
// the caller's to put.
SaveOutcome saveSettings(UdpEndpoint &endpoint, const TKorvelDevice &change);

// The same for many devices in one pass, which a single save is the case of one of: the sends
// interleaved (sendSettings()), then one confirmation for all (confirmSettings()). One outcome per
// change, in order; settled() is told each index as its outcome becomes final, in no set order.
QList<SaveOutcome> saveSettings(UdpEndpoint &endpoint, const QList<TKorvelDevice> &changes,
                                const std::function<void(qsizetype, const SaveOutcome &)> &settled = {});
