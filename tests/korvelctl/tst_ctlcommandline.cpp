/*
 * Tests how korvelctl turns its arguments into either an Invocation to run or an EarlyExit with a
 * status and texts. Most tests pass a line through read(), which splits it at spaces, and then
 * unwrap the result with earlyExit() or invocation<T>(), depending on which of the two they
 * expect. The help tests also compare numbers in the help and the man page with the constants and
 * limits the code uses, so a changed value without changed text fails. The set --from tests write
 * real files, pipes and FIFOs, because the rows are read and checked while the command line is
 * read. No settings are sent in these tests; they end at the parsed result.
 */
#include "commandline.h"
#include "deviceinspection.h"
#include "freeaddress.h"
#include "settingssender.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Splits at spaces and drops empty parts, so an empty line means no arguments and a trailing space
// does no harm. Quotes are ordinary characters here. An argument that is empty or holds a space
// cannot be written this way; such a test has to give readCommandLine its list directly.
std::variant<Invocation, EarlyExit> read(const QString &line)
{
    return readCommandLine(line.split(u' ', Qt::SkipEmptyParts));
}

// The help's text as one line, however Qt wraps it.
QString helpOf(const QString &line)
{
    // A line that reads as an invocation has no help, so the result is an empty string and the
    // searches in it fail.
    const std::variant<Invocation, EarlyExit> result = read(line);
    if (const EarlyExit *exit = std::get_if<EarlyExit>(&result))
        return QString::fromUtf8(exit->standardOutput).simplified();
    return {};
}

// The number the pattern's one group holds in the text, or NaN.
double numberIn(const QString &text, const QString &pattern)
{
    // NaN compares false with everything, so a check such as longest > 0 fails when the text no
    // longer matches the pattern, instead of passing with a made-up number.
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
    return match.hasMatch() ? match.captured(1).toDouble() : qQNaN();
}

// The wait an invocation holds, or nothing when the line is refused.
std::optional<std::chrono::milliseconds> waitOf(const QString &line)
{
    const std::variant<Invocation, EarlyExit> result = read(line);
    if (const Invocation *invoked = std::get_if<Invocation>(&result))
        return std::visit(
            [](const auto &invocation) -> std::optional<std::chrono::milliseconds> {
                // links and history search nothing, so they wait for nothing.
                using Command = std::decay_t<decltype(invocation)>;
                // The branch is chosen at compile time for each command type, so the discarded one
                // is not instantiated and these two types need no wait member.
                if constexpr (std::is_same_v<Command, LinksInvocation> || std::is_same_v<Command, HistoryInvocation>)
                    return std::nullopt;
                else
                    return invocation.wait;
            },
            *invoked);
    return std::nullopt;
}

// An invocation where an exit was expected gives status -1, which no process can end with, since
// exit statuses run from 0 to 255. The caller's comparison of the status then fails with an
// ordinary test message.
EarlyExit earlyExit(const std::variant<Invocation, EarlyExit> &result)
{
    if (const EarlyExit *exit = std::get_if<EarlyExit>(&result))
        return *exit;
    return {-1, {}, {}};
}

// Unwraps both variants, first invocation or exit, then the command. QVERIFY returns from a void
// function and cannot be used here, so a mismatch ends the whole test program through qFatal. The
// message carries the refusal's text; it is empty when the line was read as another command.
template <typename T>
T invocation(const std::variant<Invocation, EarlyExit> &result)
{
    if (const Invocation *invoked = std::get_if<Invocation>(&result)) {
        if (const T *wanted = std::get_if<T>(invoked))
            return *wanted;
    }
    // qFatal does not return, so no value is needed after it.
    qFatal("not the expected invocation: %s", earlyExit(result).standardError.constData());
}

} // namespace

class TestCtlCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void help_isShownForEveryCommand_data();
    void help_isShownForEveryCommand();
    void help_isGeneratedFromTheParser_data();
    void help_isGeneratedFromTheParser();
    void help_statesTheWaitItKeeps_data();
    void help_statesTheWaitItKeeps();
    void help_statesTheProbeBound();
    void manual_statesTheFleetsPace();
    void help_statesSuggestsArpWait();
    void version_isTheProgramVersion_data();
    void version_isTheProgramVersion();
    void help_breaksLinesBetweenWords_data();
    void help_breaksLinesBetweenWords();
    void refusedArguments_exitWithStatus2_data();
    void refusedArguments_exitWithStatus2();
    void list_readsItsOptions_data();
    void list_readsItsOptions();
    void listSort_isRead_data();
    void listSort_isRead();
    void interfaces_areReadForEveryCommand_data();
    void interfaces_areReadForEveryCommand();
    void show_readsTheIdAndOptions_data();
    void show_readsTheIdAndOptions();
    void set_readsItsModeAndForce_data();
    void set_readsItsModeAndForce();
    void setStatic_isValidatedAndNormalisedAsTheEditorDoes();
    void setDhcp_carriesOnlyTheId();
    void setFrom_readsEveryRowBeforeAnythingIsSent();
    void setFrom_namesEveryRefusedRow_data();
    void setFrom_namesEveryRefusedRow();
    void setForce_keepsSettingsThatCutTheDeviceOff_data();
    void setForce_keepsSettingsThatCutTheDeviceOff();
    void setFromForced_refusesOnlyTheInvalidRows();
    void set_readsDryRunResendAndFormatInEveryForm_data();
    void set_readsDryRunResendAndFormatInEveryForm();
    void setFrom_readsTheFileByItsContents_data();
    void setFrom_readsTheFileByItsContents();
    void setFrom_aFileThatDoesNotEnd_isRefusedNamingIt_data();
    void setFrom_aFileThatDoesNotEnd_isRefusedNamingIt();
};

void TestCtlCommandLine::help_isShownForEveryCommand_data()
{
    QTest::addColumn<QString>("line");
    // The text the output has to begin with, which also tells the commands' help texts apart.
    QTest::addColumn<QByteArray>("usage");

    QTest::newRow("--help") << "--help" << QByteArray("Usage: korvelctl COMMAND");
    QTest::newRow("-h") << "-h" << QByteArray("Usage: korvelctl COMMAND");
    QTest::newRow("list") << "list --help" << QByteArray("Usage: korvelctl list [--wait SECONDS]");
    // On its own, --format xml is refused with status 2; asking for help takes precedence over
    // that error.
    QTest::newRow("list, help after a wrong option")
        << "list --format xml --help" << QByteArray("Usage: korvelctl list");
    QTest::newRow("show") << "show --help" << QByteArray("Usage: korvelctl show ID");
    QTest::newRow("show -h") << "show 00A1B2 -h" << QByteArray("Usage: korvelctl show ID");
    QTest::newRow("set") << "set --help" << QByteArray("Usage: korvelctl set ID --dhcp");
    // The values after --static are invalid and the address is incomplete, yet help is shown, so
    // it has to be found before the values are checked.
    QTest::newRow("set, help after values")
        << "set 00A1B2 --static 1.2.3 x y --help" << QByteArray("Usage: korvelctl set ID");
    QTest::newRow("help, beside an unknown option") << "show --bogus --help" << QByteArray("Usage: korvelctl show ID");
    // Help before the command is still that command's help, while another option in the same
    // place, such as --wait, is refused.
    QTest::newRow("--help before the command") << "--help list" << QByteArray("Usage: korvelctl list");
    QTest::newRow("help COMMAND") << "help set" << QByteArray("Usage: korvelctl set ID");
    QTest::newRow("help alone") << "help" << QByteArray("Usage: korvelctl COMMAND");
    QTest::newRow("links") << "links --help" << QByteArray("Usage: korvelctl links [--interface NAME]...");
    QTest::newRow("help links") << "help links" << QByteArray("Usage: korvelctl links");
}

