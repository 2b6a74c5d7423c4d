#include "commandline.h"

#include "settingschange.h"
#include "settingsfile.h"
#include "settingssave.h"
#include "textescape.h"

#include <QRegularExpression>

#include <optional>

namespace {

using namespace Qt::StringLiterals;

constexpr std::chrono::milliseconds LongestWait{3'600'000};

const QByteArray MainHelp = R"(Usage: korvelctl COMMAND [OPTIONS]

Finds and configures Korvel devices on the local network from the command line:
the search and the commands go out as broadcasts on every network interface that
is up, can broadcast and holds an IPv4 address.

Commands:
  list                     list the devices that answer a search
  show ID                  one device's settings, IPv6 addresses and web access
  set ID --dhcp            switch a device to DHCP
  set ID --static ADDRESS MASK GATEWAY
                           give a device static IPv4 settings
  set --from FILE.csv      give many devices their settings from a file

Options:
  -h, --help               show this help (after a command: that command's help)
  --version                show the version

Exit status: 0 success; 1 the system refused to send, or no interface can reach
devices; 2 a wrong argument, value or file (nothing was sent); 3 the device did
not confirm its new settings, or did not answer.
See korvelctl(1).
)"_ba;

const QByteArray ListHelp = R"(Usage: korvelctl list [--wait SECONDS] [--format table|json|csv]

Sends one search and lists every device that answers until the wait ends, each
once (the first reply of an ID counts, letter case ignored), in the order the
replies arrived: serial number, ID, name, DHCP flag, address, mask, gateway and
the interface the reply came in on.

Options:
  --wait SECONDS           how long to read replies, up to 3600 (default 2;
                           fractions such as 0.5 allowed)
  --format FORMAT          table (default): aligned columns; control characters,
                           bytes that are not UTF-8 and backslashes in device texts
                           are written as \xNN, \u{XXXX} and \\
                           json: one array of objects with the keys serial, id,
                           name, dhcp (true or false), address, mask, gateway,
                           interface
                           csv: RFC 4180 with the header row serial,id,name,dhcp,
                           address,mask,gateway,interface; dhcp is 1 or 0
  -h, --help               show this help
)"_ba;

const QByteArray ShowHelp = R"(Usage: korvelctl show ID [--wait SECONDS] [--format text|json]

Searches for the device ID, then does what the window does when the device is
selected: asks for its IPv6 addresses and tests whether its web interface accepts
a connection on port 80 over IPv4 and over IPv6, within one bound of about 3.3 s.
Exit status 3 when no device with that ID answers within the wait.

Options:
  --wait SECONDS           how long to wait for the device's reply to the search,
                           up to 3600 (default 2)
  --format FORMAT          text (default) or json (one object with the keys of
                           list, then ipv6_addresses, ipv4_web, ipv4_url, ipv6_web,
                           ipv6_url)
  -h, --help               show this help
)"_ba;

const QByteArray SetHelp = R"(Usage: korvelctl set ID --dhcp
       korvelctl set ID --static ADDRESS MASK GATEWAY [--force]
       korvelctl set --from FILE.csv [--force]

Sends a device new IPv4 settings three times, 50 ms apart, then searches again
every 500 ms for up to 2 s until the device reports the settings sent.
Values are checked and normalised as the window's editor does (192.168.001.010
is sent as 192.168.1.10); a value that is refused is named and nothing is sent.
Static settings that would cut the device off are refused the same way, with
the reason, unless --force is given.

Options:
  --dhcp                   the device obtains its settings by DHCP
  --static ADDRESS MASK GATEWAY
                           static settings
  --from FILE.csv          one device per row, columns ID, DHCP (1 or 0), address,
                           mask, gateway; an optional header row whose first field
                           is ID. Every row is checked before anything is sent;
                           then each device in turn, one progress line each, and
                           a summary
  --force                  send settings that would cut a device off all the same:
                           a loopback, multicast or broadcast address, the subnet's
                           own network or broadcast address, a gateway outside the
                           subnet
  -h, --help               show this help

Exit status: 0 confirmed (every device, with --from); 1 the system refused to
send; 2 a refused value or file row, or settings that would cut a device off
without --force, nothing sent; 3 not confirmed.
)"_ba;

