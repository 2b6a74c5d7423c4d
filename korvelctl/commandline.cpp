/*
 * Reads korvelctl's arguments into either an Invocation to carry out or an EarlyExit that holds an
 * exit status and the text to print. readCommandLine() parses what stands before the command and
 * hands the remaining words to that command's reader, which declares its options on a
 * CommandParser, lets it answer a call for help or a syntax error, and only then reads and checks
 * the values. The first fault found ends the reading, so one reason is reported at a time; a
 * settings file is the exception, with a line for each of its refusals. Qt does the parsing, while
 * the help is laid out here from the same option and argument descriptions. With set --from the
 * settings file is loaded during this reading, so its faults come out before there is an
 * invocation at all.
 */
#include "commandline.h"

#include "applicationidentity.h"
#include "deviceinspection.h"
#include "freeaddress.h"
#include "settingschange.h"
#include "settingsfile.h"
#include "settingssave.h"
#include "textescape.h"
#include "wording.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QRegularExpression>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>

namespace {

using namespace Qt::StringLiterals;

// One hour. The pattern in readSeconds() lets through numbers up to 9999.999, so it is this bound
// that refuses the larger ones; the help and the refusal print it from here too.
constexpr std::chrono::milliseconds LongestWait{3'600'000};

// A bound as the help rounds it: up, to a tenth of a second.
std::chrono::milliseconds aboutTenths(std::chrono::milliseconds duration)
{
    // Rounding up keeps the help from promising a shorter time than the real bound: 2010 ms are
    // 20.1 tenths, become 21, and are returned as 2100 ms, which seconds() prints as 2.1. The way
    // back to milliseconds is exact and needs no cast.
    return std::chrono::ceil<std::chrono::duration<int, std::deci>>(duration);
}

// The help names durations in seconds, as --wait takes them: "2", "3600", "0.5".
QString seconds(std::chrono::milliseconds duration)
{
    // The default number format drops trailing zeros and keeps six significant digits, which is
    // enough for whole milliseconds only below 1000 s; the bound of 3600 s comes out whole.
    return QString::number(std::chrono::duration<double>(duration).count());
}

// Reasons name what was refused; whatever an argument holds reaches the terminal escaped.
QString shown(const QString &argument)
{
    // The escaping works on bytes, hence the way through UTF-8 and back.
    return QString::fromUtf8(terminalSafe(argument.toUtf8()));
}

QString unexpected(const QString &argument)
{
    return u"unexpected argument '%1'"_s.arg(shown(argument));
}

// The reason is printed as it is, so text taken from an argument has to go through shown() before
// it gets here. The help command is the one whose --help the user is pointed to, such as
// "korvelctl list".
EarlyExit refuse(const QString &reason, const QString &helpCommand)
{
    return {InvalidArguments,
            {},
            "korvelctl: " + reason.toUtf8() + "\nTry '" + helpCommand.toUtf8() + " --help' for more information.\n"};
}

// One line of the help's Options or Arguments: what is typed, and what it does.
struct HelpEntry
{
    QString names;
    QString description;
};

HelpEntry entryOf(const QCommandLineOption &option)
{
    QStringList names;
    // A name of one letter gets one dash and a longer one two, so the names h and help give "-h,
    // --help", and an option with a value gives "--wait <SECONDS>".
    for (const QString &name : option.names())
        names.append((name.size() == 1 ? u"-"_s : u"--"_s) + name);
    QString typed = names.join(u", "_s);
    if (!option.valueName().isEmpty())
        typed += u" <"_s + option.valueName() + u'>';
    return {typed, option.description()};
}

// The description in lines of at most width characters, broken between words only: a word longer than the
// width has a line of its own. A line end in the description ends a line.
QStringList wrapped(const QString &description, qsizetype width)
{
    QStringList lines;
    // An empty description still splits into one empty paragraph and so yields one empty line. The
    // result therefore has at least one line, which entriesHelp() needs in order to print the
    // entry's names at all.
    for (const QString &paragraph : description.split(u'\n')) {
        QString line;
        for (const QString &word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            // The 1 is the space before the word. At a width of 10, "alpha beta gamma" keeps
            // "alpha beta" together, as 5 + 1 + 4 is not above 10, and moves "gamma" down. An
            // empty line takes any word, so one that is too long neither loops nor leaves an empty
            // line before it.
            if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
                lines.append(line);
                line.clear();
            }
            line += (line.isEmpty() ? QString() : u" "_s) + word;
        }
        lines.append(line);
    }
    return lines;
}

// Qt's layout of the entries, in two columns on 79 characters; Qt's own wrapping cuts words that do not fit.
QString entriesHelp(const QString &title, const QList<HelpEntry> &entries, qsizetype nameWidth)
{
    QString text = title + u":\n"_s;
    // Two characters of indent, the column of names and one space come off the 79. With names in
    // 19 columns, 57 are left for the description.
    const qsizetype width = 79 - (2 + nameWidth + 1);
    for (const HelpEntry &entry : entries) {
        const QStringList lines = wrapped(entry.description, width);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString names = i == 0 ? entry.names : QString();
            // An empty line gets no padding, so a description's blank lines do not trail a column
            // of spaces. leftJustified() does not cut: names wider than the column stay whole and
            // push their first line to the right.
            text += u"  "_s + (lines[i].isEmpty() ? names : names.leftJustified(nameWidth) + u' ' + lines[i]) + u'\n';
        }
    }
    return text;
}

