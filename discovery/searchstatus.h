#pragma once

#include "devicelinks.h"
#include "receiving.h"
#include "sendfailure.h"

#include <QString>

#include <optional>

// The line beside the Search button: what the latest search is doing. It is
// made of the search's own outcome and counts, never of a device's texts;
// the front-end words it.
struct SearchStatus
{
    enum class State {
        Refused,   // the request could not be sent; refusal gives the system's reason
        Searching, // sent, nobody listed yet, still time to answer
        Unanswered,
        Listed,  // listedDevices devices
        Filtered // shownDevices of listedDevices devices
    };

    // The system's reason when the search request could not be sent at all.
    std::optional<SendFailure> refusal;
    qsizetype listedDevices = 0;
    // How many of them a filter leaves shown; none while no filter is set.
    std::optional<qsizetype> shownDevices;
    // Whether the time a device has to answer a search is over.
    bool answerTimeOver = false;
    // Replies that reached the workstation and were lost before they could be listed.
    ReceiveLosses losses;
    // Links searched on that went away before the answer time was over.
    QList<LinkInterface> goneLinks;
    // The link chosen to search on when it was gone, and all were searched instead; empty otherwise.
    QString goneChosenLink;
    // Connected links that hold no IPv4 address, where no device can answer.
    QStringList linksWithoutIPv4;

    State state() const;
};
