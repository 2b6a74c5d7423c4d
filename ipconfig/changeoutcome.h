#pragma once

#include <QLatin1StringView>

#include <optional>

// What became of one device's change, in the terms every record of it shares: a program's JSON result, the
// journal and the report of a stopped run. The names are a promise to scripts: one may be added, none renamed.
enum class ChangeOutcome {
    Confirmed,     // the device reports the settings sent
    Unchanged,     // the device already reported them: nothing was sent
    NotConfirmed,  // sent, and the device did not report them
    Twins,         // more than one device answered to the ID
    OtherSettings, // the device answered with other settings
    NotFound,      // no device answered to the ID
    NotSent,       // nothing went out: stopped before, or a check refused nothing yet
    Refused,       // a check or the system refused to send
    WouldChange,   // a dry run: it would have been sent
    Interrupted,   // the run was stopped after the command went out
};

QLatin1StringView outcomeName(ChangeOutcome outcome);
std::optional<ChangeOutcome> outcomeNamed(QLatin1StringView name);
