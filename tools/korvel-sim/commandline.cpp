/*
 * Turns the simulator's argument list into a SimulatorCommandLine or, at the first thing wrong,
 * into an error text for the caller to report. Small readers check one kind of value each and
 * return an empty optional for text they refuse; readCommandLine then words the message, as it
 * knows which option was at fault. The --device options build the device list first, since the
 * options that name a device look it up there by ID and write into it through pointers. Settings
 * of the whole simulator follow, and the half-filled result is dropped on an early return.
 */
#include "commandline.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QRegularExpression>

#include <optional>
#include <utility>

namespace {

using namespace Qt::StringLiterals;

// One hour. The limit is inclusive, and the error texts quote it, so changing it here changes
// both.
constexpr quint64 LongestWaitMs = 3'600'000;

// The parser prints this above the option list for --help. It is a raw string, so quotes, brackets
// and line breaks appear as typed, and the column alignment is part of the output.
const QString Description = uR"(Emulates Korvel devices for the tests and benchmarks of Korvel Administrator.

Use it only on loopback (127.0.0.0/8, ::1) or inside a private network
namespace, never on a real network: it answers whoever sends it a request.

It only answers requests, each to the address and port it came from, and
never sends anything unprompted:
  "0 1" (discovery)        every device replies "ID DHCP ADDRESS MASK GATEWAY NAME",
                           in --device order, followed by each --raw-reply
  "ID 6 IPv6"              each device whose ID matches, ignoring letter case,
                           and that has --ipv6 replies "ID 6 ADDR1 ADDR2 ...";
                           with --ipv6-any, then "ID 6 ADDR..." whatever the ID
  "ID 5 0 ADDR MASK GW"    matching devices take these static settings (DHCP 0)
  "ID 5 1"                 matching devices switch to DHCP (DHCP 1)
The two commands get no answer; the next discovery reply shows the new
settings (see --ignore-commands and --apply-late). Anything else is only logged.
A device of --silent-until-command answers no discovery request before its
first command, as a host that waits for one to speak for the device.

Standard output has one line per event, flushed at once. <ms> counts
milliseconds since start, IPv6 addresses are written in brackets, and <hex> is
the payload in lower-case hex, or - when it is empty:
  ready <port>                               once, when every socket listens
  web <ID> <addr>:<port>                     one per web interface, after ready
  rx <ms> <addr>:<port> <hex>                each datagram received
  tx <ms> <addr>:<port> <hex>                each datagram sent
  applied <ID> static <ADDR> <MASK> <GW>     a static IPv4 command applied
  applied <ID> dhcp                          a DHCP command applied
  ignored <ID>                               a command of --ignore-commands
  accept <ms> <ID> <addr>:<port> <peer>:<port>
                                             a web connection, closed at once
Errors go to standard error; a wrong argument ends it with status 1.
SIGINT and SIGTERM end it with status 0.

Options that name a device take its ID exactly as given to --device and apply
to every device with that ID. Texts are taken as UTF-8; other bytes can be
sent with --raw-reply.)"_s;