// Qt's help, in its order and layout, with the command's own usage lines: Qt names the executable by its path,
// or not at all without an application object.
QByteArray helpUnder(const QString &usage, const QString &description, const QList<QCommandLineOption> &options,
                     const QList<HelpEntry> &arguments, const QString &epilogue, const QString &argumentsTitle)
{
    QList<HelpEntry> optionEntries;
    qsizetype longest = 0;
    for (const QCommandLineOption &option : options) {
        optionEntries.append(entryOf(option));
        longest = std::max(longest, optionEntries.last().names.size());
    }
    // Only the options set the column; arguments and commands are laid out in the same one so that
    // both blocks line up. The longest option of list, "--interface <NAME>", has 18 characters and
    // gives a column of 19. The cap of 50 leaves at least 26 characters for the descriptions.
    const qsizetype nameWidth = std::min<qsizetype>(50, longest + 1);
    QString text = u"Usage: "_s + usage + u"\n\n"_s + description + u"\n\n"_s
                   + entriesHelp(u"Options"_s, optionEntries, nameWidth);
    if (!arguments.isEmpty())
        text += u'\n' + entriesHelp(argumentsTitle, arguments, nameWidth);
    // The epilogue is added unwrapped, so its text has to bring its own line breaks, the last one
    // included.
    if (!epilogue.isEmpty())
        text += u'\n' + epilogue;
    return text.toUtf8();
}

// Qt names an unknown option without the dashes it was typed with: the refusal shows it as typed.
QString asTyped(const QString &name, const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        // What follows a bare -- is not an option, so it cannot be where the unknown name came
        // from.
        if (argument == u"--")
            break;
        // A value typed with the option is cut off first: "--colour=red" is compared, and shown,
        // as "--colour". A word with a single dash matches when the name occurs anywhere in it,
        // since Qt takes such a word apart into letters: for the name x, "-vx" is shown whole.
        const QString word = argument.section(u'=', 0, 0);
        if (word == u"--"_s + name || (word.startsWith(u'-') && !word.startsWith(u"--") && word.mid(1).contains(name)))
            return word;
    }
    // No word matched, so the dashes are put back by the length of the name.
    return (name.size() == 1 ? u"-"_s : u"--"_s) + name;
}

QString parseError(const QCommandLineParser &parser, const QStringList &arguments)
{
    const QStringList unknown = parser.unknownOptionNames();
    // Unknown options go before Qt's other errors; its own text is used only when there are none,
    // for instance when an option lacks its value.
    if (unknown.isEmpty())
        return parser.errorText();
    // Qt reads -interface as the letters i, n, t...: the word typed is named once.
    QStringList typed;
    for (const QString &name : unknown) {
        if (const QString word = asTyped(name, arguments); !typed.contains(word))
            typed.append(word);
    }
    if (typed.size() == 1)
        return u"Unknown option '%1'."_s.arg(typed.first());
    return u"Unknown options: %1."_s.arg(typed.join(u", "_s));
}

// Qt's --help also adds --help-all, which would list Qt's own options; korvelctl takes none.
QCommandLineOption helpOption(const QString &description)
{
    return {{u"h"_s, u"help"_s}, description};
}

// One command's parser: its options and arguments, with their descriptions, make its help.
class CommandParser
{
public:
    // The name is stored with the program in front, such as "korvelctl list". It serves as the
    // program name that Qt's parser expects and as the command that a refusal tells the user to
    // ask for help.
    CommandParser(const QString &name, const QString &usage, const QString &description, const QString &epilogue = {})
        : name(u"korvelctl "_s + name)
        , usage(usage)
        , description(description)
        , epilogue(epilogue)
    {
    }

    // Registers the option with Qt and also keeps it for the help, which lists the options in the
    // order they were added here. The returned option is what the reader later passes to isSet(),
    // value() and values().
    QCommandLineOption add(const QCommandLineOption &option)
    {
        parser.addOption(option);
        options.append(option);
        return option;
    }

    void addArgument(const QString &argument, const QString &description)
    {
        parser.addPositionalArgument(argument, description);
        arguments.append({argument, description});
    }

    // The command's help when it is asked for, even beside a wrong argument; else a refusal
    // of an unknown option or a missing value; else nothing, and the values can be read.
    std::optional<EarlyExit> parse(const QStringList &arguments)
    {
        // Added last, so that the help lists it after the command's own options.
        const QCommandLineOption help = add(helpOption(u"show this help"_s));
        // Qt skips the first word as the program's name; without the one put in front, the first
        // real argument would be lost.
        const bool parsed = parser.parse(QStringList{name} + arguments);
        // Asked before the result of the parse is looked at, which is what lets --help win over an
        // unknown option beside it. Since parse() adds the help option itself, it is meant to run
        // once, after all calls of add() and addArgument().
        if (parser.isSet(help))
            return EarlyExit{
                // The parameter hides the member of the same name: this->arguments are the
                // described arguments, not the words that were typed.
                Success, helpUnder(usage, description, options, this->arguments, epilogue, u"Arguments"_s), {}};
        if (!parsed)
            return refuse(shown(parseError(parser, arguments)));
        return std::nullopt;
    }

    // The :: is needed, as the plain name would find this member instead of the function above.
    // Refusals made through the parser thus point to the command's own help.
    EarlyExit refuse(const QString &reason) const { return ::refuse(reason, name); }

    bool isSet(const QCommandLineOption &option) const { return parser.isSet(option); }
    QString value(const QCommandLineOption &option) const { return parser.value(option); }
    QStringList values(const QCommandLineOption &option) const { return parser.values(option); }
    QStringList positionalArguments() const { return parser.positionalArguments(); }

private:
    QString name;
    QString usage;
    QString description;
    QString epilogue;
    QCommandLineParser parser;
    QList<QCommandLineOption> options;
    QList<HelpEntry> arguments;
};

std::optional<std::chrono::milliseconds> readSeconds(const QString &text)
{
    // Admits plain decimals only: no sign, no exponent, no empty text, and no more than three
    // decimals, so that nothing finer than a millisecond is asked for.
    static const QRegularExpression seconds(u"^[0-9]{1,4}(\\.[0-9]{1,3})?$"_s);
    if (!seconds.match(text).hasMatch())
        return std::nullopt;
    // Rounded rather than cut, because a product that falls a hair short of a whole number would
    // otherwise lose a millisecond. "0.5" gives 500. "0.000" passes the pattern and is refused
    // below as zero, and "3600.001" gives 3600001, one above the bound.
    const auto wait = std::chrono::milliseconds(qRound64(text.toDouble() * 1000));
    if (wait <= std::chrono::milliseconds::zero() || wait > LongestWait)
        return std::nullopt;
    return wait;
}