void TestCtlCommandLine::help_isGeneratedFromTheParser_data()
{
    QTest::addColumn<QString>("line");
    // A fragment that may stand anywhere in the help. Leading line breaks and spaces in it fix
    // where on a line it has to begin.
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("main: the commands") << "--help" << QByteArray("\nCommands:\n  list ");
    QTest::newRow("main: set --from") << "--help" << QByteArray("set --from FILE: many devices");
    QTest::newRow("main: links") << "--help" << QByteArray("\n  links ");
    // Spans the end of one entry and the start of the next, so it also checks that help is listed
    // directly after links.
    QTest::newRow("main: links sends nothing") << "--help" << QByteArray(" sends nothing\n  help ");
    QTest::newRow("links: sends nothing") << "links --help" << QByteArray("interfaces only: sends nothing.");
    QTest::newRow("links: --interface") << "links --help" << QByteArray("  --interface <NAME> ");
    QTest::newRow("main: --version") << "--help" << QByteArray("  -v, --version ");
    QTest::newRow("main: exit status") << "--help" << QByteArray("\nExit status: 0 success;");
    QTest::newRow("list: --wait") << "list --help" << QByteArray("  --wait <SECONDS> ");
    QTest::newRow("list: csv") << "list --help" << QByteArray("csv: RFC 4180");
    QTest::newRow("show: the ID") << "show --help" << QByteArray("Arguments:\n  ID ");
    QTest::newRow("show: json keys") << "show --help" << QByteArray("ipv6_addresses");
    // The seven spaces put this form under the first one, past the width of "Usage: ".
    QTest::newRow("set: usage lines") << "set --help"
                                      << QByteArray("\n       korvelctl set ID --static ADDRESS MASK GATEWAY [--force] "
                                                    "[--wait SECONDS]\n");
    QTest::newRow("set: --from") << "set --help" << QByteArray("  --from <FILE> ");
    QTest::newRow("set: --force") << "set --help" << QByteArray("  --force ");
    QTest::newRow("set: --wait") << "set --help" << QByteArray("  --wait <SECONDS> ");
    QTest::newRow("set: --force says why") << "set --help" << QByteArray("send settings that would cut the device off");
    QTest::newRow("set: exit status") << "set --help" << QByteArray("\nExit status: 0 confirmed");
    QTest::newRow("list: --sort") << "list --help" << QByteArray("  --sort <ORDER> ");
    // The usage of list is wrapped onto a second, indented line, so the fragment has to hold the
    // exact line break and indentation.
    QTest::newRow("list: usage of --interface")
        << "list --help" << QByteArray("\n                      [--sort id|name|address] [--interface NAME]...\n");
    QTest::newRow("list: --interface") << "list --help" << QByteArray("  --interface <NAME> ");
    QTest::newRow("show: --interface") << "show --help" << QByteArray("  --interface <NAME> ");
    QTest::newRow("set: --interface") << "set --help" << QByteArray("  --interface <NAME> ");
    QTest::newRow("set: --from by the header's names") << "set --help" << QByteArray("other columns ignored");
    QTest::newRow("set: --dry-run") << "set --help" << QByteArray("  --dry-run ");
    QTest::newRow("set: --resend") << "set --help" << QByteArray("  --resend ");
    QTest::newRow("set: --format") << "set --help" << QByteArray("  --format <FORMAT> ");
    QTest::newRow("set: usage of the options every form takes")
        << "set --help" << QByteArray("each form also takes [--interface NAME]... [--dry-run] [--resend]\n");
    QTest::newRow("set: unchanged is success") << "set --help" << QByteArray("is unchanged: sent nothing, status 0.");
}

void TestCtlCommandLine::help_isGeneratedFromTheParser()
{
    QFETCH(QString, line);
    QFETCH(QByteArray, text);

    const EarlyExit exit = earlyExit(read(line));
    QCOMPARE(exit.status, int(Success));
    QVERIFY2(exit.standardOutput.contains(text), exit.standardOutput.constData());
    // QCommandLineParser writes this placeholder for the program's name when no application object
    // exists, which is the case in this test program.
    QVERIFY2(!exit.standardOutput.contains("executable_name"), exit.standardOutput.constData());
}

void TestCtlCommandLine::help_isShownForEveryCommand()
{
    QFETCH(QString, line);
    QFETCH(QByteArray, usage);

    const EarlyExit exit = earlyExit(read(line));
    QCOMPARE(exit.status, int(Success));
    // Compared from the very first byte: no blank line, warning or error may come before the
    // usage.
    QVERIFY2(exit.standardOutput.startsWith(usage), exit.standardOutput.constData());
    QVERIFY(exit.standardError.isEmpty());
}

void TestCtlCommandLine::help_statesTheWaitItKeeps_data()
{
    // Each entry is a complete, valid command, so the test can append --help, --wait with a value,
    // or nothing at all.
    QTest::addColumn<QString>("command");

    QTest::newRow("list") << "list";
    QTest::newRow("show") << "show 1A";
    QTest::newRow("suggest") << "suggest 1A";
    QTest::newRow("set") << "set 1A --dhcp";
}

// The longest wait and the default the help and the man page name are the ones the parser keeps.
void TestCtlCommandLine::help_statesTheWaitItKeeps()
{
    QFETCH(QString, command);

    const QString help = helpOf(command + QStringLiteral(" --help"));
    // Both patterns match the same phrase, "up to X (default Y;", and differ in which number they
    // capture, as numberIn reads one group.
    const double longest = numberIn(help, QStringLiteral("up to ([0-9.]+) \\(default [0-9.]+;"));
    const double standard = numberIn(help, QStringLiteral("up to [0-9.]+ \\(default ([0-9.]+);"));
    QVERIFY2(longest > 0 && standard > 0, qPrintable(help));
    // Writes the number as the texts do, without trailing zeros: 3600.0 becomes "3600" and 2.0
    // becomes "2".
    const auto seconds = [](double value) { return QString::number(value); };

    // A refused line becomes -1, so the comparisons below report it as a plain mismatch with the
    // expected milliseconds.
    const auto millisecondsOf = [](const std::optional<std::chrono::milliseconds> &wait) {
        return wait ? wait->count() : -1;
    };
    QCOMPARE(millisecondsOf(waitOf(command + QStringLiteral(" --wait ") + seconds(longest))), qRound64(longest * 1000));
    // One millisecond over the limit has to be refused. The three fixed decimals matter: the
    // default six significant digits would turn 3600.001 back into 3600, which is accepted.
    QVERIFY(!waitOf(command + QStringLiteral(" --wait ") + QString::number(longest + 0.001, 'f', 3)));
    // Without --wait the invocation must hold the default the help names, 2 giving 2000 ms.
    QCOMPARE(millisecondsOf(waitOf(command)), qRound64(standard * 1000));
    // Zero is outside the range, so it brings up the refusal that names the limit. The line break
    // after the number makes sure it is the whole number and not the beginning of a longer one, as
    // 360 is of 3600.
    QVERIFY2(earlyExit(read(command + QStringLiteral(" --wait 0")))
                 .standardError.contains("up to " + seconds(longest).toUtf8() + '\n'),
             "the refusal names another longest wait");

    // The path comes from a macro set by the build, so the test reads the page's source file and
    // not an installed copy chosen by name.
    QFile page(QStringLiteral(KORVELCTL_MANUAL));
    QVERIFY(page.open(QIODevice::ReadOnly));
    // Line breaks in the page become single spaces, so a phrase is found wherever it wraps.
    const QString manual = QString::fromUtf8(page.readAll()).simplified();
    QVERIFY2(manual.contains(QStringLiteral("up to %1, fractions").arg(seconds(longest))), "the man page's longest");
    QVERIFY2(manual.contains(QStringLiteral("Default %1.").arg(seconds(standard))), "the man page's default");
}

