/*
 * Fuzzes the reading of a korvelctl command line together with the settings file it may name. Each
 * run splits its input, writes the file part to a temporary path, points the arguments there and
 * calls readCommandLine(). An EarlyExit goes to checkEarlyExit(), an Invocation to
 * checkInvocation(), which leaves the set command to checkSet(). The file is complete before the
 * command line is read, because checkSet() parses the same bytes again and expects the same
 * changes.
 */
#include "commandline.h"
#include "fuzzarguments.h"
#include "fuzzcheck.h"
#include "settingschange.h"
#include "settingsfile.h"
#include "settingssave.h"
#include "textescape.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// The input is korvelctl's arguments, then, after a byte 0x1E, the contents of the file that every
// --from names (the file's name is always our own). A command line that is read must hold nothing that
// korvelctl's checks refuse; one that is not ends with a reason, or the help, that reaches the terminal
// without a control character.
namespace {

constexpr char FileSeparator = '\x1e';

// The directory is created on the first call and shared by all runs of the process; QTemporaryDir
// removes it when the statics are destroyed at exit.
const QString &settingsFilePath()
{
    static const QTemporaryDir dir;
    static const QString path = dir.path() + QStringLiteral("/settings.csv");
    return path;
}

// --from FILE and --from=FILE name our file; the texts of the file come from the input.
QStringList aimedAtOurFile(QStringList arguments)
{
    // Stepping over the value keeps it from being taken for an option: `--from --from=x` becomes
    // `--from` and our path. A `--from` at the end has no value to replace and stays as it is.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QStringLiteral("--from") && i + 1 < arguments.size())
            arguments[++i] = settingsFilePath();
        else if (arguments[i].startsWith(QStringLiteral("--from=")) && arguments[i].size() > 7)
            arguments[i] = QStringLiteral("--from=") + settingsFilePath();
    }
    return arguments;
}

void checkTerminalText(const QByteArray &text)
{
    // The text is decoded first, so that a control such as U+009B is seen as one character and not
    // as the bytes c2 9b. The newline is exempt because it ends each message.
    for (const QChar c : QString::fromUtf8(text))
        FUZZ_CHECK(c == u'\n' || !steersTerminal(c.unicode()));
}

void checkEarlyExit(const EarlyExit &exit)
{
    // Output goes to one stream only: help or version to standard output on success, the reason to
    // standard error on refusal.
    if (exit.status == Success) {
        FUZZ_CHECK(exit.standardError.isEmpty() && exit.standardOutput.endsWith('\n'));
        FUZZ_CHECK(exit.standardOutput.startsWith("Usage: korvelctl ")
                   || exit.standardOutput.startsWith("korvelctl " KORVEL_VERSION));
    } else {
        FUZZ_CHECK(exit.status == InvalidArguments);
        FUZZ_CHECK(exit.standardOutput.isEmpty());
        FUZZ_CHECK(exit.standardError.startsWith("korvelctl: ") && exit.standardError.endsWith('\n'));
    }
    checkTerminalText(exit.standardOutput);
    checkTerminalText(exit.standardError);
}

// Zero is outside the range and one hour is inside: 3600000 ms passes, 3600001 ms does not.
bool waitInRange(std::chrono::milliseconds wait)
{
    return wait > std::chrono::milliseconds::zero() && wait <= std::chrono::hours(1);
}

// An empty list passes; only an empty name within the list fails.
bool namesInterfaces(const QStringList &interfaces)
{
    return std::none_of(interfaces.cbegin(), interfaces.cend(), [](const QString &name) { return name.isEmpty(); });
}

// Addresses are compared as text, so two spellings of one address count as different changes.
bool sameChange(const SettingsChange &a, const SettingsChange &b)
{
    return a.id == b.id && a.settings.dhcp == b.settings.dhcp && a.settings.address.text == b.settings.address.text
           && a.settings.subnetMask.text == b.settings.subnetMask.text
           && a.settings.gateway.text == b.settings.gateway.text;
}

void checkSet(const SetInvocation &set, const QByteArray &file)
{
    FUZZ_CHECK(!set.changes.isEmpty() && waitInRange(set.wait) && namesInterfaces(set.interfaces));
    const CutOffSettings cutOff = set.force ? CutOffSettings::Sent : CutOffSettings::Refused;
    // Validating a change again must return it unmodified. Cut-off settings are let through here
    // even without force, since the check on reasonToAsk() below covers them separately.
    for (const SettingsChange &change : set.changes) {
        // As the validator would take it, normalised already.
        const auto checked = settingsChange(change.id, change.settings.dhcp,
                                            QString::fromLatin1(change.settings.address.text),
                                            QString::fromLatin1(change.settings.subnetMask.text),
                                            QString::fromLatin1(change.settings.gateway.text), CutOffSettings::Sent);
        FUZZ_CHECK(std::holds_alternative<SettingsChange>(checked)
                   && sameChange(std::get<SettingsChange>(checked), change));
        if (!set.force)
            FUZZ_CHECK(!reasonToAsk(change.settings));
    }
    if (!set.fromFile) {
        FUZZ_CHECK(set.changes.size() == 1);
        return;
    }
    // The second reading uses the same cut-off rule as the command line, or rows accepted under
    // force would be refused here. Count and order of the rows must match as well.
    const auto read = readSettingsFile(file, cutOff);
    FUZZ_CHECK(std::holds_alternative<QList<SettingsChange>>(read));
    const QList<SettingsChange> &rows = std::get<QList<SettingsChange>>(read);
    FUZZ_CHECK(rows.size() == set.changes.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        FUZZ_CHECK(sameChange(rows[i], set.changes[i]));
}

void checkInvocation(const Invocation &invocation, const QByteArray &file)
{
    if (const auto *list = std::get_if<ListInvocation>(&invocation)) {
        FUZZ_CHECK(waitInRange(list->wait) && namesInterfaces(list->interfaces));
    } else if (const auto *show = std::get_if<ShowInvocation>(&invocation)) {
        FUZZ_CHECK(idRefusal(show->id).isEmpty() && waitInRange(show->wait) && namesInterfaces(show->interfaces));
    } else if (const auto *suggest = std::get_if<SuggestInvocation>(&invocation)) {
        FUZZ_CHECK(idRefusal(suggest->id).isEmpty() && waitInRange(suggest->wait)
                   && namesInterfaces(suggest->interfaces));
        // Force only goes with sending: the one combination that fails is force without send.
        FUZZ_CHECK(suggest->send || !suggest->force);
    } else {
        // Takes whatever is left in the variant, so std::get throws if Invocation gains an
        // alternative without a branch above.
        checkSet(std::get<SetInvocation>(invocation), file);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input = bytesOf(data, size);
    // The first separator splits the input, and later ones belong to the file. Without one, the
    // whole input is arguments and the file is empty.
    const qsizetype separator = input.indexOf(FileSeparator);
    const QByteArray file = separator < 0 ? QByteArray() : input.mid(separator + 1);
    const QStringList arguments = aimedAtOurFile(argumentsOf(separator < 0 ? input : input.left(separator)));
    QFile settings(settingsFilePath());
    FUZZ_CHECK(settings.open(QIODevice::WriteOnly | QIODevice::Truncate) && settings.write(file) == file.size());
    // Closing flushes what QFile still buffers; otherwise readCommandLine() could find the file
    // incomplete.
    settings.close();

    const std::variant<Invocation, EarlyExit> read = readCommandLine(arguments);
    if (const auto *exit = std::get_if<EarlyExit>(&read))
        checkEarlyExit(*exit);
    else
        checkInvocation(std::get<Invocation>(read), file);
    return 0;
}