// The options as objects, each with its name, help text, value name and any default. The same
// object registers an option and later looks it up, so each name is written once. A new member
// must also be passed to addOptions or addOption in readCommandLine, or the parser refuses it as
// unknown. Defaults are texts and go through the same checks as typed values.
struct Options
{
    // The parser has no notion of a required option, so readCommandLine tests for this one itself.
    QCommandLineOption listen{u"listen"_s,
                              u"Where the devices listen for UDP requests: ADDR:PORT or [IPv6]:PORT, numeric. "
                              "PORT 0 lets the system choose (see the ready line). Required."_s,
                              u"ADDR:PORT"_s};
    QCommandLineOption device{u"device"_s,
                              u"One device. Everything after the fifth comma is the name, spaces and commas "
                              "included; DHCP is sent as it is (normally 1 or 0). Repeatable; the devices reply "
                              "in this order."_s,
                              u"ID,DHCP,ADDRESS,MASK,GATEWAY,NAME"_s};
    QCommandLineOption ipv6{u"ipv6"_s,
                            u"The device answers the IPv6 query with these addresses (any texts, in this order); "
                            "ID= answers with none. Repeatable, the addresses add up. Without it the device "
                            "does not answer the IPv6 query."_s,
                            u"ID=ADDR[,ADDR...]"_s};
    QCommandLineOption ipv6Any{u"ipv6-any"_s,
                               u"Besides the devices, a host that answers every IPv6 query at once, whatever ID it "
                               "names, with \"ID 6\" and these addresses (any texts). Repeatable, the addresses "
                               "add up."_s,
                               u"ADDR[,ADDR...]"_s};
    QCommandLineOption ipv6Delay{u"ipv6-delay"_s, u"The device answers the IPv6 query MS milliseconds late."_s,
                                 u"ID=MS"_s};
    QCommandLineOption web{u"web"_s,
                           u"The device's web interface accepts TCP connections on ADDR (numeric IPv4 or IPv6) "
                           "at --web-port and closes each at once. Repeatable. Without it the device refuses "
                           "connections."_s,
                           u"ID=ADDR"_s};
    QCommandLineOption webPort{
        u"web-port"_s, u"TCP port of every web interface; 0 lets the system choose (see the web lines). Default 80."_s,
        u"PORT"_s, u"80"_s};
    QCommandLineOption rawReply{u"raw-reply"_s,
                                u"One more discovery answer of exactly these bytes, given as an even number of hex "
                                "digits (empty: an empty datagram), sent after the devices' replies. Repeatable, "
                                "sent in order."_s,
                                u"HEX"_s};
    QCommandLineOption replyDelay{
        u"reply-delay"_s, u"Wait before the first answer to a discovery request. Default 0."_s, u"MS"_s, u"0"_s};
    QCommandLineOption ignoreCommands{
        u"ignore-commands"_s, u"The device ignores both IPv4 commands and keeps its settings. Repeatable."_s, u"ID"_s};
    QCommandLineOption applyLate{u"apply-late"_s,
                                 u"The device applies an IPv4 command only after it has answered one more discovery "
                                 "request with its old settings. Repeatable."_s,
                                 u"ID"_s};
    QCommandLineOption answerFromAddress{
        u"answer-from-address"_s,
        u"The device's discovery answers leave from the address it holds, which must be one of the host's; after "
        "a static IPv4 command, from the new one, as a device that moved would answer. Repeatable."_s,
        u"ID"_s};
    QCommandLineOption answerFrom{u"answer-from"_s,
                                  u"The device's discovery answers leave from ADDR, which must be one of the host's: "
                                  "a host that speaks for another device sends from that device's address. "
                                  "Repeatable."_s,
                                  u"ID=ADDR"_s};
    QCommandLineOption silentUntilCommand{
        u"silent-until-command"_s,
        u"The device answers no discovery request until it has heard an IPv4 command for its ID, which it then "
        "takes as the other options say. Repeatable."_s,
        u"ID"_s};
    QCommandLineOption replyGap{u"reply-gap"_s,
                                u"Pause between two successive answers to one discovery request. Default 0."_s, u"MS"_s,
                                u"0"_s};
    // The default is 1024 * 1024 bytes, one mebibyte.
    QCommandLineOption receiveBuffer{
        u"receive-buffer"_s,
        u"Bytes of receive buffer asked of the system for the device port (SO_RCVBUF; the system doubles it for its "
        "bookkeeping and caps it at net.core.rmem_max), as small as a device's. Default 1048576."_s,
        u"BYTES"_s, u"1048576"_s};
    QCommandLineOption repeatReply{u"repeat-reply"_s,
                                   u"The device answers each discovery request with COUNT copies of its reply, one "
                                   "after another, before the next device answers. Default 1."_s,
                                   u"ID=COUNT"_s};
};

// Inclusive, and small enough for the int that holds the count of copies.
constexpr quint64 MostReplyCopies = 1'000'000;

// Reads a decimal number from 0 to largest, both included: with 65535 as the limit, "65535" is
// read and "65536" is refused.
std::optional<quint64> readNumber(const QString &text, quint64 largest)
{
    // The conversion alone is too lenient, so the pattern also has to match: it refuses a sign, a
    // leading blank, a prefix such as 0x and an empty text.
    static const QRegularExpression digits(u"^[0-9]+$"_s);
    bool ok = false;
    // ok turns false when the number does not fit 64 bits, which the digit pattern cannot tell.
    const quint64 value = text.toULongLong(&ok);
    if (!digits.match(text).hasMatch() || !ok || value > largest)
        return std::nullopt;
    return value;
}

// "3600000" gives one hour and "3600001" nothing; "0" is a valid wait, distinct from the empty
// optional.
std::optional<std::chrono::milliseconds> readWait(const QString &text)
{
    const auto value = readNumber(text, LongestWaitMs);
    if (!value)
        return std::nullopt;
    return std::chrono::milliseconds(*value);
}

