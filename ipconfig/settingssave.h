#pragma once

#include "settingsconfirmation.h"

#include <QString>

#include <optional>

class UdpEndpoint;
struct TKorvelDevice;

// Why a change must be asked about before it goes out: a value the device would
// read as no address, or static settings that would take the device off the
// network. Nothing under DHCP, whose command carries no address.
std::optional<QString> reasonToAsk(const TKorvelDevice &change);

// What became of a save, with the sentence the administrator reads.
struct SaveOutcome
{
    enum class Result {
        Refused,       // not one copy went out
        Confirmed,     // the device reports the settings sent
        OtherSettings, // the device answered, with other settings
        NoReply,       // the device did not answer
    };
    Result result = Result::NoReply;
    QString message;
    QString refusal;           // Refused: the system's reason, or that there is no interface
    ReportedSettings reported; // Confirmed, OtherSettings: the device's latest reply
};

// Sends the change three times on the endpoint as it stands, then waits up to 2 s
// for the device to report it. Blocks meanwhile; asks nothing: reasonToAsk() is
// the caller's to put.
SaveOutcome saveSettings(UdpEndpoint &endpoint, const TKorvelDevice &change);