// Reasons name what was refused; whatever an argument holds reaches the terminal escaped.
QString shown(const QString &argument)
{
    return QString::fromUtf8(terminalSafe(argument.toUtf8()));
}

EarlyExit refuse(const QString &reason, const char *command)
{
    const QByteArray hint = command ? "korvelctl " + QByteArray(command) + " --help" : QByteArray("korvelctl --help");
    return {InvalidArguments, {}, "korvelctl: " + reason.toUtf8() + "\nTry '" + hint + "' for more information.\n"};
}

EarlyExit help(const QByteArray &text)
{
    return {Success, text, {}};
}

std::optional<std::chrono::milliseconds> readSeconds(const QString &text)
{
    static const QRegularExpression seconds(u"^[0-9]{1,4}(\\.[0-9]{1,3})?$"_s);
    if (!seconds.match(text).hasMatch())
        return std::nullopt;
    const auto wait = std::chrono::milliseconds(qRound64(text.toDouble() * 1000));
    if (wait <= std::chrono::milliseconds::zero() || wait > LongestWait)
        return std::nullopt;
    return wait;
}

// The arguments of one command, taken from the front; "--name=value" counts as "--name value".
class Arguments
{
public:
    explicit Arguments(QStringList list)
    {
        for (const QString &argument : list) {
            const qsizetype equals = argument.indexOf(u'=');
            if (argument.startsWith(u"--") && equals > 2) {
                items.append(argument.left(equals));
                items.append(argument.mid(equals + 1));
            } else {
                items.append(argument);
            }
        }
    }

    bool asksForHelp() const { return items.contains(u"--help"_s) || items.contains(u"-h"_s); }
    // Whether the flag was given anywhere, taking it out.
    bool takeFlag(const QString &flag) { return items.removeAll(flag) > 0; }
    bool atEnd() const { return items.isEmpty(); }
    QString take() { return items.takeFirst(); }
    // The value after an option, or nothing at the end.
    std::optional<QString> value()
    {
        if (items.isEmpty())
            return std::nullopt;
        return items.takeFirst();
    }

private:
    QStringList items;
};

// The value after --wait, or nothing when it is missing or not seconds above 0 and up to an hour.
std::optional<std::chrono::milliseconds> readWait(Arguments &arguments)
{
    const std::optional<QString> value = arguments.value();
    return value ? readSeconds(*value) : std::nullopt;
}

EarlyExit refuseWait(const char *command)
{
    return refuse(u"--wait takes a number of seconds above 0 and up to 3600"_s, command);
}

bool isOption(const QString &argument)
{
    return argument.startsWith(u'-') && argument.size() > 1;
}

std::variant<Invocation, EarlyExit> readList(Arguments arguments)
{
    if (arguments.asksForHelp())
        return help(ListHelp);
    ListInvocation list;
    while (!arguments.atEnd()) {
        const QString option = arguments.take();
        if (option == u"--wait") {
            const auto wait = readWait(arguments);
            if (!wait)
                return refuseWait("list");
            list.wait = *wait;
        } else if (option == u"--format") {
            const auto value = arguments.value();
            if (value == u"table")
                list.format = ListFormat::Table;
            else if (value == u"json")
                list.format = ListFormat::Json;
            else if (value == u"csv")
                list.format = ListFormat::Csv;
            else
                return refuse(u"--format takes table, json or csv"_s, "list");
        } else {
            return refuse(u"unexpected argument '%1'"_s.arg(shown(option)), "list");
        }
    }
    return list;
}

std::variant<Invocation, EarlyExit> readShow(Arguments arguments)
{
    if (arguments.asksForHelp())
        return help(ShowHelp);
    ShowInvocation show;
    bool haveId = false;
    while (!arguments.atEnd()) {
        const QString argument = arguments.take();
        if (argument == u"--wait") {
            const auto wait = readWait(arguments);
            if (!wait)
                return refuseWait("show");
            show.wait = *wait;
        } else if (argument == u"--format") {
            const auto value = arguments.value();
            if (value == u"text")
                show.format = ShowFormat::Text;
            else if (value == u"json")
                show.format = ShowFormat::Json;
            else
                return refuse(u"--format takes text or json"_s, "show");
        } else if (!isOption(argument) && !haveId) {
            show.id = argument.toUtf8();
            haveId = true;
        } else {
            return refuse(u"unexpected argument '%1'"_s.arg(shown(argument)), "show");
        }
    }
    if (!haveId)
        return refuse(u"show needs the ID of a device"_s, "show");
    if (const QString refusal = idRefusal(show.id); !refusal.isEmpty())
        return refuse(refusal, "show");
    return show;
}

