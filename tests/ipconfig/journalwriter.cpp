// journalwriter PATH CHANGES ROTATION_SIZE: one program of several writing one journal at once, as the window and
// korvelctl do; CHANGES changes, each begun and finished on its own.
#include "changejournal.h"
#include "korveldevice.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4)
        return 2;
    ChangeJournal journal(arguments[1], JournalAuthor::of(QStringLiteral("journalwriter")), arguments[3].toLongLong());
    SettingsChange change;
    change.settings = Ipv4Settings(false, "10.77.0.50", "255.255.255.0", "10.77.0.1");
    change.reported = Ipv4Settings(true, "10.77.0.9", "255.255.255.0", "10.77.0.1");
    for (int i = 0, count = arguments[2].toInt(); i < count; ++i) {
        change.id = QByteArray::number(i, 16);
        std::optional<JournalFailure> failure = journal.begin({change});
        if (!failure)
            failure = journal.finish(0, ChangeOutcome::Confirmed);
        journal.end();
        if (failure) {
            std::fprintf(stderr, "%s\n", qPrintable(failure->reason));
            return 1;
        }
    }
    return 0;
}