// "about" rounds up to a tenth of a second.
void TestCtlCommandLine::help_statesTheProbeBound()
{
    const QString help = helpOf(QStringLiteral("show --help"));
    // The pattern includes the unit and the full stop, so the number has to close its sentence.
    const double about = numberIn(help, QStringLiteral("one bound of about ([0-9.]+) s\\."));
    QVERIFY2(about > 0, qPrintable(help));
    // Together the two checks accept exactly one tenth. For a bound of 2.34 s the text 2.4 passes,
    // as 2.34 is at most 2.4 and more than 2.3; the text 2.3 fails the first check and 2.5 the
    // second.
    QVERIFY(std::chrono::duration<double>(ProgramDeviceTimings.inspection.bound).count() <= about);
    QVERIFY(std::chrono::duration<double>(ProgramDeviceTimings.inspection.bound).count() > about - 0.1);

    QFile page(QStringLiteral(KORVELCTL_MANUAL));
    QVERIFY(page.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(page.readAll())
                .simplified()
                .contains(QStringLiteral("one bound of about %1 seconds").arg(QString::number(about))));
}

// The man page gives the pace set --from keeps on a link, and the pause between a device's copies.
void TestCtlCommandLine::manual_statesTheFleetsPace()
{
    QFile page(QStringLiteral(KORVELCTL_MANUAL));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString manual = QString::fromUtf8(page.readAll()).simplified();
    // The sentence is built from the constants the sender's schedule uses, so changing either one
    // without the man page fails here.
    const QString pace = QStringLiteral("at most %1 commands out of one interface at a time and %2 ms between")
                             .arg(SendBurstPerLink)
                             .arg(SendBurstPause.count());
    QVERIFY2(manual.contains(pace), qPrintable(pace));
    QVERIFY(manual.contains(
        QStringLiteral("three sends at least %1 ms apart").arg(ProgramDeviceTimings.save.sendPause.count())));
}

// Suggest's wait follows the kernel's ARP cycle: the default cycle, the margin and the longest wait the help and
// the man page name are the ones the free-address search keeps.
void TestCtlCommandLine::help_statesSuggestsArpWait()
{
    const QString help = helpOf(QStringLiteral("suggest --help")).simplified();
    // Number and interval are filled in from the search's own defaults; the same string is later
    // looked for in the man page.
    const QString requests = QStringLiteral("%1 requests %2 s apart by default")
                                 .arg(DefaultArpRequests)
                                 .arg(std::chrono::duration<double>(DefaultArpInterval).count());
    // With a divisor of 10 the text says 1/10 longer, so a 3 s cycle waits 3.3 s. The comparison
    // of probeWait below multiplies both sides by the divisor, 3.3 × 10 = 3 × 11, and so needs no
    // fraction.
    const QString wait = QStringLiteral("at most 1/%1 longer and %2 s at the longest")
                             .arg(ProbeWaitMarginDivisor)
                             .arg(std::chrono::duration<double>(LongestProbeWait).count());
    QVERIFY2(help.contains(requests), qPrintable(help));
    QVERIFY2(help.contains(wait), qPrintable(help));
    // The help of set gives the length of the whole cycle instead of its parts: 3 requests 1 s
    // apart would read 3 s.
    const QString setHelp = helpOf(QStringLiteral("set --help"));
    QVERIFY2(setHelp.contains(QStringLiteral("ARP cycle (%1 s by default)")
                                  .arg(std::chrono::duration<double>(DefaultArpRequests * DefaultArpInterval).count())),
             qPrintable(setHelp));
    // The margin the texts name is the one the wait adds.
    QCOMPARE(probeWait(DefaultArpRequests * DefaultArpInterval) * ProbeWaitMarginDivisor,
             DefaultArpRequests * DefaultArpInterval * (ProbeWaitMarginDivisor + 1));

    QFile page(QStringLiteral(KORVELCTL_MANUAL));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString manual = QString::fromUtf8(page.readAll()).simplified();
    // The man page has to use the same wording as the help, since the same two strings are
    // searched for in both.
    QVERIFY2(manual.contains(requests), "the man page's cycle");
    QVERIFY2(manual.contains(wait), "the man page's wait");
}

void TestCtlCommandLine::version_isTheProgramVersion_data()
{
    QTest::addColumn<QString>("line");

    QTest::newRow("--version") << "--version";
    QTest::newRow("-v, as korvel-admin takes it") << "-v";
}

void TestCtlCommandLine::version_isTheProgramVersion()
{
    QFETCH(QString, line);

    const EarlyExit exit = earlyExit(read(line));
    QCOMPARE(exit.status, int(Success));
    // The macro is joined to the literals at compile time, so it has to be a string literal. The
    // whole output is compared, so nothing may follow the version line.
    QCOMPARE(exit.standardOutput, QByteArray("korvelctl " KORVEL_VERSION "\n"));
}

void TestCtlCommandLine::help_breaksLinesBetweenWords_data()
{
    QTest::addColumn<QString>("line");
    // The word is compared with its punctuation, so a comma or semicolon that directly follows it
    // in the help belongs to it.
    QTest::addColumn<QString>("word"); // one that must stay whole

    QTest::newRow("main") << "--help"
                          << "--version";
    // This header row is 78 characters long, so with more than two characters in front of it the
    // line passes 80 columns. It is the case the exception for long words exists for.
    QTest::newRow("list: csv's header row")
        << "list --help"
        << "serial,id,name,dhcp,address,mask,gateway,interface,reachable,twins,mac,vendor;";
    QTest::newRow("show") << "show --help"
                          << "ipv6_local_error,";
    QTest::newRow("suggest") << "suggest --help"
                             << "--interface";
    QTest::newRow("set") << "set --help"
                         << "--from";
    QTest::newRow("links") << "links --help"
                           << "--interface";
}

// Lines end between words, within a terminal's 80 columns, unless one word is longer than its column.
void TestCtlCommandLine::help_breaksLinesBetweenWords()
{
    QFETCH(QString, line);
    QFETCH(QString, word);

    const QString help = QString::fromUtf8(earlyExit(read(line)).standardOutput);
    const QStringList lines = help.split(u'\n');
    // A word broken in the middle would be spread over two lines and match no complete part of
    // either, so finding it whole proves it was not split.
    QVERIFY2(std::any_of(lines.cbegin(), lines.cend(),
                         [&](const QString &text) { return text.split(u' ', Qt::SkipEmptyParts).contains(word); }),
             qPrintable(help));
    for (const QString &text : lines) {
        // A line over 80 columns is accepted if it had no place to break: one word alone, or an
        // entry's name after two spaces followed by one long word. With three words, the last
        // could have gone onto the next line.
        if (text.size() > 80) {
            const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
            QVERIFY2(words.size() == 1
                         || (words.size() == 2 && text.startsWith(QStringLiteral("  ") + words[0] + u' ')),
                     qPrintable(text));
        }
    }
}