// Reads a numeric IPv4 or IPv6 address. No name is looked up, so "localhost" is refused. The text
// is taken by value because the brackets are cut from this copy.
std::optional<QHostAddress> readAddress(QString text)
{
    // Brackets go only as a pair: "[::1]" has 5 characters, and the 3 from index 1 are "::1". With
    // one bracket missing the text stays as it is and fails to parse.
    if (text.startsWith(u'[') && text.endsWith(u']'))
        text = text.mid(1, text.size() - 2);
    QHostAddress address;
    if (!address.setAddress(text))
        return std::nullopt;
    return address;
}

std::optional<SimulatedDevice> readDevice(const QString &argument)
{
    // Splitting the UTF-8 bytes is sound because a comma's byte never occurs inside a longer UTF-8
    // sequence.
    const QByteArray bytes = argument.toUtf8();
    QByteArrayList fields;
    qsizetype start = 0;
    for (int field = 0; field < 5; ++field) {
        const qsizetype comma = bytes.indexOf(',', start);
        if (comma < 0)
            return std::nullopt;
        fields.append(bytes.mid(start, comma - start));
        start = comma + 1;
    }
    // The options that name a device find it by this ID, so it cannot be empty.
    if (fields[0].isEmpty())
        return std::nullopt;

    SimulatedDevice device;
    device.id = fields[0];
    device.dhcp = fields[1];
    device.address = fields[2];
    device.subnetMask = fields[3];
    device.gateway = fields[4];
    // start is now just past the fifth comma. If nothing follows, it equals the size and the name
    // is empty.
    device.name = bytes.mid(start);
    return device;
}

// Reads pairs of hex digits in either case: "0aFF" gives two bytes, "0aF" is refused, and the
// empty text gives an empty array, not an empty optional.
std::optional<QByteArray> readHex(const QString &text)
{
    // This must come before fromHex, which skips characters that are not hex digits instead of
    // reporting them.
    static const QRegularExpression hexBytes(u"^([0-9A-Fa-f]{2})*$"_s);
    if (!hexBytes.match(text).hasMatch())
        return std::nullopt;
    return QByteArray::fromHex(text.toLatin1());
}

// Resolves "ID=VALUE" to the devices with that ID and the value.
std::variant<std::pair<QList<SimulatedDevice *>, QString>, QString> devicesAndValue(SimulatorSettings &settings,
                                                                                    const QString &optionName,
                                                                                    const QString &argument)
{
    // The first equals sign ends the ID, so the value may contain more of them.
    const qsizetype equals = argument.indexOf(u'=');
    if (equals < 0)
        return u"--%1 %2: expected ID=VALUE"_s.arg(optionName, argument);
    const QByteArray id = argument.left(equals).toUtf8();
    QList<SimulatedDevice *> devices;
    // The loop takes references because the pointers must lead to the devices in settings, not to
    // copies. They hold only until the list next grows, so no device may be appended while they
    // are in use. IDs are compared byte by byte, letter case included, and several devices may
    // share one.
    for (SimulatedDevice &device : settings.devices) {
        if (device.id == id)
            devices.append(&device);
    }
    if (devices.isEmpty())
        return u"--%1 %2: no --device has the ID %3"_s.arg(optionName, argument, QString::fromUtf8(id));
    // For "7=" the value is empty; whether that is allowed is up to the caller.
    return std::pair{devices, argument.mid(equals + 1)};
}

} // namespace