QCommandLineOption waitOption(const QString &description)
{
    // arg() applies to the second text only, so a description handed in may contain a percent sign
    // without being filled in.
    return {u"wait"_s,
            description
                + u", above 0 and up to %1 (default %2; fractions such as 0.5 allowed)"_s.arg(seconds(LongestWait),
                                                                                              seconds(DefaultWait)),
            u"SECONDS"_s};
}

// The wait given, the default when none is, or nothing when the value is not such seconds.
std::optional<std::chrono::milliseconds> readWait(const CommandParser &parser, const QCommandLineOption &wait)
{
    // When the option is given more than once, Qt returns the last value, and only that one is
    // checked. An empty value, as in "--wait=", does not match the pattern and is refused rather
    // than taken as the default.
    return parser.isSet(wait) ? readSeconds(parser.value(wait)) : DefaultWait;
}

const QString WaitRefusal = u"--wait takes a number of seconds above 0 and up to %1"_s.arg(seconds(LongestWait));

QCommandLineOption interfaceOption()
{
    return {u"interface"_s,
            u"search and send only on this network interface; may be given more than once. A name that is not "
            "an interface able to reach devices is refused, with those that are (exit status 2)"_s,
            u"NAME"_s};
}

// The --interface names in the order given, or nothing when one is empty.
std::optional<QStringList> readInterfaces(const CommandParser &parser, const QCommandLineOption &option)
{
    // Without the option this is an empty list, which is a valid result and not the same as
    // nothing. Only empty names are refused here; whether an interface of that name exists is not
    // looked at.
    const QStringList names = parser.values(option);
    if (std::any_of(names.cbegin(), names.cend(), [](const QString &name) { return name.isEmpty(); }))
        return std::nullopt;
    return names;
}

const QString InterfaceRefusal = u"--interface needs the name of a network interface"_s;

// An option that takes one of a few names: chosen keeps its value when the option is not given; a
// value that is none of the names is refused with all of them.
template <typename Value>
std::optional<EarlyExit> readChoice(const CommandParser &parser, const QCommandLineOption &option,
                                    std::initializer_list<std::pair<QString, Value>> choices, Value &chosen)
{
    // Leaving early keeps the default that the caller's invocation started with. The comparison
    // below is exact, so "JSON" is not "json".
    if (!parser.isSet(option))
        return std::nullopt;
    const QString given = parser.value(option);
    QStringList names;
    for (const auto &[name, value] : choices) {
        if (name == given) {
            chosen = value;
            return std::nullopt;
        }
        names.append(name);
    }
    // Takes the last name off to put "or" before it: for --sort with an unknown value the refusal
    // reads "--sort takes id, name or address". There has to be at least one choice, as takeLast()
    // must not be called on an empty list; the sentence needs two to read well.
    const QString last = names.takeLast();
    return parser.refuse(u"--%1 takes %2 or %3"_s.arg(option.names().constFirst(), names.join(u", "_s), last));
}

// The one ID a command takes. The refusals name the command, such as "set --into-reach", and a
// stray argument's adds strayNote.
std::optional<EarlyExit> readId(const CommandParser &parser, const QStringList &words, const QString &command,
                                QByteArray &id, const QString &strayNote = {})
{
    if (words.isEmpty())
        return parser.refuse(command + u" needs the ID of a device"_s);
    // The second word is the first stray one, and it is the one named, however many follow.
    if (words.size() > 1)
        return parser.refuse(unexpected(words[1]) + strayNote);
    id = words.first().toUtf8();
    // An empty refusal means that the ID is accepted. The caller's ID has been set by then even if
    // it is refused, so a caller has to return the exit and drop its invocation, as the readers
    // below do.
    if (const QString refusal = idRefusal(id); !refusal.isEmpty())
        return parser.refuse(refusal);
    return std::nullopt;
}

std::variant<Invocation, EarlyExit> readList(const QStringList &arguments)
{
    // The second usage line is indented by 22 characters to stand under the first option, which
    // counts the "Usage: " that helpUnder() puts in front.
    CommandParser parser(u"list"_s, uR"(korvelctl list [--wait SECONDS] [--format table|json|csv]
                      [--sort id|name|address] [--interface NAME]...)"_s,
                         uR"(Sends one search and lists every device that answers until the wait ends, each
once (the first reply of an ID counts, by its value: leading zeros and letter
case ignored), in the order the replies arrived unless --sort says otherwise:
serial number, ID, name, DHCP flag, address, mask, gateway, the interface the
reply came in on, whether the workstation can reach it, its twins (other
devices that answered to its ID from another address or spelled otherwise),
and its MAC address from the kernel's neighbour table with the vendor the IEEE
registries of ieee-data name for it.)"_s);
    const QCommandLineOption wait = parser.add(waitOption(u"how long to read replies"_s));
    const QCommandLineOption format = parser.add(
        {u"format"_s,
         u"table (default): aligned columns; control characters, bytes that are not UTF-8 and backslashes "
         "in device texts are written as \\xNN, \\u{XXXX} and \\\\.\n"
         "json: one array of objects with the keys serial, id, name, dhcp (true or false), address, mask, "
         "gateway, interface, reachable (true or false), twins (objects with the keys id, address, interface, "
         "mac), mac, vendor.\n"
         "csv: RFC 4180 with the header row "
         "serial,id,name,dhcp,address,mask,gateway,interface,reachable,twins,mac,vendor; "
         "dhcp and reachable are 1 or 0, twins as ID@address%interface[MAC] separated by spaces."_s,
         u"FORMAT"_s});
    const QCommandLineOption sort = parser.add(
        {u"sort"_s,
         u"the order of the rows: id (as a number), name (letter case ignored) or address (as a number, addresses "
         "that are not valid last); devices that compare equal keep their order. Default: the order the replies "
         "arrived in"_s,
         u"ORDER"_s});
    const QCommandLineOption interfaces = parser.add(interfaceOption());
    // Has to come after the last add() and before any value is read: the options are known to Qt
    // only once added, and before the parse there are no values. The readers below keep the same
    // order.
    if (auto exit = parser.parse(arguments))
        return *exit;
    if (const QStringList stray = parser.positionalArguments(); !stray.isEmpty())
        return parser.refuse(unexpected(stray.first()));

    ListInvocation list;
    const auto names = readInterfaces(parser, interfaces);
    if (!names)
        return parser.refuse(InterfaceRefusal);
    list.interfaces = *names;
    // Without --sort the order stays as ListInvocation starts it; the same holds for the format
    // further down.
    if (auto exit = readChoice(
            parser, sort, {{u"id"_s, ListOrder::Id}, {u"name"_s, ListOrder::Name}, {u"address"_s, ListOrder::Address}},
            list.order))
        return *exit;
    const auto waited = readWait(parser, wait);
    if (!waited)
        return parser.refuse(WaitRefusal);
    list.wait = *waited;
    if (auto exit = readChoice(
            parser, format,
            {{u"table"_s, ListFormat::Table}, {u"json"_s, ListFormat::Json}, {u"csv"_s, ListFormat::Csv}}, list.format))
        return *exit;
    return list;
}

