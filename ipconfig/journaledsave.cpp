#include "journaledsave.h"

ChangeOutcome changeOutcome(const SaveOutcome &outcome)
{
    if (outcome.stopped == SaveProgress::NotSent)
        return ChangeOutcome::NotSent;
    if (outcome.stopped == SaveProgress::Sent || outcome.stopped == SaveProgress::NotYetConfirmed)
        return ChangeOutcome::Interrupted;
    switch (outcome.result) {
    case SaveOutcome::Result::Refused:
        return ChangeOutcome::Refused;
    case SaveOutcome::Result::Confirmed:
        return ChangeOutcome::Confirmed;
    case SaveOutcome::Result::OtherSettings:
        return ChangeOutcome::OtherSettings;
    case SaveOutcome::Result::Twins:
        return ChangeOutcome::Twins;
    case SaveOutcome::Result::NoReply:
        break;
    }
    return ChangeOutcome::NotConfirmed;
}

JournaledSave saveJournaled(ChangeJournal *journal, UdpEndpoint &endpoint, const QList<SettingsChange> &changes,
                            const SaveTimings &timings,
                            const std::function<void(qsizetype, const SaveOutcome &)> &settled,
                            const Interruption &interruption)
{
    JournaledSave save;
    if (!journal) {
        save.outcomes = saveSettings(endpoint, changes, timings, settled, interruption);
        return save;
    }
    if (changes.isEmpty())
        return save;
    if ((save.failure = journal->begin(changes)))
        return save;
    save.outcomes = saveSettings(
        endpoint, changes, timings,
        [&](qsizetype index, const SaveOutcome &outcome) {
            // The first failure is the one to tell; the outcomes after it are still tried.
            if (std::optional<JournalFailure> failed = journal->finish(index, changeOutcome(outcome));
                failed && !save.failure)
                save.failure = std::move(failed);
            if (settled)
                settled(index, outcome);
        },
        interruption);
    journal->end();
    return save;
}