// The arguments must start with the program name, since the parser skips the first entry. The
// result holds either the settings or one error text; apart from --help, which ends the process,
// nothing is printed here.
std::variant<SimulatorCommandLine, QString> readCommandLine(const QStringList &arguments)
{
    const Options options;
    QCommandLineParser parser;
    parser.setApplicationDescription(Description);
    parser.addHelpOption();
    // Only registered options are recognised, so this has to precede parse.
    parser.addOptions({options.listen, options.device, options.ipv6, options.ipv6Any, options.ipv6Delay, options.web,
                       options.webPort, options.rawReply, options.replyDelay, options.replyGap, options.ignoreCommands,
                       options.applyLate, options.answerFromAddress, options.repeatReply});
    parser.addOptions({options.answerFrom, options.silentUntilCommand});
    parser.addOption(options.receiveBuffer);
    // Unlike process, parse returns on an unknown option or a missing value, which leaves the
    // reporting to the caller.
    if (!parser.parse(arguments))
        return parser.errorText();
    // showHelp prints the help and exits with status 0, so it does not return. It comes before the
    // check for --listen, so --help works alone.
    if (parser.isSet(u"help"_s))
        parser.showHelp(0);
    // A stray word is refused, not dropped: a device name with an unquoted space would otherwise
    // lose its second half unnoticed.
    if (!parser.positionalArguments().isEmpty())
        return u"unexpected argument %1"_s.arg(parser.positionalArguments().constFirst());

    SimulatorCommandLine commandLine;

    if (!parser.isSet(options.listen))
        return u"--listen ADDR:PORT is required"_s;
    const QString listen = parser.value(options.listen);
    // The last colon separates the port, as an IPv6 address has colons of its own: "[::1]:80"
    // splits at index 5 into "[::1]" and "80".
    const qsizetype colon = listen.lastIndexOf(u':');
    const QString host = listen.left(colon);
    const auto listenAddress = readAddress(host);
    const auto listenPort = readNumber(listen.mid(colon + 1), 65535);
    // Without brackets "::1:80" could be an address alone or an address and a port, so it is
    // refused.
    const bool bareIpv6 = host.contains(u':') && !host.startsWith(u'[');
    // With no colon, left(-1) and mid(0) both return the whole text, so the missing colon needs
    // its own test.
    if (colon < 0 || bareIpv6 || !listenAddress || !listenPort)
        return u"--listen %1: expected a numeric ADDR:PORT or [IPv6]:PORT"_s.arg(listen);
    commandLine.listenAddress = *listenAddress;
    // The limit of 65535 above makes this cast lossless.
    commandLine.listenPort = quint16(*listenPort);

    // A reference, so what is written below lands in the result.
    SimulatorSettings &settings = commandLine.settings;
    // All devices are added before any option looks one up: the order on the command line does not
    // matter, and the list no longer grows once pointers into it are handed out.
    for (const QString &argument : parser.values(options.device)) {
        const auto device = readDevice(argument);
        if (!device)
            return u"--device %1: expected ID,DHCP,ADDRESS,MASK,GATEWAY,NAME with a non-empty ID"_s.arg(argument);
        settings.devices.append(*device);
    }

    for (const QString &argument : parser.values(options.ipv6)) {
        auto resolved = devicesAndValue(settings, options.ipv6.names().constFirst(), argument);
        if (auto *failure = std::get_if<QString>(&resolved))
            return *failure;
        // These names refer into resolved, which must stay alive while they are used.
        const auto &[devices, list] = std::get<0>(resolved);
        QByteArrayList addresses;
        for (const QString &address : list.split(u',', Qt::SkipEmptyParts))
            addresses.append(address.toUtf8());
        // value_or makes the list exist even when no address was given: "7=" leaves an empty list,
        // which differs from no --ipv6 at all. "7=a,b" followed by "7=c" adds up to a, b, c.
        for (SimulatedDevice *device : devices)
            device->ipv6Addresses = device->ipv6Addresses.value_or(QByteArrayList{}) + addresses;
    }

    for (const QString &list : parser.values(options.ipv6Any)) {
        // value_or copies the old list before emplace replaces it, so repeated options add up, and
        // an empty value still leaves a list that exists.
        QByteArrayList &addresses = settings.anyIpv6Addresses.emplace(
            settings.anyIpv6Addresses.value_or(QByteArrayList{}));
        for (const QString &address : list.split(u',', Qt::SkipEmptyParts))
            addresses.append(address.toUtf8());
    }

    for (const QString &argument : parser.values(options.ipv6Delay)) {
        auto resolved = devicesAndValue(settings, options.ipv6Delay.names().constFirst(), argument);
        if (auto *failure = std::get_if<QString>(&resolved))
            return *failure;
        const auto &[devices, value] = std::get<0>(resolved);
        const auto delay = readWait(value);
        if (!delay)
            return u"--ipv6-delay %1: expected ID=MS, MS from 0 to %2"_s.arg(argument).arg(LongestWaitMs);
        // Assigned, not added: the last --ipv6-delay for an ID wins.
        for (SimulatedDevice *device : devices)
            device->ipv6Delay = *delay;
    }

    for (const QString &argument : parser.values(options.web)) {
        auto resolved = devicesAndValue(settings, options.web.names().constFirst(), argument);
        if (auto *failure = std::get_if<QString>(&resolved))
            return *failure;
        const auto &[devices, value] = std::get<0>(resolved);
        const auto address = readAddress(value);
        if (!address)
            return u"--web %1: expected ID=ADDR with a numeric address"_s.arg(argument);
        for (SimulatedDevice *device : devices)
            device->webAddresses.append(*address);
    }

    // The table's order decides when a device is named by both options: --apply-late is handled
    // second and wins, wherever it stands on the command line.
    const std::pair<const QCommandLineOption *, SimulatedDevice::Commands> commandHandling[] = {
        {&options.ignoreCommands, SimulatedDevice::Commands::Ignored},
        {&options.applyLate, SimulatedDevice::Commands::AppliedAfterOneOldReply}};
    for (const auto &[option, handling] : commandHandling) {
        for (const QString &id : parser.values(*option)) {
            // The option takes a bare ID; the appended equals sign lets the shared lookup split
            // it, with a value that nobody reads.
            auto resolved = devicesAndValue(settings, option->names().constFirst(), id + u'=');
            if (auto *failure = std::get_if<QString>(&resolved))
                return *failure;
            for (SimulatedDevice *device : std::get<0>(resolved).first)
                device->commands = handling;
        }
    }

    for (const QString &id : parser.values(options.answerFromAddress)) {
        auto resolved = devicesAndValue(settings, options.answerFromAddress.names().constFirst(), id + u'=');
        if (auto *failure = std::get_if<QString>(&resolved))
            return *failure;
        for (SimulatedDevice *device : std::get<0>(resolved).first)
            device->answersFromItsAddress = true;
    }

    for (const QString &argument : parser.values(options.answerFrom)) {
        auto resolved = devicesAndValue(settings, options.answerFrom.names().constFirst(), argument);
        if (auto *failure = std::get_if<QString>(&resolved))
            return *failure;
        const auto &[devices, value] = std::get<0>(resolved);
        const auto address = readAddress(value);
        if (!address)
            return u"--answer-from %1: expected ID=ADDR with a numeric address"_s.arg(argument);
        // A device has one such address, so a repeated option for the same ID replaces the earlier
        // one.
        for (SimulatedDevice *device : devices)
            device->answersFrom = *address;
    }

    for (const QString &id : parser.values(options.silentUntilCommand)) {
        auto resolved = devicesAndValue(settings, options.silentUntilCommand.names().constFirst(), id + u'=');
        if (auto *failure = std::get_if<QString>(&resolved))
            return *failure;
        for (SimulatedDevice *device : std::get<0>(resolved).first)
            device->silentUntilCommand = true;
    }

    for (const QString &argument : parser.values(options.repeatReply)) {
        auto resolved = devicesAndValue(settings, options.repeatReply.names().constFirst(), argument);
        if (auto *failure = std::get_if<QString>(&resolved))
            return *failure;
        const auto &[devices, value] = std::get<0>(resolved);
        const auto copies = readNumber(value, MostReplyCopies);
        // readNumber has no lower limit, so zero is refused here.
        if (!copies || *copies == 0)
            return u"--repeat-reply %1: expected ID=COUNT, COUNT from 1 to %2"_s.arg(argument).arg(MostReplyCopies);
        for (SimulatedDevice *device : devices)
            device->replyCopies = int(*copies);
    }

    // value returns the default "80" when the option is absent, so no isSet test is needed. Port 0
    // passes.
    const auto webPort = readNumber(parser.value(options.webPort), 65535);
    if (!webPort)
        return u"--web-port %1: expected a port from 0 to 65535"_s.arg(parser.value(options.webPort));
    settings.webPort = quint16(*webPort);

    for (const QString &hex : parser.values(options.rawReply)) {
        const auto payload = readHex(hex);
        if (!payload)
            return u"--raw-reply %1: expected an even number of hex digits"_s.arg(hex);
        // Appended in command-line order; an empty argument adds an empty payload.
        settings.rawReplies.append(*payload);
    }

    const auto replyDelay = readWait(parser.value(options.replyDelay));
    const auto replyGap = readWait(parser.value(options.replyGap));
    // One message serves both waits, so it quotes neither value.
    if (!replyDelay || !replyGap)
        return u"--reply-delay and --reply-gap take milliseconds from 0 to %1"_s.arg(LongestWaitMs);
    settings.replyDelay = *replyDelay;
    settings.replyGap = *replyGap;

    // 1 << 30 is 1073741824, which still fits the int it is cast to below.
    const auto receiveBuffer = readNumber(parser.value(options.receiveBuffer), 1 << 30);
    if (!receiveBuffer || *receiveBuffer == 0)
        return u"--receive-buffer %1: expected bytes from 1 to %2"_s.arg(parser.value(options.receiveBuffer))
            .arg(1 << 30);
    settings.receiveBufferBytes = int(*receiveBuffer);

    return commandLine;
}