std::variant<Invocation, EarlyExit> readShow(const QStringList &arguments)
{
    // The bound comes from the timings the program runs with, rounded up, so the help follows when
    // they change.
    CommandParser parser(u"show"_s, uR"(korvelctl show ID [--wait SECONDS] [--format text|json]
                      [--interface NAME]...)"_s,
                         uR"(Searches for the device ID, then does what the window does when the device is
selected: asks for its IPv6 addresses and tests whether its web interface
accepts a connection on port 80 over IPv4 and over IPv6, within one bound of
about %1 s.
Exit status 3 when no device with that ID answers within the wait.)"_s.arg(
                             seconds(aboutTenths(ProgramDeviceTimings.inspection.bound))));
    parser.addArgument(u"ID"_s, u"the device's ID, as list shows it"_s);
    const QCommandLineOption wait = parser.add(waitOption(u"how long to wait for the device's reply to the search"_s));
    const QCommandLineOption format = parser.add({u"format"_s,
                                                  u"text (default), or json: one object with the keys of list, then "
                                                  "ipv6_addresses, ipv4_web, ipv4_url, ipv6_web, ipv6_url, "
                                                  "ipv4_local_error, ipv6_local_error, ipv6_tried"_s,
                                                  u"FORMAT"_s});
    const QCommandLineOption interfaces = parser.add(interfaceOption());
    if (auto exit = parser.parse(arguments))
        return *exit;

    ShowInvocation show;
    // Covers a missing ID, a second word and an ID that is not acceptable, so no separate check
    // for stray arguments is needed here.
    if (auto exit = readId(parser, parser.positionalArguments(), u"show"_s, show.id))
        return *exit;
    const auto waited = readWait(parser, wait);
    if (!waited)
        return parser.refuse(WaitRefusal);
    show.wait = *waited;
    const auto names = readInterfaces(parser, interfaces);
    if (!names)
        return parser.refuse(InterfaceRefusal);
    show.interfaces = *names;
    if (auto exit = readChoice(parser, format, {{u"text"_s, ShowFormat::Text}, {u"json"_s, ShowFormat::Json}},
                               show.format))
        return *exit;
    return show;
}

std::variant<Invocation, EarlyExit> readSuggest(const QStringList &arguments)
{
    // Each arg() fills the lowest-numbered marker still left, so the calls have to stand in the
    // order %1 to %4: requests, the seconds between them, the divisor of the margin, and the
    // longest wait. A percent sign followed by a digit anywhere else in the text would be taken
    // for a marker too.
    CommandParser parser(u"suggest"_s, uR"(korvelctl suggest ID [--wait SECONDS] [--format table|json]
                         [--interface NAME]...)"_s,
                         uR"(Searches, then proposes static settings that bring the device ID into the
workstation's network on the first interface it answered on that holds one: the
network's mask and default gateway (0.0.0.0 when there is none, or when the
device could not use it, which the output then says) and the highest free
address near its top. Free means: not the network's own or broadcast address,
not the gateway or an address of the workstation, not one any device that
answered reports, not one of the first or last 256 of 169.254.0.0/16, and the
kernel gave it up: after one datagram to UDP port 9 (discard) of each of 16
candidates at once, no host answered its ARP requests a whole cycle long (the
interface's mcast_solicit requests, retrans_time_ms apart: %1 requests %2 s
apart by default) and its neighbour entry went to FAILED. That takes about the
cycle, at most 1/%3 longer and %4 s at the longest. Sends nothing else:
set ID --into-reach sends the proposal.
Exit status 3 when no device with that ID answers, or no free address is found.)"_s.arg(DefaultArpRequests)
                             .arg(seconds(DefaultArpInterval))
                             .arg(ProbeWaitMarginDivisor)
                             .arg(seconds(LongestProbeWait)));
    parser.addArgument(u"ID"_s, u"the device's ID, as list shows it"_s);
    const QCommandLineOption wait = parser.add(
        waitOption(u"how long to read replies to the search; every device that answers keeps its address"_s));
    const QCommandLineOption format = parser.add(
        {u"format"_s,
         u"table (default), or json: one object with the keys id, dhcp, address, mask, gateway, network, "
         "interface; for a device the workstation can reach already, one with the keys id, reachable (true), dhcp, "
         "address, mask and gateway as the device reports them, and interface (the one it is reached on)"_s,
         u"FORMAT"_s});
    const QCommandLineOption interfaces = parser.add(interfaceOption());
    if (auto exit = parser.parse(arguments))
        return *exit;

    SuggestInvocation suggest;
    // The interfaces are checked before the ID here, so "suggest --interface=" without an ID is
    // refused for the interface name.
    const auto names = readInterfaces(parser, interfaces);
    if (!names)
        return parser.refuse(InterfaceRefusal);
    suggest.interfaces = *names;
    if (auto exit = readId(parser, parser.positionalArguments(), u"suggest"_s, suggest.id))
        return *exit;
    const auto waited = readWait(parser, wait);
    if (!waited)
        return parser.refuse(WaitRefusal);
    suggest.wait = *waited;
    if (auto exit = readChoice(parser, format, {{u"table"_s, SuggestFormat::Table}, {u"json"_s, SuggestFormat::Json}},
                               suggest.format))
        return *exit;
    return suggest;
}