std::variant<Invocation, EarlyExit> readSetFromFile(Arguments arguments, bool force)
{
    const auto path = arguments.value();
    if (!path || path->isEmpty())
        return refuse(u"--from needs the name of a CSV file"_s, "set");
    if (!arguments.atEnd())
        return refuse(u"unexpected argument '%1' after --from FILE"_s.arg(shown(arguments.take())), "set");
    auto loaded = loadSettingsFile(*path, force ? CutOffSettings::Sent : CutOffSettings::Refused);
    if (const QStringList *refusals = std::get_if<QStringList>(&loaded)) {
        QByteArray text;
        for (const QString &refusal : *refusals)
            text += "korvelctl: " + shown(*path).toUtf8() + ": " + refusal.toUtf8() + '\n';
        return EarlyExit{InvalidArguments, {}, text + "Nothing was sent.\n"};
    }
    return SetInvocation{std::get<QList<TKorvelDevice>>(std::move(loaded)), true, force};
}

std::variant<Invocation, EarlyExit> readSet(Arguments arguments)
{
    if (arguments.asksForHelp())
        return help(SetHelp);
    if (arguments.atEnd())
        return refuse(u"set needs an ID and --dhcp or --static, or --from FILE.csv"_s, "set");
    const bool force = arguments.takeFlag(u"--force"_s);
    if (arguments.atEnd())
        return refuse(u"set needs an ID and --dhcp or --static, or --from FILE.csv"_s, "set");
    const QString first = arguments.take();
    if (first == u"--from")
        return readSetFromFile(std::move(arguments), force);
    if (isOption(first))
        return refuse(u"set needs the ID of a device first, not '%1'"_s.arg(first), "set");

    const QByteArray id = first.toUtf8();
    const std::optional<QString> mode = arguments.value();
    std::variant<TKorvelDevice, QString> change;
    if (mode == u"--dhcp") {
        change = settingsChange(id, true, {}, {}, {}, CutOffSettings::Sent);
    } else if (mode == u"--static") {
        const auto address = arguments.value();
        const auto mask = arguments.value();
        const auto gateway = arguments.value();
        if (!gateway)
            return refuse(u"--static needs three values: ADDRESS MASK GATEWAY"_s, "set");
        change = settingsChange(id, false, *address, *mask, *gateway, CutOffSettings::Sent);
    } else if (!mode) {
        return refuse(u"set ID needs --dhcp or --static ADDRESS MASK GATEWAY"_s, "set");
    } else {
        return refuse(u"unexpected argument '%1'"_s.arg(shown(*mode)), "set");
    }
    if (!arguments.atEnd())
        return refuse(u"unexpected argument '%1'"_s.arg(shown(arguments.take())), "set");
    if (const QString *reason = std::get_if<QString>(&change))
        return refuse(*reason + u"; nothing was sent"_s, "set");
    TKorvelDevice checked = std::get<TKorvelDevice>(std::move(change));
    if (const std::optional<QString> cutOff = reasonToAsk(checked); cutOff && !force)
        return EarlyExit{InvalidArguments,
                         {},
                         "korvelctl: " + cutOff->toUtf8()
                             + "\nNothing was sent; --force sends these settings anyway.\n"};
    return SetInvocation{{std::move(checked)}, false, force};
}

} // namespace

std::variant<Invocation, EarlyExit> readCommandLine(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return refuse(u"a command is needed: list, show or set"_s, nullptr);
    const QString command = arguments.first();
    Arguments rest(arguments.mid(1));
    if (command == u"--help" || command == u"-h" || command == u"help")
        return help(MainHelp);
    if (command == u"--version")
        return EarlyExit{Success, "korvelctl " KORVEL_VERSION "\n", {}};
    if (command == u"list")
        return readList(std::move(rest));
    if (command == u"show")
        return readShow(std::move(rest));
    if (command == u"set")
        return readSet(std::move(rest));
    return refuse(u"unknown command '%1'"_s.arg(shown(command)), nullptr);
}