void TestCtlCommandLine::refusedArguments_exitWithStatus2_data()
{
    QTest::addColumn<QString>("line");
    // A fragment of the message; the test looks for it anywhere after the program's name.
    QTest::addColumn<QByteArray>("reason");

    // An empty line reaches the parser as an empty list, not as one empty argument.
    QTest::newRow("no command") << "" << QByteArray("a command is needed");
    QTest::newRow("unknown command") << "scan" << QByteArray("unknown command 'scan'");
    QTest::newRow("help for an unknown command") << "help scan" << QByteArray("unknown command 'scan'");
    // Options belong after the command. The same --wait 5 is accepted in "list --wait 5".
    QTest::newRow("unknown option before the command") << "--wait 5 list" << QByteArray("Unknown option '--wait'");
    QTest::newRow("stray after --version") << "--version 2" << QByteArray("unexpected argument '2'");
    QTest::newRow("command after --version") << "--version list" << QByteArray("unexpected argument 'list'");
    QTest::newRow("list: unknown option") << "list --all" << QByteArray("Unknown option '--all'");
    QTest::newRow("list: unknown short option") << "list -x" << QByteArray("Unknown option '-x'");
    QTest::newRow("list: --version is not its option") << "list --version" << QByteArray("Unknown option '--version'");
    // The escape character must come out as the four visible characters \x1b. Printed raw, this
    // sequence would clear the user's terminal.
    QTest::newRow("list: unknown option escaped")
        << QString::fromUtf8("list --\x1b[2J") << QByteArray("Unknown option '--\\x1b[2J'");
    QTest::newRow("list: stray argument") << "list 00A1B2" << QByteArray("unexpected argument '00A1B2'");
    QTest::newRow("links: stray argument") << "links eth0" << QByteArray("unexpected argument 'eth0'");
    QTest::newRow("links: unknown option") << "links --wait 1" << QByteArray("Unknown option '--wait'");
    QTest::newRow("links: interface empty") << "links --interface=" << QByteArray("--interface needs the name");
    QTest::newRow("list: unknown format") << "list --format xml" << QByteArray("--format takes table, json or csv");
    QTest::newRow("list: format missing") << "list --format" << QByteArray("Missing value after '--format'");
    // A missing value and an empty one are different errors: here nothing follows the option,
    // while --wait= in the next row passes an empty string that fails the range check.
    QTest::newRow("list: wait missing") << "list --wait" << QByteArray("Missing value after '--wait'");
    QTest::newRow("list: wait empty") << "list --wait=" << QByteArray("--wait takes");
    QTest::newRow("list: wait zero") << "list --wait 0" << QByteArray("--wait takes");
    QTest::newRow("list: wait negative") << "list --wait -1" << QByteArray("--wait takes");
    // The longest wait accepted is 3600, so this is the next whole second.
    QTest::newRow("list: wait too long") << "list --wait 3601" << QByteArray("--wait takes");
    QTest::newRow("list: wait not a number") << "list --wait 2s" << QByteArray("--wait takes");
    // A tenth of a millisecond is finer than the milliseconds a wait is kept in, so it is refused
    // instead of being rounded to zero.
    QTest::newRow("list: wait with too many decimals") << "list --wait 0.0001" << QByteArray("--wait takes");
    QTest::newRow("show: no ID") << "show" << QByteArray("show needs the ID");
    QTest::newRow("show: only options") << "show --wait 5" << QByteArray("show needs the ID");
    QTest::newRow("show: two IDs") << "show 1 2" << QByteArray("unexpected argument '2'");
    QTest::newRow("show: wait not a number") << "show 1 --wait x" << QByteArray("--wait takes");
    QTest::newRow("show: unknown option") << "show 1 --static" << QByteArray("Unknown option '--static'");
    // The ID is put in quotes in the message, so that it shows exactly which argument was taken as
    // the ID.
    QTest::newRow("show: ID not hexadecimal") << "show 12G4" << QByteArray("the ID \"12G4\" is not a device ID");
    // One digit over the limit of 8 significant digits.
    QTest::newRow("show: ID of nine digits") << "show 123456789" << QByteArray("is not a device ID");
    // The formats differ by command: csv is valid for list, text for show and table for list and
    // set.
    QTest::newRow("show: format csv") << "show 1 --format csv" << QByteArray("--format takes text or json");
    QTest::newRow("set: nothing") << "set" << QByteArray("set needs an ID");
    QTest::newRow("set: wait zero") << "set 1A --dhcp --wait 0" << QByteArray("--wait takes");
    QTest::newRow("set --from: wait not a number") << "set --from x.csv --wait x" << QByteArray("--wait takes");
    QTest::newRow("set: no mode") << "set 00A1B2" << QByteArray("needs --dhcp or --static");
    QTest::newRow("set: no ID") << "set --dhcp" << QByteArray("set needs the ID of a device");
    // Both the ID and the three values are missing; the ID is reported first.
    QTest::newRow("set: static without ID") << "set --static" << QByteArray("set needs the ID of a device");
    QTest::newRow("set: values without a mode")
        << "set 1A 10.0.0.2 255.0.0.0 10.0.0.1" << QByteArray("needs --dhcp or --static");
    QTest::newRow("set: force alone") << "set 1A --force" << QByteArray("needs --dhcp or --static");
    // With = the value is attached to an option that takes none, while in the next row it is a
    // separate argument and is refused as a stray one.
    QTest::newRow("set: dhcp takes no value") << "set 1A --dhcp=1" << QByteArray("Unexpected value after '--dhcp'");
    QTest::newRow("set: dhcp with a value") << "set 1A --dhcp 10.0.0.2" << QByteArray("unexpected argument '10.0.0.2'");
    QTest::newRow("set: unknown option") << "set 1A --dhcp --yes" << QByteArray("Unknown option '--yes'");
    // The semicolon does not separate anything here: the whole argument is taken as the ID and
    // refused.
    QTest::newRow("set: ID with a token") << "set 1A;5 --dhcp" << QByteArray("the ID \"1A;5\" is not a device ID");
    QTest::newRow("set: static needs three")
        << "set 1A --static 10.0.0.2 255.0.0.0" << QByteArray("--static needs three");
    QTest::newRow("set: static with no values") << "set 1A --static" << QByteArray("--static needs three");
    QTest::newRow("set: address refused") << "set 1A --static 10.0.0 255.0.0.0 10.0.0.1"
                                          << QByteArray("the address \"10.0.0\" is not a valid IPv4 address");
    // The ones in a mask must be contiguous from the left. Here a single one follows a run of
    // zeros, and in the next row a whole zero byte lies between two of ones.
    QTest::newRow("set: mask refused") << "set 1A --static 10.0.0.2 255.255.255.1 10.0.0.1"
                                       << QByteArray("the mask \"255.255.255.1\" is not a valid subnet mask");
    QTest::newRow("set: mask shape refused") << "set 1A --static 10.0.0.2 255.0.255.0 10.0.0.1"
                                             << QByteArray("the mask \"255.0.255.0\" is not a valid subnet mask");
    QTest::newRow("set: gateway refused") << "set 1A --static 10.0.0.2 255.0.0.0 10.0.0.256"
                                          << QByteArray("the gateway \"10.0.0.256\" is not a valid IPv4 address");
    // read() keeps the quotes as part of the value, and the message adds its own pair around them,
    // hence the doubled quotes.
    QTest::newRow("set: quote refused") << "set 1A --static 10.0.0.2 255.0.0.0 \"10.0.0.1\""
                                        << QByteArray("the gateway \"\"10.0.0.1\"\" is not");
    // The refusal lists all four ways to say what to set, not just the two that collided.
    QTest::newRow("set: both modes") << "set 1A --dhcp --static 10.0.0.2 255.0.0.0 10.0.0.1"
                                     << QByteArray("choose one of --dhcp, --static, --into-reach and --from");
    QTest::newRow("set: from and a mode") << "set --from a.csv --dhcp" << QByteArray("choose one of --dhcp");
    QTest::newRow("set: trailing value") << "set 1A --static 10.0.0.2 255.0.0.0 10.0.0.1 x"
                                         << QByteArray("unexpected argument 'x'");
    QTest::newRow("set: from without file") << "set --from" << QByteArray("Missing value after '--from'");
    QTest::newRow("set: from an empty name") << "set --from=" << QByteArray("--from needs the name");
    // With --from the IDs come from the file, so one on the line has no meaning and is refused.
    QTest::newRow("set: from with an ID")
        << "set 1A --from a.csv" << QByteArray("unexpected argument '1A' with --from");
    QTest::newRow("set: force alone") << "set --force" << QByteArray("set needs an ID");
    // The expected text includes the program's name, so the explanation has to be the first thing
    // printed.
    QTest::newRow("set: a loopback address") << "set 1A --static 127.0.0.1 255.0.0.0 127.0.0.2"
                                             << QByteArray("korvelctl: The address 127.0.0.1 is a loopback address");
    // The address is typed with 000 and reported with 0, which shows that the check for the
    // broadcast address works on the normalised value.
    QTest::newRow("set: the subnet's broadcast address, once normalised")
        << "set 1A --static 10.77.000.255 255.255.255.0 10.77.0.1"
        << QByteArray("The address 10.77.0.255 is the broadcast address of the subnet 10.77.0.0/24");
    // The address would cut the device off and --force would allow that, but the incomplete
    // gateway is invalid and is reported instead. Forcing does not cover invalid values.
    QTest::newRow("set: a cut-off value refused before the cut-off")
        << "set 1A --static 127.0.0.1 255.0.0.0 127.0.0 --force" << QByteArray("the gateway \"127.0.0\" is not");
    QTest::newRow("list: unknown order") << "list --sort size" << QByteArray("--sort takes id, name or address");
    // The names of the orders are matched with their case: id is accepted, ID is not.
    QTest::newRow("list: order in capitals") << "list --sort ID" << QByteArray("--sort takes id, name or address");
    QTest::newRow("list: order missing") << "list --sort" << QByteArray("Missing value after '--sort'");
    QTest::newRow("show: no --sort") << "show 1F --sort id" << QByteArray("Unknown option '--sort'");
    QTest::newRow("set: no --sort") << "set 1F --dhcp --sort id" << QByteArray("Unknown option '--sort'");
    QTest::newRow("list: interface missing") << "list --interface" << QByteArray("Missing value after '--interface'");
    QTest::newRow("list: interface empty") << "list --interface=" << QByteArray("--interface needs the name");
    // One good name does not make up for an empty one; each --interface has to hold a name.
    QTest::newRow("list: one interface of two empty")
        << "list --interface eth0 --interface=" << QByteArray("--interface needs the name");
    QTest::newRow("show: interface empty") << "show 1F --interface=" << QByteArray("--interface needs the name");
    QTest::newRow("set: interface empty") << "set 1F --dhcp --interface=" << QByteArray("--interface needs the name");
    QTest::newRow("set: interface missing")
        << "set 1F --dhcp --interface" << QByteArray("Missing value after '--interface'");
    QTest::newRow("--interface before the command")
        << "--interface eth0 list" << QByteArray("Unknown option '--interface'");
    // Options are named as they were typed, dashes and all.
    QTest::newRow("an option with one dash") << "list -interface eth0" << QByteArray("Unknown option '-interface'.");
    QTest::newRow("a misspelt option with a value")
        << "list --interfac=eth0" << QByteArray("Unknown option '--interfac'.");
    // Unknown options are collected into one message in the order typed, and --sort=id is named
    // without its value.
    QTest::newRow("two unknown options") << "show 1F --all --sort=id" << QByteArray("Unknown options: --all, --sort.");
    QTest::newRow("an unknown option before the command, with one dash")
        << "-verbose list" << QByteArray("Unknown option '-verbose'.");
    QTest::newRow("suggest: interface empty") << "suggest 1F --interface=" << QByteArray("--interface needs the name");
    // The complete message is compared, with its second line: the way to send anyway is offered
    // for settings that are valid but cut the device off.
    QTest::newRow("set: a /32 mask") << "set 1A --static 10.77.0.5 255.255.255.255 10.77.0.5"
                                     << QByteArray("korvelctl: The subnet mask 255.255.255.255 leaves the device alone "
                                                   "in its subnet 10.77.0.5/32, so the device would drop off the "
                                                   "network.\nNothing was sent; --force sends these settings anyway.");
    QTest::newRow("set: a /31 whose gateway is not the pair's other address")
        << "set 1A --static 10.77.0.4 255.255.255.254 0.0.0.0"
        << QByteArray("The subnet mask 255.255.255.254 leaves the device one other address in its subnet "
                      "10.77.0.4/31, and the gateway is not that address");
    QTest::newRow("set: from an empty name, which - is not")
        << "set --from=" << QByteArray("--from needs the name of a CSV or JSON file, or - for standard input");
    // The expected text stops before the system's own reason, whose wording is not the program's.
    QTest::newRow("set: from missing file")
        << "set --from /nonexistent/korvel.csv" << QByteArray("korvelctl: /nonexistent/korvel.csv: cannot be read: ");
}

