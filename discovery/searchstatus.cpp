/*
 * Picks a search's one state: refusal goes first, then listed devices, then time.
 */
#include "searchstatus.h"

SearchStatus::State SearchStatus::state() const
{
    if (refusal)
        return State::Refused;
    if (listedDevices > 0)
        return shownDevices ? State::Filtered : State::Listed;
    return answerTimeOver ? State::Unanswered : State::Searching;
}