// set ID --into-reach: what suggest ID proposes, sent as set sends it.
std::variant<Invocation, EarlyExit> readIntoReach(const CommandParser &parser, const QStringList &words, bool force,
                                                  std::chrono::milliseconds wait, const QStringList &interfaces,
                                                  const SetOptions &options)
{
    // The same invocation that suggest makes, told to send by its send flag. Its wait and
    // interfaces come already checked from readSet(), while the ID is checked here, because this
    // form has its own wording: a second word x is refused with "unexpected argument 'x':
    // --into-reach takes only the ID".
    SuggestInvocation intoReach;
    if (auto exit = readId(parser, words, u"set --into-reach"_s, intoReach.id, u": --into-reach takes only the ID"_s))
        return *exit;
    intoReach.send = true;
    intoReach.force = force;
    intoReach.wait = wait;
    intoReach.interfaces = interfaces;
    intoReach.options = options;
    return intoReach;
}

std::variant<Invocation, EarlyExit> readSettingsFile(const CommandParser &parser, const QString &path, bool force,
                                                     std::chrono::milliseconds wait, const QStringList &interfaces,
                                                     const SetOptions &options, const SettingsInput &input)
{
    // "--from=" gives the option an empty value, which is caught before anything is opened.
    if (path.isEmpty())
        return parser.refuse(u"--from needs the name of a CSV or JSON file, or - for standard input"_s);
    SetInvocation set;
    // For a file the cut-off question is settled while loading: without --force such rows are
    // refused along with the faulty ones, with it they are let through. The line numbers are
    // filled in through the pointer, beside the changes that are returned.
    auto loaded = loadSettingsFile(path, force ? CutOffSettings::Sent : CutOffSettings::Refused, input, &set.fileLines);
    set.fileName = settingsFileName(path);
    // One refused row stops the whole file: all refusals are printed, a line for each, and no
    // invocation is made, so the rows that were fine are not sent either. The exit is built by
    // hand because the pointer to --help that refuse() adds would be no use for a fault in the
    // file.
    if (const auto *refusals = std::get_if<QList<SettingsFileRefusal>>(&loaded)) {
        QByteArray text;
        for (const SettingsFileRefusal &refusal : *refusals)
            text += "korvelctl: " + shown(set.fileName).toUtf8() + ": " + CtlWording::settingsFileRefusal(refusal)
                    + '\n';
        return EarlyExit{InvalidArguments, {}, text + "Nothing was sent.\n"};
    }
    // Reached only when the variant does not hold refusals, so it holds the changes; they are
    // moved out, and loaded is not used again.
    set.changes = std::get<QList<SettingsChange>>(std::move(loaded));
    set.fromFile = true;
    set.force = force;
    set.wait = wait;
    set.interfaces = interfaces;
    set.options = options;
    return set;
}

std::variant<Invocation, EarlyExit> readSet(const QStringList &arguments, const SettingsInput &input)
{
    // Three numbers are filled in from the save timings: the pause between copies and the length
    // of a search round, both in milliseconds, and the rounds multiplied by their length, in
    // seconds. The help so states what a run really does after a change of the timings.
    CommandParser parser(
        u"set"_s, uR"(korvelctl set ID --dhcp [--force] [--wait SECONDS]
       korvelctl set ID --static ADDRESS MASK GATEWAY [--force] [--wait SECONDS]
       korvelctl set ID --into-reach [--force] [--wait SECONDS]
       korvelctl set --from FILE [--force] [--wait SECONDS]
       each form also takes [--interface NAME]... [--dry-run] [--resend]
       [--format table|json])"_s,
        uR"(Searches until every device named has answered, then sends each its new IPv4
settings three times, %1 ms apart, out of the interfaces it answered on, and
searches again every %2 ms for up to %3 s until the devices report them.
Values are checked and normalised as the window's editor does (192.168.001.010
is sent as 192.168.1.10); a value that is refused is named and nothing is sent.)"_s
            .arg(ProgramDeviceTimings.save.sendPause.count())
            .arg(ProgramDeviceTimings.save.confirmation.round.count())
            .arg(seconds(ProgramDeviceTimings.save.confirmation.round * ProgramDeviceTimings.save.confirmation.rounds)),
        uR"(Exit status: 0 confirmed (every device, with --from); 1 the system refused to