void TestCtlCommandLine::refusedArguments_exitWithStatus2()
{
    QFETCH(QString, line);
    QFETCH(QByteArray, reason);

    const EarlyExit exit = earlyExit(read(line));
    QCOMPARE(exit.status, int(InvalidArguments));
    // Refusals go to standard error alone, so a script that reads the output gets no error text
    // mixed into its data.
    QVERIFY(exit.standardOutput.isEmpty());
    QVERIFY2(exit.standardError.startsWith("korvelctl: "), exit.standardError.constData());
    QVERIFY2(exit.standardError.contains(reason), exit.standardError.constData());
}

void TestCtlCommandLine::list_readsItsOptions_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<ListFormat>("format");

    // The wait of 2 s without --wait appears here as 2000 ms.
    QTest::newRow("defaults") << "list" << 2000 << ListFormat::Table;
    QTest::newRow("wait") << "list --wait 5" << 5000 << ListFormat::Table;
    // Fractions of a second are kept to the millisecond: 0.25 s is 250 ms.
    QTest::newRow("wait fraction") << "list --wait 0.25" << 250 << ListFormat::Table;
    QTest::newRow("wait longest") << "list --wait 3600" << 3600000 << ListFormat::Table;
    QTest::newRow("json") << "list --format json" << 2000 << ListFormat::Json;
    QTest::newRow("csv with =") << "list --format=csv --wait=1" << 1000 << ListFormat::Csv;
    // A repeated option is not an error: the later value replaces the earlier one. Only
    // --interface collects its values.
    QTest::newRow("last one counts") << "list --format csv --format table" << 2000 << ListFormat::Table;
}

void TestCtlCommandLine::list_readsItsOptions()
{
    QFETCH(QString, line);
    QFETCH(int, waitMs);
    QFETCH(ListFormat, format);

    const auto list = invocation<ListInvocation>(read(line));
    QCOMPARE(list.wait, std::chrono::milliseconds(waitMs));
    QCOMPARE(list.format, format);
}

void TestCtlCommandLine::listSort_isRead_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<ListOrder>("order");

    // Arrival is the order without --sort. It has no name on the command line, where --sort takes
    // id, name or address.
    QTest::newRow("arrival by default") << "list --format csv" << ListOrder::Arrival;
    QTest::newRow("id") << "list --sort id" << ListOrder::Id;
    QTest::newRow("name, with =") << "list --sort=name --wait 1" << ListOrder::Name;
    QTest::newRow("address") << "list --format json --sort address" << ListOrder::Address;
    QTest::newRow("last one counts") << "list --sort id --sort name" << ListOrder::Name;
}

void TestCtlCommandLine::listSort_isRead()
{
    QFETCH(QString, line);
    QFETCH(ListOrder, order);

    QCOMPARE(invocation<ListInvocation>(read(line)).order, order);
}

