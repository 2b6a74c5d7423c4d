#pragma once

#include "deviceoutput.h"
#include "korveldevice.h"
#include "settingsfile.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <chrono>
#include <variant>

// korvelctl's exit statuses.
enum ExitStatus : int {
    Success = 0,
    SendRefused = 1,      // the system refused to send, or no interface can reach devices
    WriteFailed = 1,      // the output could not be written: the system refused it too
    InvalidArguments = 2, // a wrong argument, value or settings file: nothing was sent
    NoConfirmation = 3,   // the device did not confirm its new settings, or did not answer
    Interrupted = 128,    // plus the signal's number: set stopped by SIGHUP (129), SIGINT (130) or SIGTERM (143)
};

inline constexpr std::chrono::milliseconds DefaultWait{2000};

// list --sort: the order the replies arrived in, or by one column.
enum class ListOrder { Arrival, Id, Name, Address };

// Each command's --interface names, in the field interfaces: the only interfaces its search and
// sends go out on; empty, every one that qualifies. Whether they qualify is known when it runs.
struct ListInvocation
{
    std::chrono::milliseconds wait = DefaultWait;
    ListFormat format = ListFormat::Table;
    ListOrder order = ListOrder::Arrival;
    QStringList interfaces;
};

enum class ShowFormat { Text, Json };

struct ShowInvocation
{
    QByteArray id;
    std::chrono::milliseconds wait = DefaultWait;
    ShowFormat format = ShowFormat::Text;
    QStringList interfaces;
};

// set --format: a line per device for people, or one JSON array for machines with those lines on standard error.
enum class SetFormat { Table, Json };

// What every form of set takes besides its settings.
struct SetOptions
{
    bool dryRun = false; // --dry-run: search and check as a real run does, send no IPv4 command
    bool resend = false; // --resend: send to a device that reports the settings already
    SetFormat format = SetFormat::Table;
};

// One change per device, already checked and normalised, in the order they are to be sent.
struct SetInvocation
{
    QList<SettingsChange> changes;
    bool fromFile = false;
    bool force = false; // --force: send settings that would cut a device off, or reach its twins too
    std::chrono::milliseconds wait = DefaultWait; // for every device to answer the search first
    QStringList interfaces;
    SetOptions options;
    // With fromFile: the file's name as refusals give it, and the line of each change's row.
    QString fileName{};
    QList<int> fileLines{};
};

enum class SuggestFormat { Table, Json };

// suggest ID, and set ID --into-reach, which sends what suggest would print.
struct SuggestInvocation
{
    QByteArray id;
    std::chrono::milliseconds wait = DefaultWait;
    SuggestFormat format = SuggestFormat::Table;
    bool send = false;
    bool force = false;
    QStringList interfaces; // --interface NAME...
    SetOptions options;     // set --into-reach's
};

// links: the interfaces the other commands would search and send on, printed; it sends nothing.
struct LinksInvocation
{
    QStringList interfaces;
};

enum class HistoryFormat { Table, Json, Csv };

// history [ID]: the journal's changes, of one device or of all; reads the journal only.
struct HistoryInvocation
{
    QByteArray id; // empty: every device
    HistoryFormat format = HistoryFormat::Table;
    QStringList interfaces; // none: it sends nothing
};

// undo ID: the settings the device reported before its last confirmed change, sent as set sends them.
struct UndoInvocation
{
    QByteArray id;
    bool force = false; // --force: send them although the device reports other settings than that change left
    std::chrono::milliseconds wait = DefaultWait;
    QStringList interfaces;
};

using Invocation = std::variant<ListInvocation, ShowInvocation, SetInvocation, SuggestInvocation, LinksInvocation,
                                HistoryInvocation, UndoInvocation>;

// What ends the run before anything is sent: help, the version, or a refused argument.
struct EarlyExit
{
    int status;
    QByteArray standardOutput;
    QByteArray standardError;
};

// Reads the arguments that follow the program name. Everything is checked here, the settings
// file of set --from included, so that a run that gets an Invocation has nothing left to refuse. The file
// is read as input says: main() hands in standard input and the program's patience, tests their own.
std::variant<Invocation, EarlyExit> readCommandLine(const QStringList &arguments, const SettingsInput &input = {});