send; 2 a refused value or file row, settings that would cut a device off, or a
device with a twin (another device answering to its ID) on its links, without
--force, nothing sent; 3 not confirmed, twins answered, or a device did not
answer the search; 129, 130, 143 stopped by SIGHUP, SIGINT, SIGTERM: nothing
more is sent, and the rows sent are printed as sent, confirmed or not yet
confirmed.
A device that reports the settings already is unchanged: sent nothing, status 0.
With --dry-run: 0 every device would go through or is unchanged; 2 one would be
refused; 3 one did not answer the search.
)"_s);
    parser.addArgument(u"ID"_s, u"the device's ID, as list shows it"_s);
    parser.addArgument(u"ADDRESS"_s, u"with --static: the IPv4 address"_s);
    parser.addArgument(u"MASK"_s, u"with --static: the subnet mask"_s);
    parser.addArgument(u"GATEWAY"_s, u"with --static: the default gateway"_s);
    const QCommandLineOption dhcp = parser.add({u"dhcp"_s, u"the device obtains its settings by DHCP"_s});
    // A plain switch without a value of its own: the address, mask and gateway are read as
    // positional arguments after the ID. Where --static stands among the words therefore makes no
    // difference.
    const QCommandLineOption fixed = parser.add(
        {u"static"_s, u"static settings: ADDRESS MASK GATEWAY follow the ID"_s});
    const QCommandLineOption from = parser.add(
        {u"from"_s,
         u"one device per row, columns ID, DHCP (1 or 0), address, mask, gateway; or a header row that names "
         "these columns in any order, other columns ignored, as list --format csv writes; or, in a file that "
         "starts with [, the JSON list --format json writes. - reads standard input. At most %1 bytes, and a "
         "file that has not ended after %2 s (a pipe whose writer stays open) is refused. Every row is checked "
         "before anything is sent; then all devices in one pass, one progress line each in row order, and a "
         "summary"_s.arg(MaxSettingsFileBytes)
             .arg(seconds(SettingsFilePatience)),
         u"FILE"_s});
    const QCommandLineOption intoReach = parser.add(
        {u"into-reach"_s,
         u"static settings that bring the device into the workstation's network, with a free "
         "address checked as suggest ID checks it, over the kernel's ARP cycle (%1 s by default)"_s.arg(
             seconds(DefaultArpRequests * DefaultArpInterval))});
    const QCommandLineOption force = parser.add(
        {u"force"_s, u"send settings that would cut the device off, or that a twin on its links would take "
                     "too; without it they are refused and nothing is sent"_s});
    const QCommandLineOption wait = parser.add(waitOption(u"how long every device has to answer the search"_s));
    const QCommandLineOption interfaces = parser.add(interfaceOption());
    const QCommandLineOption dryRun = parser.add(
        {u"dry-run"_s, u"search and check every device as a real run does, and say what would be sent to each (or "
                       "that it is unchanged), sending no IPv4 command"_s});
    const QCommandLineOption resend = parser.add(
        {u"resend"_s, u"send also to a device that reports the settings already; without it, such a device is "
                      "unchanged and sent nothing"_s});
    const QCommandLineOption format = parser.add(
        {u"format"_s,
         u"table (default): a line per device. json: one array of objects with the keys id, interface, before, "
         "after (objects with the keys dhcp, address, mask, gateway), outcome and changed (true or false); the "
         "lines go to standard error then. See korvelctl(1) for the outcomes"_s,
         u"FORMAT"_s});
    if (auto exit = parser.parse(arguments))
        return *exit;
    // What all forms share is checked first, so that each form below receives a wait, interfaces
    // and options that are already valid. A wrong --wait is thus reported before a missing ID or
    // two forms given together.
    const auto names = readInterfaces(parser, interfaces);
    if (!names)
        return parser.refuse(InterfaceRefusal);
    const auto waited = readWait(parser, wait);
    if (!waited)
        return parser.refuse(WaitRefusal);
    SetOptions options{parser.isSet(dryRun), parser.isSet(resend), SetFormat::Table};
    if (auto exit = readChoice(parser, format, {{u"table"_s, SetFormat::Table}, {u"json"_s, SetFormat::Json}},
                               options.format))
        return *exit;
    QStringList words = parser.positionalArguments();
    // Counts the forms given. More than one is refused here; none at all passes and is handled
    // further down, where the words tell which hint fits.
    if (int(parser.isSet(dhcp)) + int(parser.isSet(fixed)) + int(parser.isSet(from)) + int(parser.isSet(intoReach)) > 1)
        return parser.refuse(u"choose one of --dhcp, --static, --into-reach and --from"_s);
    // These two forms leave before the words are taken apart below, since they read them
    // differently: --into-reach takes the ID alone, --from no word at all.
    if (parser.isSet(intoReach))
        return readIntoReach(parser, words, parser.isSet(force), *waited, *names, options);
    if (parser.isSet(from)) {
        if (!words.isEmpty())
            return parser.refuse(unexpected(words.first()) + u" with --from FILE"_s);
        return readSettingsFile(parser, parser.value(from), parser.isSet(force), *waited, *names, options, input);
    }
    // Without a form, the hint depends on whether an ID was typed: if it was, only the missing
    // options are named.
    if (!parser.isSet(dhcp) && !parser.isSet(fixed)) {
        if (words.isEmpty())
            return parser.refuse(u"set needs an ID and --dhcp or --static, or --from FILE"_s);
        return parser.refuse(u"set ID needs --dhcp or --static ADDRESS MASK GATEWAY, or --into-reach"_s);
    }
    if (words.isEmpty())
        return parser.refuse(u"set needs the ID of a device"_s);

    // Takes the ID off the front, which leaves the three values of --static at 0, 1 and 2. From
    // "set ID --static ADDRESS MASK GATEWAY" Qt hands over four words, and three remain here.
    const QByteArray id = words.takeFirst().toUtf8();
    std::variant<SettingsChange, QString> change;
    if (parser.isSet(dhcp)) {
        // With --dhcp nothing may follow the ID, so an address typed by mistake is refused rather
        // than ignored.
        if (!words.isEmpty())
            return parser.refuse(unexpected(words.first()));
        change = settingsChange(id, true, {}, {}, {}, CutOffSettings::Sent);
    } else {
        // The count has to be settled before words[0] to words[2] are read. When there are too
        // many, words[3] is the first one beyond the three and is the one named.
        if (words.size() < 3)
            return parser.refuse(u"--static needs three values: ADDRESS MASK GATEWAY"_s);
        if (words.size() > 3)
            return parser.refuse(unexpected(words[3]) + u": --static takes three values, ADDRESS MASK GATEWAY"_s);
        // The cut-off setting is the same with and without --force: for a single device that
        // question is put below, where the refusal can tell the user about --force.
        change = settingsChange(id, false, words[0], words[1], words[2], CutOffSettings::Sent);
    }
    // A text in the variant is the reason why the values were not accepted; otherwise it holds the
    // change, with its values as they will be sent.
    if (const QString *reason = std::get_if<QString>(&change))
        return parser.refuse(*reason + u"; nothing was sent"_s);
    SettingsChange checked = std::get<SettingsChange>(std::move(change));
    // Settings that would cut the device off stop here unless --force is given. The invocation
    // carries the flag on as well, because the question of a twin can only be answered once
    // devices have replied.
    if (const std::optional<AskReason> cutOff = reasonToAsk(checked.settings); cutOff && !parser.isSet(force))
        return EarlyExit{InvalidArguments,
                         {},
                         "korvelctl: " + CtlWording::askReason(*cutOff).toUtf8()
                             + "\nNothing was sent; --force sends these settings anyway.\n"};
    // The members are filled by position, so this has to follow their order in SetInvocation: the
    // single change, not from a file, force, wait, interfaces and options.
    return SetInvocation{{std::move(checked)}, false, parser.isSet(force), *waited, *names, options};
}

