#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <optional>

// korvelctl's standard output and standard error with every write checked, so that a full disk or a
// reader that has gone ends the run with a status instead of a cut-off output. A stream that failed
// takes nothing more; the first failure's reason is kept for the one line that reports it.
class ProgramOutput
{
public:
    ProgramOutput(QIODevice &output, QIODevice &errors);
    Q_DISABLE_COPY_MOVE(ProgramOutput)

    void print(const QByteArray &text);
    void printError(const QByteArray &text);
    // A write has failed, on either stream.
    bool failed() const { return failure.has_value(); }
    // The status to exit with: after a failure, said once on standard error with the system's reason,
    // WriteFailed, unless a signal's status says more. Otherwise the status handed in.
    int finish(int status);
    // Closes both streams, which hands the system what they still hold, then finish()es.
    int close(int status);

private:
    void write(QIODevice &device, bool &broken, const QByteArray &text);
    void closeChecked(QIODevice &device, bool &broken);

    QIODevice &output;
    QIODevice &errors;
    bool outputBroken = false;
    bool errorsBroken = false;
    std::optional<QString> failure;
    bool reported = false;
};
