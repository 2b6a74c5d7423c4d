#pragma once

#include "changejournal.h"
#include "settingssave.h"

// What a save that the journal records gave: the outcomes of the changes, none when the journal could not be
// written before the sends, which then sent nothing; and the journal's failure, before the sends or after.
struct JournaledSave
{
    QList<SaveOutcome> outcomes;
    std::optional<JournalFailure> failure;

    bool sent() const { return !outcomes.isEmpty(); }
};

// The name the journal and the programs' results give what became of a save.
ChangeOutcome changeOutcome(const SaveOutcome &outcome);

// saveSettings() with each change recorded in the journal: its first line before anything is sent, its
// outcome as it settles. Nothing is sent when the first lines cannot be written. Without a journal, a plain save.
JournaledSave saveJournaled(ChangeJournal *journal, UdpEndpoint &endpoint, const QList<SettingsChange> &changes,
                            const SaveTimings &timings,
                            const std::function<void(qsizetype, const SaveOutcome &)> &settled = {},
                            const Interruption &interruption = {});