void TestCtlCommandLine::interfaces_areReadForEveryCommand_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("interfaces");

    QTest::newRow("list, none") << "list" << QStringList();
    QTest::newRow("list, one") << "list --interface eth0" << QStringList{"eth0"};
    // The order typed is kept and not sorted, and both ways of writing the value count.
    QTest::newRow("list, two in the order given")
        << "list --interface wlan0 --wait 1 --interface=eth0" << QStringList{"wlan0", "eth0"};
    QTest::newRow("show, none") << "show 1F" << QStringList();
    QTest::newRow("show, before the ID") << "show --interface br0 1F" << QStringList{"br0"};
    QTest::newRow("set --dhcp") << "set 1F --dhcp --interface eth1" << QStringList{"eth1"};
    // The option and its name are taken out before the three values of --static are counted, so
    // they may stand between them.
    QTest::newRow("set --static, between the values")
        << "set 1F --static 10.0.0.2 --interface eth1 255.0.0.0 10.0.0.1" << QStringList{"eth1"};
    QTest::newRow("set, none") << "set 1F --dhcp" << QStringList();
    QTest::newRow("suggest, none") << "suggest 1F" << QStringList();
    QTest::newRow("suggest, before the ID, two")
        << "suggest --interface br0 1F --interface=eth1" << QStringList{"br0", "eth1"};
    QTest::newRow("links, none") << "links" << QStringList();
    QTest::newRow("links, two") << "links --interface eth0 --interface=wlan0" << QStringList{"eth0", "wlan0"};
}

void TestCtlCommandLine::interfaces_areReadForEveryCommand()
{
    QFETCH(QString, line);
    QFETCH(QStringList, interfaces);

    // Held in a variable because invoked points into it; the result has to live as long as the
    // pointer is used.
    const auto result = read(line);
    const Invocation *invoked = std::get_if<Invocation>(&result);
    QVERIFY2(invoked, earlyExit(result).standardError.constData());
    // The lambda is compiled for every command in the variant, so a new command without an
    // interfaces member, or with one of another type, fails to compile here.
    QCOMPARE(std::visit([](const auto &command) { return command.interfaces; }, *invoked), interfaces);
    // Makes sure the ID is still the ID and not the interface's name, which can stand before or
    // after it.
    if (const SetInvocation *set = std::get_if<SetInvocation>(invoked))
        QCOMPARE(set->changes.first().id, QByteArray("1F"));
}

void TestCtlCommandLine::show_readsTheIdAndOptions_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<ShowFormat>("format");

    // The ID keeps the case it was typed in.
    QTest::newRow("defaults") << "show 00a1B2" << QByteArray("00a1B2") << 2000 << ShowFormat::Text;
    QTest::newRow("options around the ID")
        << "show --format json 1F --wait 0.5" << QByteArray("1F") << 500 << ShowFormat::Json;
    QTest::newRow("with =") << "show 1F --format=text --wait=3" << QByteArray("1F") << 3000 << ShowFormat::Text;
    // What follows -- is read as an argument and not as an option, so the ID is still found there.
    QTest::newRow("after --") << "show --wait 1 -- 1F" << QByteArray("1F") << 1000 << ShowFormat::Text;
}

void TestCtlCommandLine::show_readsTheIdAndOptions()
{
    QFETCH(QString, line);
    QFETCH(QByteArray, id);
    QFETCH(int, waitMs);
    QFETCH(ShowFormat, format);

    const auto show = invocation<ShowInvocation>(read(line));
    QCOMPARE(show.id, id);
    QCOMPARE(show.wait, std::chrono::milliseconds(waitMs));
    QCOMPARE(show.format, format);
}

void TestCtlCommandLine::set_readsItsModeAndForce_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("dhcp");
    // Empty for DHCP, where no address is set; otherwise the address as it is kept after reading.
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<bool>("force");
    QTest::addColumn<int>("waitMs");

    QTest::newRow("dhcp") << "set 1F --dhcp" << true << QByteArray() << false << 2000;
    QTest::newRow("dhcp before the ID") << "set --dhcp 1F" << true << QByteArray() << false << 2000;
    QTest::newRow("dhcp, forced") << "set 1F --dhcp --force" << true << QByteArray() << true << 2000;
    QTest::newRow("dhcp, waiting 0.5 s") << "set 1F --dhcp --wait 0.5" << true << QByteArray() << false << 500;
    QTest::newRow("static") << "set 1F --static 10.0.0.2 255.0.0.0 10.0.0.1" << false << QByteArray("10.0.0.2") << false
                            << 2000;
    QTest::newRow("static, forced first")
        << "set --force 1F --static 10.0.0.2 255.0.0.0 10.0.0.1" << false << QByteArray("10.0.0.2") << true << 2000;
    // The flag does not count as one of the three values, although it stands among them.
    QTest::newRow("static, forced between the values")
        << "set 1F --static 10.0.0.2 --force 255.0.0.0 10.0.0.1" << false << QByteArray("10.0.0.2") << true << 2000;
    QTest::newRow("static, waiting first")
        << "set --wait=7 1F --static 10.0.0.2 255.0.0.0 10.0.0.1" << false << QByteArray("10.0.0.2") << false << 7000;
}

void TestCtlCommandLine::set_readsItsModeAndForce()
{
    QFETCH(QString, line);
    QFETCH(bool, dhcp);
    QFETCH(QByteArray, address);
    QFETCH(bool, force);
    QFETCH(int, waitMs);

    const auto set = invocation<SetInvocation>(read(line));
    // A change typed on the line is marked as not coming from a file, and it is exactly one
    // change.
    QVERIFY(!set.fromFile);
    QCOMPARE(set.force, force);
    QCOMPARE(set.wait, std::chrono::milliseconds(waitMs));
    QCOMPARE(set.changes.size(), 1);
    QCOMPARE(set.changes.first().id, QByteArray("1F"));
    QCOMPARE(set.changes.first().settings.dhcp, dhcp);
    QCOMPARE(set.changes.first().settings.address.text, address);
}

void TestCtlCommandLine::setStatic_isValidatedAndNormalisedAsTheEditorDoes()
{
    // Given as a list because the mask begins with a space, which read() would remove before the
    // parser saw it.
    const auto set = invocation<SetInvocation>(readCommandLine(
        {QStringLiteral("set"), QStringLiteral("00a1b2"), QStringLiteral("--static"), QStringLiteral("192.168.001.010"),
         QStringLiteral(" 255.255.255.0"), QStringLiteral("+192.168.0x1.1")}));
    QVERIFY(!set.fromFile);
    QCOMPARE(set.changes.size(), 1);
    const SettingsChange &change = set.changes.first();
    QCOMPARE(change.id, QByteArray("00a1b2"));
    QCOMPARE(change.settings.dhcp, false);
    // Leading zeros are dropped and the number stays decimal: 010 becomes 10, where an octal
    // reading would give 8.
    QCOMPARE(change.settings.address.text, QByteArray("192.168.1.10"));
    QCOMPARE(change.settings.subnetMask.text, QByteArray("255.255.255.0"));
    // A leading plus sign is dropped and 0x1 is read as hexadecimal, giving 1. What is kept is the
    // plain dotted form.
    QCOMPARE(change.settings.gateway.text, QByteArray("192.168.1.1"));
}

void TestCtlCommandLine::setDhcp_carriesOnlyTheId()
{
    const auto set = invocation<SetInvocation>(read(QStringLiteral("set 1F --dhcp")));
    QCOMPARE(set.changes.size(), 1);
    QCOMPARE(set.changes.first().id, QByteArray("1F"));
    QVERIFY(set.changes.first().settings.dhcp);
    // DHCP leaves the address empty, so no static value travels with the change.
    QVERIFY(set.changes.first().settings.address.text.isEmpty());
}

