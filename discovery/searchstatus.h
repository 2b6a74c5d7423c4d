#pragma once

#include <QString>

#include <optional>

// The line beside the Search button: what the latest search is doing. It is
// made of the search's own outcome and counts, never of a device's texts.
struct SearchStatus
{
    // The system's reason when the search request could not be sent at all.
    std::optional<QString> refusal;
    qsizetype listedDevices = 0;
    // How many of them a filter leaves shown; none while no filter is set.
    std::optional<qsizetype> shownDevices;
    // Whether the time a device has to answer a search is over.
    bool answerTimeOver = false;

    QString text() const;
};
