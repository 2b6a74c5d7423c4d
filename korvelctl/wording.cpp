/*
 * Puts the outcomes of the other layers into fixed English, as text for the caller to show;
 * nothing here prints or keeps state. The helpers in the unnamed namespace make parts of sentences
 * from one value each (a fault, a place, a set of settings), the functions after it join those
 * parts into whole messages, and listed() does the joining wherever several items are named. The
 * switches over enumerations have no default label, so a compiler that warns about unhandled
 * enumerators points at the switch that needs a new case. Texts go out as QString, or as
 * QByteArray in UTF-8 where the caller wants bytes.
 */
#include "wording.h"

#include "csv.h"
#include "deviceaddress.h"
#include "deviceinspection.h"
#include "devicelinks.h"
#include "hardwareaddress.h"
#include "ipv4bits.h"
#include "korveldevice.h"
#include "receiving.h"
#include "settingsfile.h"

#include <QStringList>

#include <algorithm>

namespace CtlWording {

// IPv4 settings

namespace {

QString subnetText(quint32 subnet, int prefixLength)
{
    return QStringLiteral("%1/%2").arg(Ipv4::dotted(subnet)).arg(prefixLength);
}

// What is wrong with the value, as the end of a sentence.
QString faultText(const CutOff &cutOff)
{
    // Built before the switch because five of the faults name the subnet. For the others it is
    // dropped, so their text does not depend on the subnet or the prefix length.
    const QString subnet = subnetText(cutOff.subnet, cutOff.prefixLength);
    switch (cutOff.fault) {
    case CutOff::Fault::Unspecified:
        return QStringLiteral("is the unspecified address");
    case CutOff::Fault::Broadcast:
        return QStringLiteral("is the broadcast address");
    case CutOff::Fault::Loopback:
        return QStringLiteral("is a loopback address");
    case CutOff::Fault::Multicast:
        return QStringLiteral("is a multicast address");
    // Leaves the switch for the return at the end, which gives the function a result on every path
    // without a default label.
    case CutOff::Fault::Reserved:
        break;
    case CutOff::Fault::NetworkOfSubnet:
        return QStringLiteral("is the network address of the subnet %1").arg(subnet);
    case CutOff::Fault::BroadcastOfSubnet:
        return QStringLiteral("is the broadcast address of the subnet %1").arg(subnet);
    case CutOff::Fault::OutsideSubnet:
        return QStringLiteral("lies outside the device's subnet %1").arg(subnet);
    case CutOff::Fault::SingleHost:
        return QStringLiteral("leaves the device alone in its subnet %1").arg(subnet);
    case CutOff::Fault::PairWithoutPeer:
        return QStringLiteral("leaves the device one other address in its subnet %1, and the gateway is not that "
                              "address")
            .arg(subnet);
    }
    return QStringLiteral("is a reserved address");
}

QString cutOffText(const CutOff &cutOff)
{
    // Needed twice: for the field's name and for the consequence. A bad gateway costs the device
    // only the way to other networks, while a bad address or mask takes it off its own.
    const bool isGateway = cutOff.field == CutOff::Field::Gateway;
    const QString field = cutOff.field == CutOff::Field::Address ? QStringLiteral("address")
                          : isGateway                            ? QStringLiteral("gateway")
                                                                 : QStringLiteral("subnet mask");
    return QStringLiteral("The %1 %2 %3, so the device %4.")
        .arg(field, Ipv4::dotted(cutOff.value), faultText(cutOff),
             isGateway ? QStringLiteral("could not reach other networks")
                       : QStringLiteral("would drop off the network"));
}

// The refused text stands between double quotes, so that an empty one still shows, as "".
QString invalidText(const InvalidValue &invalid)
{
    switch (invalid.field) {
    case InvalidValue::Field::Address:
        return QStringLiteral("The address \"%1\" is not a valid IPv4 address.").arg(QString::fromUtf8(invalid.text));
    case InvalidValue::Field::SubnetMask:
        return QStringLiteral("The subnet mask \"%1\" is not a valid subnet mask.")
            .arg(QString::fromUtf8(invalid.text));
    case InvalidValue::Field::Gateway:
        // The gateway shares the last return, as Reserved does in faultText().
        break;
    }
    return QStringLiteral("The gateway \"%1\" is not a valid IPv4 address.").arg(QString::fromUtf8(invalid.text));
}

QString twinPlace(const QByteArray &id, const DeviceTwin &twin)
{
    QString place = QStringLiteral("at %1 on %2").arg(addressText(twin.source), twin.link.name);
    QStringList notes;
    if (twin.id != id)
        notes << QStringLiteral("as %1").arg(QString::fromUtf8(twin.id));
    if (!twin.macAddress.isEmpty())
        notes << QStringLiteral("MAC address %1").arg(QString::fromLatin1(HardwareAddress::text(twin.macAddress)));
    if (!notes.isEmpty())
        place += QStringLiteral(" (%1)").arg(notes.join(QStringLiteral(", ")));
    return place;
}

QString addresses(const QByteArray &address, const QByteArray &subnetMask, const QByteArray &gateway)
{
    // All three texts go into one arg() call, which replaces the markers in a single pass. With
    // chained calls, a text that itself holds "%2" would be taken for a marker.
    return QStringLiteral("address %1, subnet mask %2, gateway %3")
        .arg(QString::fromUtf8(address), QString::fromUtf8(subnetMask), QString::fromUtf8(gateway));
}

// With DHCP the address fields say nothing about what was asked for, so they are left out.
// reportedSettings() does show them with DHCP, as what the device holds at the moment.
QString sentSettings(const SettingsChange &sent)
{
    const Ipv4Settings &settings = sent.settings;
    if (settings.dhcp)
        return QStringLiteral("DHCP");
    return QStringLiteral("static ")
           + addresses(settings.address.text, settings.subnetMask.text, settings.gateway.text);
}

QString reportedSettings(const Ipv4Settings &reported)
{
    const QString held = addresses(reported.address.text, reported.subnetMask.text, reported.gateway.text);
    return reported.dhcp ? QStringLiteral("DHCP, with ") + held : QStringLiteral("static ") + held;
}

// A count that opens a sentence, hence the capitals. The table starts at two, so 2 reads words[0],
// "Two", and 10 reads words[8], "Ten"; 0, 1 and anything from 11 on come out as digits.
QString howMany(qsizetype count)
{
    static const char *const words[] = {"Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten"};
    if (count >= 2 && count <= 10)
        return QString::fromLatin1(words[count - 2]);
    return QString::number(count);
}

// What one sender said in a round in which it said more than one thing: the addresses where they tell its
// replies apart, else the whole settings.
QString answeredWith(const TwinAnswer &answer)
{
    QStringList answers;
    for (const Ipv4Settings &one : answer.said)
        answers.append(QStringLiteral("with ")
                       + (answer.addressesTellApart() ? QString::fromUtf8(one.address.text) : reportedSettings(one)));
    return QStringLiteral(" (which answers %1)").arg(listed(answers));
}

// Names the senders that answered to the ID after the settings went out. Each place is built
// complete with its notes before the list is cut to TwinsReached::Named entries and a last one
// such as "2 more".
QString twinsAnswered(const SettingsChange &sent, const SaveOutcome &outcome)
{
    QStringList where;
    for (const TwinAnswer &answer : twinAnswers(outcome)) {
        // No "at" here, unlike in twinPlace(): the closing sentence says it once, in front of the
        // whole list.
        QString place = addressText(answer.sender.source);
        QStringList notes;
        if (answer.sender.id != sent.id)
            notes << QStringLiteral("as %1").arg(QString::fromUtf8(answer.sender.id));
        if (const QByteArray mac = twinMacAddress(sent, answer.sender); !mac.isEmpty())
            notes << QStringLiteral("MAC address %1").arg(QString::fromLatin1(HardwareAddress::text(mac)));
        if (!notes.isEmpty())
            place += QStringLiteral(" (%1)").arg(notes.join(QStringLiteral(", ")));
        // A sender that said a single thing needs no further words; one that gave several
        // different answers has them listed.
        if (answer.said.size() > 1)
            place += answeredWith(answer);
        where.append(place);
    }
    // As many places as the refusal names; the count still counts them all.
    if (const qsizetype unnamed = where.size() - TwinsReached::Named; unnamed > 0) {
        where.resize(TwinsReached::Named);
        where.append(QStringLiteral("%1 more").arg(unnamed));
    }
    return QStringLiteral("%1 devices answer to ID %2: at %3. Check which one took the new settings.")
        .arg(howMany(outcome.senders.size()), QString::fromUtf8(sent.id), listed(where));
}

} // namespace

QString listed(const QStringList &items)
{
    // value(0) returns an empty string for an empty list, where first() would need an element. So
    // this one line serves both no item and one item.
    if (items.size() < 2)
        return items.value(0);
    // The commas join all but the last item. For a, b and c, mid(0, 2) gives "a, b", and " and c"
    // follows; with two items there is nothing to put a comma between.
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + items.last();
}

QString askReason(const AskReason &reason)
{
    if (const InvalidValue *invalid = std::get_if<InvalidValue>(&reason))
        return invalidText(*invalid);
    // Reached only when the reason is no InvalidValue. A further alternative in AskReason would
    // make std::get throw here, so it needs its own branch first.
    return cutOffText(std::get<CutOff>(reason));
}

// Written for at least one twin. A single one gets a sentence of its own, since "both" and "them
// all" differ, and its place is set off by a comma instead of a list after a colon.
QString twins(const TwinsReached &twins)
{
    const QString id = QString::fromUtf8(twins.id);
    if (twins.twins.size() == 1)
        return QStringLiteral("Another device answers to ID %1, %2. The new settings would reach both.")
            .arg(id, twinPlace(twins.id, twins.twins.first()));
    QStringList places;
    // first(n) may not ask for more elements than there are, hence the minimum. If Named were 3,
    // five twins would give three places and then "2 more".
    for (const DeviceTwin &twin : twins.twins.first(std::min(twins.twins.size(), TwinsReached::Named)))
        places.append(twinPlace(twins.id, twin));
    if (const qsizetype unnamed = twins.twins.size() - places.size(); unnamed > 0)
        places.append(QStringLiteral("%1 more").arg(unnamed));
    // The count is turned into a string first because the arg() that takes several values at once
    // accepts only strings, and the single pass keeps a "%" in an ID or a link name from being
    // read as a marker.
    return QStringLiteral("%1 other devices answer to ID %2: %3. The new settings would reach them all.")
        .arg(QString::number(twins.twins.size()), id, listed(places));
}

// The system's reason is used for every kind but NoInterface, which has a fixed text instead.
QString sendFailure(const SendFailure &failure)
{
    if (failure.kind == SendFailure::Kind::NoInterface)
        return QStringLiteral("no network interface can reach the devices");
    return failure.systemReason;
}

// NotYetConfirmed takes the return after the switch, so every path yields one of the four texts.
QByteArray progressWord(SaveProgress progress)
{
    switch (progress) {
    case SaveProgress::NotSent:
        return "not sent";
    case SaveProgress::Sent:
        return "sent";
    case SaveProgress::Confirmed:
        return "confirmed";
    case SaveProgress::NotYetConfirmed:
        break;
    }
    return "not yet confirmed";
}

QString unconfirmed(const SettingsChange &sent, const SaveOutcome &outcome)
{
    switch (outcome.result) {
    case SaveOutcome::Result::Twins:
        return twinsAnswered(sent, outcome);
    case SaveOutcome::Result::OtherSettings:
        return QStringLiteral("The new IP settings were sent (%1), but the device still reports %2.")
            .arg(sentSettings(sent), reportedSettings(outcome.reported));
    // These three share the last sentence, which says that the settings were sent and not
    // confirmed. That fits only NoReply, so a caller has to deal with Refused and Confirmed before
    // asking for this text.
    case SaveOutcome::Result::Refused:
    case SaveOutcome::Result::Confirmed:
    case SaveOutcome::Result::NoReply:
        break;
    }
    return QStringLiteral("The new IP settings were sent (%1), but the device has not confirmed them yet. "
                          "A new search in a few seconds will show whether it took them.")
        .arg(sentSettings(sent));
}

// linkName is read only for NoNetwork and the network only for NoFreeAddress; the remaining reason
// uses neither.
QString noProposal(const NoProposal &reason)
{
    switch (reason.reason) {
    case NoProposal::Reason::NoNetworkAnswered:
        break;
    case NoProposal::Reason::NoNetwork:
        return QStringLiteral("%1 holds no IPv4 network of the workstation's.").arg(reason.linkName);
    case NoProposal::Reason::NoFreeAddress:
        return QStringLiteral("No free address was found near the top of %1.").arg(reason.network);
    }
    return QStringLiteral("The device answered on no interface that holds an IPv4 network.");
}

QString freeAddressCaveat(const AddressProposal &proposal)
{
    return QStringLiteral("No host answered for %1 just now, but it may still belong to a DHCP pool or to a host that "
                          "is switched off.")
        .arg(QString::fromLatin1(proposal.settings.address.text));
}

QString leftOutGateway(const CutOff &gateway)
{
    return QStringLiteral("The link's default gateway %1 is not proposed: it %2, so the device could not reach other "
                          "networks through it.")
        .arg(Ipv4::dotted(gateway.value), faultText(gateway));
}

// Search and inspection

QByteArray webVerdict(const WebVerdict &verdict)
{
    const QByteArray family = verdict.family == WebVerdict::Family::IPv4 ? "IPv4" : "IPv6";
    switch (verdict.outcome) {
    case WebVerdict::Outcome::Possible:
        return "Web access via " + family + " possible";
    case WebVerdict::Outcome::Unavailable:
        return family + " unavailable or invalid configuration";
    case WebVerdict::Outcome::UntestedLocally:
        // The one outcome that needs a reason from the verdict itself; localReason() is not asked
        // for the others.
        return "Web access via " + family + " could not be tested: " + verdict.localReason();
    case WebVerdict::Outcome::WorkstationAddress:
        return "Web access via " + family + " not tested: the device reports this workstation's own address";
    }
    // Every outcome returns above. Reaching this point is undefined behaviour in a release build,
    // so a new outcome must get its case; the return only satisfies compilers that still expect
    // one.
    Q_UNREACHABLE();
    return {};
}

// The noun follows the number listed, not the number tried: "1 of 3 addresses tried", but "1 of 1
// address tried".
QByteArray addressCoverage(const AddressCoverage &coverage)
{
    return QByteArray::number(coverage.tried) + " of " + QByteArray::number(coverage.listed)
           + (coverage.listed == 1 ? " address tried" : " addresses tried");
}

// Expects at least one loss, as the causes come from the counters above zero and the line would
// otherwise end after its colon. When both counters are set, listed() joins the two causes with
// "and".
QString lostReplies(const ReceiveLosses &losses, int requests)
{
    QStringList causes;
    if (losses.receiveBuffer > 0)
        causes.append(QStringLiteral("the receive buffer was full"));
    if (losses.queue > 0)
        causes.append(QStringLiteral("too many replies were waiting to be listed"));
    // The whole pattern is chosen by the total before anything is filled in, so that noun and verb
    // agree. Chaining arg() does no harm here: the number and the causes hold no "%".
    QString line = (losses.total() == 1 ? QStringLiteral("%1 reply was lost: %2")
                                        : QStringLiteral("%1 replies were lost: %2"))
                       .arg(losses.total())
                       .arg(listed(causes));
    // Sending the search again can bring more replies at once, so the number of sendings is told,
    // but only when it was more than one.
    if (requests > 1)
        line += QStringLiteral("; the search was sent %1 times").arg(requests);
    return line;
}

// Expects at least one link. The number of names picks "link" or "links", and the names go in as
// one string in one arg() call.
QString goneLinks(const QList<LinkInterface> &links)
{
    QStringList names;
    for (const LinkInterface &link : links)
        names.append(link.name);
    return (names.size() == 1 ? QStringLiteral("the link %1 went away during the search")
                              : QStringLiteral("the links %1 went away during the search"))
        .arg(listed(names));
}

QString linkWithoutIPv4(const QString &link)
{
    return QStringLiteral("%1 is connected but has no IPv4 address: devices on it cannot answer").arg(link);
}

// set --from: the settings file and its CSV

QByteArray csvRefusal(const CsvRefusal &refusal)
{
    // Every fault is tied to a line, so each text begins with this prefix. settingsFileRefusal()
    // relies on that and adds none of its own to a CSV refusal.
    const QByteArray line = "line " + QByteArray::number(refusal.line) + ": ";
    switch (refusal.fault) {
    case CsvRefusal::Fault::QuoteInsideUnquotedField:
        return line + "a double quote inside a field that does not start with one";
    case CsvRefusal::Fault::TextAfterClosingQuote:
        return line + "text after the closing double quote of a field";
    case CsvRefusal::Fault::QuoteNeverClosed:
        return line + "a double quote that is never closed";
    }
    Q_UNREACHABLE();
    return {};
}

QByteArray settingsFileRefusal(const SettingsFileRefusal &refusal)
{
    using Kind = SettingsFileRefusal::Kind;
    // Used by the kinds that concern a row or a place in the file. NoDevice, Unreadable, TooLarge
    // and NoEnd concern the whole file, where the line is 0, and leave it out.
    const QByteArray line = "line " + QByteArray::number(refusal.line) + ": ";
    switch (refusal.kind) {
    case Kind::Csv:
        // Returned without the prefix, which csvRefusal() has already put in; adding it here would
        // show the line twice.
        return csvRefusal({refusal.csv, refusal.line});
    case Kind::ColumnNamedTwice:
        return line + "the header row names the " + refusal.columns.value(0) + " column twice";
    case Kind::ColumnsMissing: {
        QStringList names;
        for (const QByteArray &column : refusal.columns)
            names.append(QString::fromLatin1(column));
        return line + "the header row has no " + listed(names).toUtf8() + (names.size() == 1 ? " column" : " columns")
               + "; it needs ID, DHCP, address, mask and gateway, in any order";
    }
    case Kind::ColumnCount:
        // The number expected depends on the file. With a header of 7 columns, a row of 6 reads "6
        // columns instead of 7, as in the header row"; an empty headerColumns means there is no
        // header, and the fixed 5 applies.
        if (refusal.headerColumns)
            return line + QByteArray::number(refusal.count) + " columns instead of "
                   + QByteArray::number(*refusal.headerColumns) + ", as in the header row";
        return line + QByteArray::number(refusal.count) + " columns instead of 5 (ID, DHCP, address, mask, gateway)";
    case Kind::DhcpNeither:
        return line + "the DHCP column holds neither 1 nor 0";
    case Kind::ValueRefused:
        return line + refusal.reason.toUtf8();
    case Kind::IdTwice:
        return line + "the ID " + refusal.id + " comes twice in the file (first on line "
               + QByteArray::number(refusal.firstLine) + ')';
    case Kind::NoDevice:
        return "the file holds no device";
    case Kind::Unreadable:
        return "cannot be read: " + refusal.reason.toUtf8();
    case Kind::TooLarge:
        return "is larger than " + QByteArray::number(MaxSettingsFileBytes) + " bytes";
    case Kind::NoEnd:
        // Converted to seconds as a floating-point number so that fractions survive: 10'000 ms
        // shows as "10 s" and 1500 ms as "1.5 s".
        return "did not end within " + QByteArray::number(std::chrono::duration<double>(refusal.waited).count())
               + " s (a pipe whose writer stays open never ends)";
    case Kind::Json:
        return line + "not JSON as list --format json writes it: " + refusal.reason.toUtf8();
    case Kind::JsonNotArray:
        return line + "the JSON is not an array of devices, as list --format json writes";
    case Kind::JsonNotObject:
        return line + "this element of the array is not an object";
    // One kind covers both a missing key and a value of the wrong type. The type to name follows
    // from the key: dhcp is the only boolean, the others are strings.
    case Kind::JsonKey: {
        const QByteArray key = refusal.columns.value(0);
        return line + "the object has no key \"" + key + "\" or its value is not "
               + (key == "dhcp" ? "true or false" : "a string");
    }
    }
    // Every kind returns above, so a new one needs its case here, as in webVerdict().
    Q_UNREACHABLE();
    return {};
}

} // namespace CtlWording