void TestCtlCommandLine::setFrom_readsEveryRowBeforeAnythingIsSent()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    // Three lines give two changes: the header is recognised and not taken as a device. The lines
    // end in CR LF, which must not end up in the last field, and the DHCP row leaves its three
    // values empty.
    file.write("ID,DHCP,address,mask,gateway\r\n00A1B2,0,10.77.0.20,255.255.255.0,10.77.0.1\r\n1F,1,,,\r\n");
    // Closing writes the buffered rows out, so that reading by file name finds them. The file
    // itself stays until the object is destroyed.
    file.close();

    const auto set = invocation<SetInvocation>(
        readCommandLine({QStringLiteral("set"), QStringLiteral("--from"), file.fileName()}));
    QVERIFY(set.fromFile);
    QVERIFY(!set.force);
    QCOMPARE(set.changes.size(), 2);
    QCOMPARE(set.changes[0].id, QByteArray("00A1B2"));
    QCOMPARE(set.changes[0].settings.address.text, QByteArray("10.77.0.20"));
    QCOMPARE(set.changes[1].id, QByteArray("1F"));
    QVERIFY(set.changes[1].settings.dhcp);

    QVERIFY(set.interfaces.isEmpty());

    // Reads the same file a second time, with options before and after --from; neither changes the
    // rows that come out.
    const auto forced = invocation<SetInvocation>(
        readCommandLine({QStringLiteral("set"), QStringLiteral("--force"), QStringLiteral("--from"), file.fileName(),
                         QStringLiteral("--interface"), QStringLiteral("br0")}));
    QVERIFY(forced.force);
    QCOMPARE(forced.changes.size(), 2);
    QCOMPARE(forced.interfaces, QStringList{QStringLiteral("br0")});
}

void TestCtlCommandLine::setFrom_namesEveryRefusedRow_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QByteArray>("thirdRow"); // how the refusal of the file's third row ends

    // The first row is good and the second has an invalid mask, so every case has one refusal
    // before the third row is reached.
    const QByteArray firstRows =
        "00A1B2,0,10.77.0.20,255.255.255.0,10.77.0.1\n1F,0,10.77.0.21,255.255.255.1,10.77.0.1\n";
    // The ID comes from a file, and its escape character is made visible in the message just as on
    // the command line.
    QTest::newRow("an ID that is none")
        << firstRows + "\x1b[2J,1,,,\n"
        << QByteArray(": line 3: the ID \"\\x1b[2J\" is not a device ID (a hexadecimal number of at most 8 "
                      "significant digits)");
    // Settings that would cut the device off are named with the invalid ones.
    QTest::newRow("a /32 mask") << firstRows + "2E,0,10.77.0.22,255.255.255.255,0.0.0.0\n"
                                << QByteArray(": line 3: The subnet mask 255.255.255.255 leaves the device alone in "
                                              "its subnet 10.77.0.22/32, so the device would drop off the network.");
    // A valid address and mask, but multicast. Such a row is listed next to invalid ones, although
    // --force would let it through.
    QTest::newRow("settings that cut the device off")
        << firstRows + "2E,0,224.0.0.1,255.255.255.0,0.0.0.0\n"
        << QByteArray(": line 3: The address 224.0.0.1 is a multicast address, so the device would drop off the "
                      "network.");
}

void TestCtlCommandLine::setFrom_namesEveryRefusedRow()
{
    QFETCH(QByteArray, contents);
    QFETCH(QByteArray, thirdRow);

    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(contents);
    file.close();

    const EarlyExit exit = earlyExit(
        readCommandLine({QStringLiteral("set"), QStringLiteral("--from"), file.fileName()}));
    QCOMPARE(exit.status, int(InvalidArguments));
    const QList<QByteArray> lines = exit.standardError.split('\n');
    // Two refusals, the closing sentence and the empty part after the last line break make 4. The
    // good first row gets no line of its own.
    QCOMPARE(lines.size(), 4);
    // There is no header, so the file's second line is its second row. Rows are numbered by their
    // line in the file, counted from 1.
    QVERIFY2(lines[0].contains(": line 2: the mask \"255.255.255.1\" is not a valid subnet mask"),
             lines[0].constData());
    // Only the end is compared, because the line begins with the temporary file's name.
    QVERIFY2(lines[1].endsWith(thirdRow), lines[1].constData());
    QCOMPARE(lines[2], QByteArray("Nothing was sent."));
}

void TestCtlCommandLine::setForce_keepsSettingsThatCutTheDeviceOff_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("force");

    // The sound case uses another address than the forced ones, so the test can tell from the
    // address alone which settings were read.
    QTest::newRow("sound, not forced") << "set 1A --static 10.77.0.5 255.255.255.0 10.77.0.1" << false;
    QTest::newRow("forced last") << "set 1A --static 10.77.0.255 255.255.255.0 10.77.0.1 --force" << true;
    QTest::newRow("forced between") << "set 1A --force --static 10.77.0.255 255.255.255.0 10.77.0.1" << true;
    QTest::newRow("forced first") << "set --force 1A --static 10.77.0.255 255.255.255.0 10.77.0.1" << true;
    QTest::newRow("a /32 mask, forced") << "set 1A --static 10.77.0.255 255.255.255.255 0.0.0.0 --force" << true;
}

void TestCtlCommandLine::setForce_keepsSettingsThatCutTheDeviceOff()
{
    QFETCH(QString, line);
    QFETCH(bool, force);

    const auto set = invocation<SetInvocation>(read(line));
    QCOMPARE(set.force, force);
    QCOMPARE(set.changes.size(), 1);
    QCOMPARE(set.changes.first().id, QByteArray("1A"));
    // Forcing keeps the settings as typed: the address that cuts the device off is not corrected.
    QCOMPARE(set.changes.first().settings.address.text, force ? QByteArray("10.77.0.255") : QByteArray("10.77.0.5"));
}

// --force sends settings that cut a device off, never invalid ones.
void TestCtlCommandLine::setFromForced_refusesOnlyTheInvalidRows()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write("00A1B2,0,10.77.0.20,255.255.255.0,10.77.0.1\n1F,0,10.77.0.21,255.255.255.1,10.77.0.1\n"
               "2E,0,224.0.0.1,255.255.255.0,0.0.0.0\n");
    file.close();

    const auto forced = earlyExit(
        readCommandLine({QStringLiteral("set"), QStringLiteral("--from"), file.fileName(), QStringLiteral("--force")}));
    // One invalid row is enough to refuse the whole file, though the other two could be sent.
    QCOMPARE(forced.status, int(InvalidArguments));
    QVERIFY2(forced.standardError.contains(": line 2: the mask"), forced.standardError.constData());
    // With --force the third row is no longer a reason for refusal, so it must not be named.
    QVERIFY2(!forced.standardError.contains("line 3"), forced.standardError.constData());
}

void TestCtlCommandLine::set_readsDryRunResendAndFormatInEveryForm_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<bool>("dryRun");
    QTest::addColumn<bool>("resend");
    QTest::addColumn<bool>("json");
    // When this is set the three flags before it are not looked at, as there is no invocation to
    // compare them with.
    QTest::addColumn<QByteArray>("refusal"); // empty: read

    // The empty options leave a space at the end of the line, which read() drops.
    QTest::newRow("none") << "" << false << false << false << QByteArray();
    QTest::newRow("--dry-run") << "--dry-run" << true << false << false << QByteArray();
    QTest::newRow("--resend") << "--resend" << false << true << false << QByteArray();
    QTest::newRow("--format json") << "--format json" << false << false << true << QByteArray();
    QTest::newRow("--format=table") << "--format=table" << false << false << false << QByteArray();
    QTest::newRow("all three") << "--format json --resend --dry-run" << true << true << true << QByteArray();
    QTest::newRow("--format csv") << "--format csv" << false << false << false
                                  << QByteArray("korvelctl: --format takes table or json\n");
}