std::variant<Invocation, EarlyExit> readLinks(const QStringList &arguments)
{
    CommandParser parser(u"links"_s, u"korvelctl links [--interface NAME]..."_s,
                         uR"(Prints the network interfaces the other commands search and send on, as they are
now, one per line: the interface's name, a tab, and the IPv4 addresses the
workstation holds on it as ADDRESS/PREFIX, separated by spaces. Reads the
interfaces only: sends nothing.)"_s);
    const QCommandLineOption interfaces = parser.add(interfaceOption());
    if (auto exit = parser.parse(arguments))
        return *exit;
    // The command takes no positional arguments; the interfaces to print are chosen with
    // --interface alone.
    if (const QStringList stray = parser.positionalArguments(); !stray.isEmpty())
        return parser.refuse(unexpected(stray.first()));
    const auto names = readInterfaces(parser, interfaces);
    if (!names)
        return parser.refuse(InterfaceRefusal);
    return LinksInvocation{*names};
}

std::variant<Invocation, EarlyExit> readHistory(const QStringList &arguments)
{
    CommandParser parser(u"history"_s, u"korvelctl history [ID] [--format table|json|csv]"_s,
                         uR"(Prints the changes recorded in the journal, oldest first, of the device ID or of
every device: when (UTC), the ID, the outcome, the settings the device reported
before and those sent, the program, user, host and interfaces. Both programs
record every change there before they send it:
$XDG_STATE_HOME/korvel-admin/changes.jsonl (~/.local/state by default), and
changes.jsonl.1 beside it once it has grown past 10 MiB. A line that is no
change is named on the error output and passed over. Sends nothing.)"_s);
    parser.addArgument(u"ID"_s, u"only this device's changes (its ID by value: leading zeros and letter case "
                                "ignored)"_s);
    // There is no --wait and no --interface here: the command reads the journal and searches for
    // nothing.
    const QCommandLineOption format = parser.add(
        {u"format"_s,
         u"table (default): aligned columns, device texts escaped as list escapes them; a change whose outcome was "
         "not recorded shows -.\n"
         "json: one array of objects with the keys time, id, outcome (null when not recorded), before and after "
         "(each with dhcp, address, mask, gateway), program, user, host, interface.\n"
         "csv: RFC 4180 with a header row of the keys in the order of json, before and after spread over four "
         "columns each, before_dhcp, before_address, before_mask, before_gateway and after_dhcp to after_gateway; "
         "dhcp as 1 or 0"_s,
         u"FORMAT"_s});
    if (auto exit = parser.parse(arguments))
        return *exit;
    HistoryInvocation history;
    // The ID is optional, so readId() is called only when there is a word, as it would refuse an
    // empty list. Without one the ID stays as HistoryInvocation starts it, and the changes of all
    // devices are meant. A second word is still refused.
    if (const QStringList words = parser.positionalArguments(); !words.isEmpty()) {
        if (auto exit = readId(parser, words, u"history"_s, history.id))
            return *exit;
    }
    if (auto exit = readChoice(
            parser, format,
            {{u"table"_s, HistoryFormat::Table}, {u"json"_s, HistoryFormat::Json}, {u"csv"_s, HistoryFormat::Csv}},
            history.format))
        return *exit;
    return history;
}

std::variant<Invocation, EarlyExit> readUndo(const QStringList &arguments)
{
    CommandParser parser(u"undo"_s, u"korvelctl undo ID [--force] [--wait SECONDS] [--interface NAME]..."_s,
                         uR"(Searches for the device ID and sends it, as set does, the settings it reported
before its last confirmed change in the journal (see history), once it still
reports what that change left. The undo is recorded as a change of its own.)"_s,
                         uR"(Exit status: 0 confirmed; 1 the system refused to send, or the journal cannot be
read or written; 2 no confirmed change of the device is recorded, it reports
other settings now than its last change left (named) and --force is not given,
or the earlier settings would cut it off: nothing sent; 3 not confirmed, or the
device did not answer; 129, 130, 143 stopped by SIGHUP, SIGINT, SIGTERM.
)"_s);
    parser.addArgument(u"ID"_s, u"the device's ID, as list shows it"_s);
    // Only recorded in the invocation. The cases it overrides depend on the journal and on what
    // the device reports, neither of which is known while the arguments are read; set with
    // --static, by contrast, can refuse a cut-off right here.
    const QCommandLineOption force = parser.add(
        {u"force"_s, u"send the earlier settings although the device reports others than its last change left, "
                     "or they would cut it off, or a twin on its links would take them too"_s});
    const QCommandLineOption wait = parser.add(waitOption(u"how long the device has to answer the search"_s));
    const QCommandLineOption interfaces = parser.add(interfaceOption());
    if (auto exit = parser.parse(arguments))
        return *exit;
    UndoInvocation undo;
    if (auto exit = readId(parser, parser.positionalArguments(), u"undo"_s, undo.id))
        return *exit;
    const auto waited = readWait(parser, wait);
    if (!waited)
        return parser.refuse(WaitRefusal);
    undo.wait = *waited;
    const auto names = readInterfaces(parser, interfaces);
    if (!names)
        return parser.refuse(InterfaceRefusal);
    undo.interfaces = *names;
    undo.force = parser.isSet(force);
    return undo;
}