void TestCtlCommandLine::set_readsDryRunResendAndFormatInEveryForm()
{
    QFETCH(QString, options);
    QFETCH(bool, dryRun);
    QFETCH(bool, resend);
    QFETCH(bool, json);
    QFETCH(QByteArray, refusal);

    QTemporaryFile file;
    QVERIFY(file.open());
    // A single DHCP row without a header, enough to make the --from form valid.
    file.write("1F,1,,,\n");
    file.close();
    // The four ways to say what to set. The last one, --into-reach, is read into a
    // SuggestInvocation and the others into a SetInvocation, so the options have to be fetched
    // from either type.
    const QStringList forms{QStringLiteral("set 1F --dhcp"),
                            QStringLiteral("set 1F --static 10.0.0.2 255.0.0.0 10.0.0.1"),
                            QStringLiteral("set --from ") + file.fileName(), QStringLiteral("set 1F --into-reach")};
    for (const QString &form : forms) {
        const auto result = read(form + u' ' + options);
        if (!refusal.isEmpty()) {
            const EarlyExit exit = earlyExit(result);
            QCOMPARE(exit.status, int(InvalidArguments));
            QVERIFY2(exit.standardError.startsWith(refusal), exit.standardError.constData());
            // A refused line holds no options, so the next form is tried directly. The refusal has
            // to be the same in all four.
            continue;
        }
        const Invocation *invoked = std::get_if<Invocation>(&result);
        QVERIFY2(invoked, earlyExit(result).standardError.constData());
        // From here to the end of the loop body the name read means these options and hides the
        // helper function, which was called above. std::get throws if the line was read as some
        // third command.
        const SetOptions read = std::holds_alternative<SuggestInvocation>(*invoked)
                                    ? std::get<SuggestInvocation>(*invoked).options
                                    : std::get<SetInvocation>(*invoked).options;
        QCOMPARE(read.dryRun, dryRun);
        QCOMPARE(read.resend, resend);
        // The format is reduced to JSON or not, so the default and an explicit table both count as
        // false.
        QCOMPARE(read.format == SetFormat::Json, json);
    }
}

void TestCtlCommandLine::setFrom_readsTheFileByItsContents_data()
{
    // The name is varied against the contents: JSON in a .csv file and CSV in a .json file have to
    // be read as what they hold.
    QTest::addColumn<QString>("name"); // empty: standard input, as -
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QList<int>>("lines");

    const QByteArray json = "[\n{\"id\": \"00A1B2\", \"dhcp\": false, \"address\": \"10.77.0.20\", \"mask\": "
                            "\"255.255.255.0\", \"gateway\": \"10.77.0.1\"},\n{\"id\": \"1F\", \"dhcp\": true, "
                            "\"address\": \"\", \"mask\": \"\", \"gateway\": \"\"}\n]\n";
    const QByteArray csv = "ID,DHCP,address,mask,gateway\n00A1B2,0,10.77.0.20,255.255.255.0,10.77.0.1\n1F,1,,,\n";
    QTest::newRow("JSON in a .json file") << "devices.json" << json << QList<int>{2, 3};
    QTest::newRow("JSON in a .csv file") << "devices.csv" << json << QList<int>{2, 3};
    QTest::newRow("CSV in a .json file") << "devices.json" << csv << QList<int>{2, 3};
    QTest::newRow("JSON on standard input") << "" << json << QList<int>{2, 3};
    QTest::newRow("CSV on standard input") << "" << csv << QList<int>{2, 3};
}

void TestCtlCommandLine::setFrom_readsTheFileByItsContents()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QFETCH(QList<int>, lines);

    const QTemporaryDir folder;
    int ends[2];
    // The pipe stands in for standard input. It is made for the rows with a file too, where it
    // stays empty and its read end is passed along all the same.
    QVERIFY(::pipe2(ends, O_CLOEXEC) == 0);
    QString path = QStringLiteral("-");
    if (name.isEmpty()) {
        // Nobody reads yet, so the contents have to fit into the pipe's buffer or this write would
        // block. They are a few hundred bytes.
        QCOMPARE(::write(ends[1], contents.constData(), std::size_t(contents.size())), ssize_t(contents.size()));
    } else {
        path = folder.filePath(name);
        // The file object ends with this block, which closes it and writes its buffer out before
        // the command line is read.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    ::close(ends[1]);

    // The pipe's write end is closed by now, so a reader finds the end of the data instead of
    // waiting for more. The second argument holds the descriptor to use as standard input and the
    // time a file has to end in.
    const auto set = invocation<SetInvocation>(
        readCommandLine({QStringLiteral("set"), QStringLiteral("--from"), path}, {ends[0], 5s}));
    ::close(ends[0]);
    QVERIFY(set.fromFile);
    // Standard input is named in words and not as the dash that was typed; a file keeps the path
    // it was given by.
    QCOMPARE(set.fileName, name.isEmpty() ? QStringLiteral("standard input") : path);
    // One entry for each change, holding the line it began on.
    QCOMPARE(set.fileLines, lines);
    QCOMPARE(set.changes.size(), 2);
    QCOMPARE(set.changes[0].id, QByteArray("00A1B2"));
    QCOMPARE(set.changes[0].settings.address.text, QByteArray("10.77.0.20"));
    QCOMPARE(set.changes[1].id, QByteArray("1F"));
    QVERIFY(set.changes[1].settings.dhcp);
}

void TestCtlCommandLine::setFrom_aFileThatDoesNotEnd_isRefusedNamingIt_data()
{
    QTest::addColumn<bool>("standardInput"); // else a FIFO

    QTest::newRow("a FIFO whose writer stays open") << false;
    QTest::newRow("standard input whose writer stays open") << true;
}

// The run ends, with the refusal; nothing here asserts how long it took.
void TestCtlCommandLine::setFrom_aFileThatDoesNotEnd_isRefusedNamingIt()
{
    QFETCH(bool, standardInput);

    const QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("rows"));
    int ends[2];
    QVERIFY(::pipe2(ends, O_CLOEXEC) == 0);
    // Whichever of the two is read from, writer is its write end, and it stays open until the
    // command line has been read.
    int writer = ends[1];
    if (!standardInput) {
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        // Opening a FIFO for writing alone would block until a reader comes, and the reader is
        // started further down by this same thread. Opened for both, it returns at once on Linux
        // and still counts as a writer.
        writer = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(writer >= 0);
    }
    // A complete, valid row of 8 bytes, so the missing end is the one thing left to refuse.
    QCOMPARE(::write(writer, "1F,1,,,\n", 8), ssize_t(8));

    // The limit of 100 ms is short to keep the test quick and comes back in the message as 0.1 s.
    const EarlyExit exit = earlyExit(
        readCommandLine({QStringLiteral("set"), QStringLiteral("--from"), standardInput ? QStringLiteral("-") : fifo},
                        {ends[0], 100ms}));
    ::close(ends[0]);
    ::close(ends[1]);
    // For standard input, writer is the pipe's write end and was closed above; closing it twice
    // could hit a descriptor opened since.
    if (!standardInput)
        ::close(writer);
    QCOMPARE(exit.status, int(InvalidArguments));
    // The whole message is compared, so the row that did arrive must not be mentioned or reported
    // as accepted.
    QCOMPARE(exit.standardError, "korvelctl: " + (standardInput ? QByteArray("standard input") : fifo.toUtf8())
                                     + ": did not end within 0.1 s (a pipe whose writer stays open never ends)\n"
                                       "Nothing was sent.\n");
}

// Runs without an application object. Parsing therefore has to work without one, and the check for
// executable_name in the help depends on it.
QTEST_APPLESS_MAIN(TestCtlCommandLine)
#include "tst_ctlcommandline.moc"