// The main parser's positional arguments are the commands.
QByteArray mainHelp(const QString &description, const QList<QCommandLineOption> &options,
                    const QList<HelpEntry> &commands)
{
    // The commands take the place of a command's arguments in helpUnder(), under a title of their
    // own, and share the column that is measured from the two main options.
    return helpUnder(u"korvelctl COMMAND [OPTIONS]"_s, description, options, commands,
                     uR"(Exit status: 0 success; 1 the system refused to send, or no interface can reach
devices, or the output could not be written; 2 a wrong argument, value or file
(nothing was sent); 3 the device did not confirm its new settings, or did not
answer; 129, 130, 143 set stopped by SIGHUP, SIGINT, SIGTERM.
Each command's options: korvelctl COMMAND --help. See korvelctl(1).
)"_s,
                     u"Commands"_s);
}

} // namespace

std::variant<Invocation, EarlyExit> readCommandLine(const QStringList &arguments, const SettingsInput &input)
{
    QCommandLineParser parser;
    // What follows the command is the command's to read.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QString description = uR"(Finds and configures Korvel devices on the local network from the command line:
the search goes out as a broadcast on every network interface that is up and
running, can broadcast and holds an IPv4 address, and a device's commands on
those it answered on.)"_s;
    const QCommandLineOption help = helpOption(u"show this help; before or after a command: that command's help"_s);
    const QCommandLineOption version({u"v"_s, u"version"_s}, u"show the version"_s);
    parser.addOption(help);
    parser.addOption(version);
    // The column for the names fits the options, so the commands' arguments go with their descriptions.
    const QList<HelpEntry> commands{
        {u"list"_s, u"list the devices that answer a search"_s},
        {u"show"_s, u"show ID: one device's settings, IPv6 addresses and web access"_s},
        {u"suggest"_s, u"suggest ID: static settings that bring a device the workstation cannot reach into its "
                       "network, with a checked free address"_s},
        {u"set"_s, u"set ID --dhcp, set ID --static ADDRESS MASK GATEWAY: give a device new IPv4 settings; set ID "
                   "--into-reach: what suggest proposes; set --from FILE: many devices, from a CSV or JSON file"_s},
        {u"links"_s, u"the network interfaces the other commands search and send on; sends nothing"_s},
        {u"help"_s, u"help COMMAND: that command's help"_s},
        // The journal's commands, listed after help.
        {u"history"_s, u"history [ID]: the changes both programs recorded in the journal"_s},
        {u"undo"_s, u"undo ID: send the settings a device reported before its last confirmed change"_s},
    };

    // As in CommandParser::parse(), a program name goes first because Qt skips it. The words left
    // over are the command and all that follows it.
    const bool parsed = parser.parse(QStringList{u"korvelctl"_s} + arguments);
    QStringList words = parser.positionalArguments();
    bool helpAsked = parser.isSet(help);
    // An unknown option in front of the command is refused only if help was not asked for.
    if (!helpAsked && !parsed)
        return refuse(shown(parseError(parser, arguments)), u"korvelctl"_s);
    // The word help is only a switch: it is taken off, and what follows is treated as if --help
    // had been typed before it.
    if (!words.isEmpty() && words.first() == u"help") {
        helpAsked = true;
        words.removeFirst();
    }
    if (helpAsked) {
        // With no command named, the help is that of the program; otherwise reading goes on below,
        // and the command's own parser answers the --help appended here. An unknown name, as in
        // "help x", so ends as an unknown command.
        if (words.isEmpty())
            return EarlyExit{Success, mainHelp(description, {help, version}, commands), {}};
        // "--help list" and "help list" are "list --help".
        words.append(u"--help"_s);
    } else if (parser.isSet(version)) {
        // Asking for help wins over --version, as this branch is reached only without it. A
        // command beside --version is refused rather than silently dropped.
        if (!words.isEmpty())
            return refuse(unexpected(words.first()) + u": --version takes no arguments"_s, u"korvelctl"_s);
        return EarlyExit{Success, "korvelctl " + ApplicationIdentity::Version.toUtf8() + '\n', {}};
    }
    if (words.isEmpty())
        return refuse(u"a command is needed: list, show, suggest or set"_s, u"korvelctl"_s);

    // The name is taken off, so the readers see only their own options and arguments. Names have
    // to match exactly, letter case included.
    const QString command = words.takeFirst();
    if (command == u"list")
        return readList(words);
    if (command == u"show")
        return readShow(words);
    if (command == u"suggest")
        return readSuggest(words);
    // The only reader that is given the input, because --from is the only option that loads
    // settings from a file or from standard input.
    if (command == u"set")
        return readSet(words, input);
    if (command == u"links")
        return readLinks(words);
    if (command == u"history")
        return readHistory(words);
    if (command == u"undo")
        return readUndo(words);
    // The typed name goes through shown() first, since refuse() prints its reason unchanged.
    return refuse(u"unknown command '%1'"_s.arg(shown(command)), u"korvelctl"_s);
}
