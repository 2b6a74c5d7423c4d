/*
 * Turns what checks, saves, searches and web tests found into the sentences a user reads. Helpers
 * in the unnamed namespaces word the recurring parts, such as a subnet, a set of settings or the
 * place of a twin, and the Wording functions choose a sentence and fill these parts in. Some
 * results are whole sentences, others are clauses that a caller puts after a colon, as
 * saveOutcome() does with sendFailure(), so capitals and full stops have to agree on both sides.
 * The source texts are English and are translated at the time of the call.
 */
#include "wording.h"

#include "changejournal.h"
#include "deviceaddress.h"
#include "deviceinspection.h"
#include "hardwareaddress.h"
#include "ipv4bits.h"
#include "korveldevice.h"
#include "makerregistry.h"
#include "searchstatus.h"

#include <QLocale>

#include <algorithm>

// IPv4 settings

namespace {

QString subnetText(quint32 subnet, int prefixLength)
{
    return QStringLiteral("%1/%2").arg(Ipv4::dotted(subnet)).arg(prefixLength);
}

// The field decides the consequence and the fault decides the reason: a bad address or subnet mask
// takes the device off the network, a bad gateway only keeps it from other networks. The first two
// fields return inside their own blocks, so whatever reaches the last switch is worded as a
// gateway.
QString cutOffText(const CutOff &cutOff)
{
    const QString value = Ipv4::dotted(cutOff.value);
    const QString subnet = subnetText(cutOff.subnet, cutOff.prefixLength);
    if (cutOff.field == CutOff::Field::Address) {
        switch (cutOff.fault) {
        case CutOff::Fault::Unspecified:
            return Wording::tr("The address %1 is the unspecified address, so the device would drop off the network.")
                .arg(value);
        case CutOff::Fault::Broadcast:
            return Wording::tr("The address %1 is the broadcast address, so the device would drop off the network.")
                .arg(value);
        case CutOff::Fault::Loopback:
            return Wording::tr("The address %1 is a loopback address, so the device would drop off the network.")
                .arg(value);
        case CutOff::Fault::Multicast:
            return Wording::tr("The address %1 is a multicast address, so the device would drop off the network.")
                .arg(value);
        // These have no sentence of their own for an address and take the general one about a
        // reserved address below the switch. As the switch has no default label, a compiler that
        // checks enum switches can point out a fault added later.
        case CutOff::Fault::Reserved:
        case CutOff::Fault::OutsideSubnet:
        case CutOff::Fault::SingleHost:
        case CutOff::Fault::PairWithoutPeer:
            break;
        case CutOff::Fault::NetworkOfSubnet:
            return Wording::tr(
                       "The address %1 is the network address of the subnet %2, so the device would drop off the "
                       "network.")
                .arg(value, subnet);
        case CutOff::Fault::BroadcastOfSubnet:
            return Wording::tr(
                       "The address %1 is the broadcast address of the subnet %2, so the device would drop off the "
                       "network.")
                .arg(value, subnet);
        }
        return Wording::tr("The address %1 is a reserved address, so the device would drop off the network.")
            .arg(value);
    }
    if (cutOff.field == CutOff::Field::SubnetMask) {
        // Two mask faults are told apart: a subnet with room for one other address that is not the
        // gateway, and, for whatever other fault is given, a subnet with no other address.
        if (cutOff.fault == CutOff::Fault::PairWithoutPeer)
            return Wording::tr(
                       "The subnet mask %1 leaves the device one other address in its subnet %2, and the gateway is "
                       "not that address, so the device would drop off the network.")
                .arg(value, subnet);
        return Wording::tr(
                   "The subnet mask %1 leaves the device alone in its subnet %2, so the device would drop off the "
                   "network.")
            .arg(value, subnet);
    }
    switch (cutOff.fault) {
    case CutOff::Fault::Unspecified:
        return Wording::tr("The gateway %1 is the unspecified address, so the device could not reach other networks.")
            .arg(value);
    case CutOff::Fault::Broadcast:
        return Wording::tr("The gateway %1 is the broadcast address, so the device could not reach other networks.")
            .arg(value);
    case CutOff::Fault::Loopback:
        return Wording::tr("The gateway %1 is a loopback address, so the device could not reach other networks.")
            .arg(value);
    case CutOff::Fault::Multicast:
        return Wording::tr("The gateway %1 is a multicast address, so the device could not reach other networks.")
            .arg(value);
    // As with the address, faults without a gateway sentence of their own end in the one about a
    // reserved address. OutsideSubnet does have its own here, because a gateway is judged against
    // the device's subnet.
    case CutOff::Fault::Reserved:
    case CutOff::Fault::SingleHost:
    case CutOff::Fault::PairWithoutPeer:
        break;
    case CutOff::Fault::NetworkOfSubnet:
        return Wording::tr(
                   "The gateway %1 is the network address of the subnet %2, so the device could not reach other "
                   "networks.")
            .arg(value, subnet);
    case CutOff::Fault::BroadcastOfSubnet:
        return Wording::tr(
                   "The gateway %1 is the broadcast address of the subnet %2, so the device could not reach other "
                   "networks.")
            .arg(value, subnet);
    case CutOff::Fault::OutsideSubnet:
        return Wording::tr(
                   "The gateway %1 lies outside the device's subnet %2, so the device could not reach other networks.")
            .arg(value, subnet);
    }
    return Wording::tr("The gateway %1 is a reserved address, so the device could not reach other networks.")
        .arg(value);
}

QString invalidText(const InvalidValue &invalid)
{
    // The text is quoted as it was given, since a value that is not valid has no number that could
    // be written out in dotted form.
    const QString text = QString::fromUtf8(invalid.text);
    switch (invalid.field) {
    case InvalidValue::Field::Address:
        return Wording::tr("The address \"%1\" is not a valid IPv4 address.").arg(text);
    case InvalidValue::Field::SubnetMask:
        return Wording::tr("The subnet mask \"%1\" is not a valid subnet mask.").arg(text);
    case InvalidValue::Field::Gateway:
        break;
    }
    return Wording::tr("The gateway \"%1\" is not a valid IPv4 address.").arg(text);
}

// Says where a twin was heard, as a phrase that twins() sets into its sentence. The MAC address is
// named only when it is known, and the twin's ID only when it differs from the one asked for,
// which gives four forms.
QString twinPlace(const QByteArray &id, const DeviceTwin &twin)
{
    const QString source = addressText(twin.source);
    if (!twin.macAddress.isEmpty()) {
        const QString mac = QString::fromLatin1(HardwareAddress::text(twin.macAddress));
        // The parts go into one arg() call, which replaces all the markers in a single pass. In a
        // chain of calls, a "%4" inside an ID reported by a device would be taken for a marker and
        // filled in.
        if (twin.id != id)
            return Wording::tr("at %1 on %2 (as %3, MAC address %4)")
                .arg(source, twin.link.name, QString::fromUtf8(twin.id), mac);
        return Wording::tr("at %1 on %2 (MAC address %3)").arg(source, twin.link.name, mac);
    }
    if (twin.id != id)
        return Wording::tr("at %1 on %2 (as %3)").arg(source, twin.link.name, QString::fromUtf8(twin.id));
    return Wording::tr("at %1 on %2").arg(source, twin.link.name);
}

QString sentSettings(const SettingsChange &sent)
{
    const Ipv4Settings &settings = sent.settings;
    // With DHCP on, the addresses are left out, as the device is to get them from a server.
    // reportedSettings() names them in that case too, because there they are what the device says
    // it has.
    if (settings.dhcp)
        return Wording::tr("DHCP");
    return Wording::tr("static address %1, subnet mask %2, gateway %3")
        .arg(QString::fromUtf8(settings.address.text), QString::fromUtf8(settings.subnetMask.text),
             QString::fromUtf8(settings.gateway.text));
}

QString reportedSettings(const Ipv4Settings &reported)
{
    const QString address = QString::fromUtf8(reported.address.text);
    const QString subnetMask = QString::fromUtf8(reported.subnetMask.text);
    const QString gateway = QString::fromUtf8(reported.gateway.text);
    if (reported.dhcp)
        return Wording::tr("DHCP, with address %1, subnet mask %2, gateway %3").arg(address, subnetMask, gateway);
    return Wording::tr("static address %1, subnet mask %2, gateway %3").arg(address, subnetMask, gateway);
}

// Up to ten, the twin warning counts in words.
QString howMany(qsizetype count)
{
    // The macro only marks the words for lupdate and leaves the English in the table; the
    // translation is looked up at each call, so a static table does not fix the language of the
    // first use.
    static const char *const words[] = {QT_TRANSLATE_NOOP("Wording", "Two"),   QT_TRANSLATE_NOOP("Wording", "Three"),
                                        QT_TRANSLATE_NOOP("Wording", "Four"),  QT_TRANSLATE_NOOP("Wording", "Five"),
                                        QT_TRANSLATE_NOOP("Wording", "Six"),   QT_TRANSLATE_NOOP("Wording", "Seven"),
                                        QT_TRANSLATE_NOOP("Wording", "Eight"), QT_TRANSLATE_NOOP("Wording", "Nine"),
                                        QT_TRANSLATE_NOOP("Wording", "Ten")};
    // The table starts at two, hence the offset: 2 reads words[0], "Two", and 10 reads words[8],
    // "Ten". Other counts, 0 and 1 included, are written in digits as the locale writes them.
    if (count >= 2 && count <= 10)
        return Wording::tr(words[count - 2]);
    return QLocale().toString(count);
}

// What one sender said in a round in which it said more than one thing: the addresses where they tell its
// replies apart, else the whole settings.
QString answeredWith(const TwinAnswer &answer)
{
    QStringList answers;
    for (const Ipv4Settings &one : answer.said)
        answers.append(Wording::tr("with %1").arg(answer.addressesTellApart() ? QString::fromUtf8(one.address.text)
                                                                              : reportedSettings(one)));
    return Wording::listed(answers);
}

// Words a save that more than one device answered. Each sender becomes one place, made of its
// address, its ID if that is not the one sent to, and its MAC address if twinMacAddress() yields
// one. The places are then shortened and joined into one sentence.
QString twinsAnswered(const SettingsChange &sent, const SaveOutcome &outcome)
{
    QStringList where;
    for (const TwinAnswer &answer : twinAnswers(outcome)) {
        const QString source = addressText(answer.sender.source);
        const QByteArray mac = twinMacAddress(sent, answer.sender);
        const QString macText = QString::fromLatin1(HardwareAddress::text(mac));
        QString place = answer.sender.id != sent.id
                            ? (mac.isEmpty()
                                   ? Wording::tr("%1 (as %2)").arg(source, QString::fromUtf8(answer.sender.id))
                                   : Wording::tr("%1 (as %2, MAC address %3)")
                                         .arg(source, QString::fromUtf8(answer.sender.id), macText))
                            : (mac.isEmpty() ? source : Wording::tr("%1 (MAC address %2)").arg(source, macText));
        // A sender that said only one thing needs no further note. One that gave differing replies
        // has them listed, since its place alone would hide that they disagree.
        if (answer.said.size() > 1)
            place = Wording::tr("%1 (which answers %2)").arg(place, answeredWith(answer));
        where.append(place);
    }
    // As many places as the refusal names; the count still counts them all.
    if (const qsizetype unnamed = where.size() - TwinsReached::Named; unnamed > 0) {
        where.resize(TwinsReached::Named);
        where.append(Wording::tr("%n more", nullptr, int(unnamed)));
    }
    return Wording::tr("%1 devices answer to ID %2: at %3. Check which one took the new settings.")
        .arg(howMany(outcome.senders.size()), QString::fromUtf8(sent.id), Wording::listed(where));
}

} // namespace

QString Wording::listed(const QStringList &items)
{
    // Qt joins English lists as "a, b, and c" (en_US) or "a, b, c" (C); the window's English has no
    // serial comma.
    const QLocale::Language language = QLocale().language();
    // Only English, and the C locale whose texts are English as well, is joined by hand below;
    // other languages use the list pattern of their own locale.
    if (language != QLocale::English && language != QLocale::C)
        return QLocale().createSeparatedList(items);
    // value(0) yields an empty string for an empty list, where first() would need at least one
    // item. A single item comes back unchanged.
    if (items.size() < 2)
        return items.value(0);
    // The last item is kept out of the comma join and added with "and": a, b, c becomes "a, b and
    // c", and a, b becomes "a and b".
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + items.last();
}

QString Wording::askReason(const AskReason &reason)
{
    if (const InvalidValue *invalid = std::get_if<InvalidValue>(&reason))
        return invalidText(*invalid);
    // InvalidValue has been ruled out by now, so the variant has to hold a CutOff: std::get throws
    // for anything else. A further kind of reason needs its own branch before this line.
    return cutOffText(std::get<CutOff>(reason));
}

QString Wording::twins(const TwinsReached &twins)
{
    const QString id = QString::fromUtf8(twins.id);
    // A single twin gets a sentence of its own that says "both"; the one below counts the twins
    // and says "them all".
    if (twins.twins.size() == 1)
        return tr("Another device answers to ID %1, %2. The new settings would reach both.")
            .arg(id, twinPlace(twins.id, twins.twins.first()));
    QStringList places;
    // first() must not be asked for more than the list holds, hence the smaller of the two sizes.
    // The twins beyond the limit are counted in one "more" entry, while the sentence itself gives
    // the full number.
    for (const DeviceTwin &twin : twins.twins.first(std::min(twins.twins.size(), TwinsReached::Named)))
        places.append(twinPlace(twins.id, twin));
    if (const qsizetype unnamed = twins.twins.size() - places.size(); unnamed > 0)
        places.append(tr("%n more", nullptr, int(unnamed)));
    // tr() fills in %n and picks the plural form from the number of all twins, named or not; arg()
    // then sets the ID and the list of places.
    return tr("%n other devices answer to ID %1: %2. The new settings would reach them all.", nullptr,
              int(twins.twins.size()))
        .arg(id, listed(places));
}

QString Wording::saveOutcome(const SettingsChange &sent, const SaveOutcome &outcome)
{
    // A stopped save is worded by how far it had got, and the result is not looked at. Only when
    // the save was not stopped does the result choose the sentence.
    if (outcome.stopped) {
        switch (*outcome.stopped) {
        case SaveProgress::NotSent:
            return tr("The save was stopped when the new IP settings were not sent.");
        case SaveProgress::Sent:
            return tr("The save was stopped when the new IP settings were sent.");
        case SaveProgress::Confirmed:
            return tr("The save was stopped when the new IP settings were confirmed.");
        // Leaves the switch for the sentence after it, as NoReply does in the next switch, so that
        // the function ends in a return on every path.
        case SaveProgress::NotYetConfirmed:
            break;
        }
        return tr("The save was stopped when the new IP settings were not yet confirmed.");
    }
    switch (outcome.result) {
    case SaveOutcome::Result::Refused:
        return tr("The new IP settings could not be sent: %1").arg(sendFailure(outcome.refusal));
    case SaveOutcome::Result::Confirmed:
        return tr("The new IP settings have been saved successfully.");
    case SaveOutcome::Result::Twins:
        return twinsAnswered(sent, outcome);
    case SaveOutcome::Result::OtherSettings:
        // Both sides are spelled out so that they can be compared. The settings sent and those
        // reported go through different helpers, because only the report names addresses under
        // DHCP.
        return tr("The new IP settings were sent (%1), but the device still reports %2.")
            .arg(sentSettings(sent), reportedSettings(outcome.reported));
    case SaveOutcome::Result::NoReply:
        break;
    }
    return tr("The new IP settings were sent (%1), but the device has not confirmed them yet. A new search in a few "
              "seconds will show whether it took them.")
        .arg(sentSettings(sent));
}

// Lists where a device's report departs from what was sent, with the reported value first and the
// sent one second. Returns an empty string when nothing differs, so a caller can tell agreement
// from the text alone.
QString Wording::differences(const SettingsChange &sent, const Ipv4Settings &reported)
{
    QStringList differing;
    if (sent.settings.dhcp != reported.dhcp)
        differing.append(reported.dhcp ? tr("DHCP (on instead of off)") : tr("DHCP (off instead of on)"));
    // Only static settings are compared field by field; with DHCP sent, the addresses come from a
    // server and there is nothing to hold them against. If static settings were sent and DHCP is
    // reported, the switch and the differing fields are both listed.
    if (!sent.settings.dhcp) {
        for (const Ipv4Settings::Field field : Ipv4Settings::Fields) {
            const Ipv4Value &was = sent.settings.value(field);
            const Ipv4Value &is = reported.value(field);
            if (was == is)
                continue;
            const QString values[] = {QString::fromUtf8(is.text), QString::fromUtf8(was.text)};
            switch (field) {
            case Ipv4Settings::Field::Address:
                differing.append(tr("the address (%1 instead of %2)").arg(values[0], values[1]));
                break;
            case Ipv4Settings::Field::SubnetMask:
                differing.append(tr("the subnet mask (%1 instead of %2)").arg(values[0], values[1]));
                break;
            case Ipv4Settings::Field::Gateway:
                differing.append(tr("the gateway (%1 instead of %2)").arg(values[0], values[1]));
                break;
            }
        }
    }
    if (differing.isEmpty())
        return {};
    return tr("Different from what was sent: %1.").arg(listed(differing));
}

QString Wording::noProposal(const NoProposal &reason)
{
    switch (reason.reason) {
    // The general sentence after the switch covers this case, where there is neither an interface
    // nor a network to name.
    case NoProposal::Reason::NoNetworkAnswered:
        break;
    case NoProposal::Reason::NoNetwork:
        return tr("%1 holds no IPv4 network of the workstation's.").arg(reason.linkName);
    case NoProposal::Reason::NoFreeAddress:
        return tr("No free address was found near the top of %1.").arg(reason.network);
    }
    return tr("The device answered on no interface that holds an IPv4 network.");
}

QString Wording::proposalNote(const AddressProposal &proposal)
{
    if (proposal.leftOutGateway) {
        return tr("Filled in %1/%2 without the link's default gateway. %3 No host answered for %1 just now, but it "
                  "may still belong to a DHCP pool or to a host that is switched off.")
            .arg(QString::fromLatin1(proposal.settings.address.text), proposal.network.section(QLatin1Char('/'), 1),
                 cutOffText(*proposal.leftOutGateway));
    }
    const QString address = QString::fromLatin1(proposal.settings.address.text);
    const QString prefixLength = proposal.network.section(QLatin1Char('/'), 1);
    // 0.0.0.0 is how the settings say that there is none: the link has no default gateway.
    if (proposal.settings.gateway.number == 0u) {
        return tr("Filled in %1/%2 with no gateway: no host answered for %1 just now, but it may still belong to a "
                  "DHCP pool or to a host that is switched off.")
            .arg(address, prefixLength);
    }
    return tr("Filled in %1/%2 with gateway %3: no host answered for %1 just now, but it may still belong to a DHCP "
              "pool or to a host that is switched off.")
        .arg(address, prefixLength, QString::fromLatin1(proposal.settings.gateway.text));
}

QString Wording::sendFailure(const SendFailure &failure)
{
    // Both returns are put after a colon by saveOutcome() and searchStatus(), so this text starts
    // in lower case and has no full stop. The system's reason is passed on as it stands.
    if (failure.kind == SendFailure::Kind::NoInterface)
        return tr("no network interface can reach the devices");
    return failure.systemReason;
}

// Says why a device's reported settings do not fit, as a clause without a capital or a full stop
// of its own. The kinds that concern the device as a whole return at once; OnEveryLink goes on to
// collect one reason for each link it answered on.
QString Wording::misfit(const Misfit &misfit)
{
    const QString address = QString::fromUtf8(misfit.reported.address.text);
    switch (misfit.kind) {
    case Misfit::Kind::NotAnAddress:
        return tr("%1 is not an IPv4 address").arg(address);
    case Misfit::Kind::NotAMask:
        return tr("%1 is not a subnet mask").arg(QString::fromUtf8(misfit.reported.subnetMask.text));
    case Misfit::Kind::NoDhcpServer:
        return tr("%1 is a link-local address: no DHCP server answered the device").arg(address);
    case Misfit::Kind::NoKnownInterface:
        return tr("%1 answered on no known interface").arg(address);
    case Misfit::Kind::OnEveryLink:
        break;
    }
    QStringList reasons;
    for (const LinkMisfit &link : misfit.links) {
        const QString subnet = subnetText(link.address, link.prefixLength);
        switch (link.kind) {
        case LinkMisfit::Kind::NoNetwork:
            reasons << tr("%1, where it answered, holds no IPv4 network of the workstation's").arg(link.link);
            break;
        // The braces give the list a scope of its own: without them the next case label would jump
        // past its initialisation, which C++ does not allow.
        case LinkMisfit::Kind::OutsideNetworks: {
            QStringList networks;
            for (const InterfaceNetwork &network : link.networks)
                networks << networkText(network);
            reasons
                << tr("%1 is outside %2 on %3, where it answered").arg(subnet, networks.join(tr(" and ")), link.link);
            break;
        }
        case LinkMisfit::Kind::LeavesWorkstationOut:
            reasons << tr("%1 does not hold the workstation's %2 on %3, where it answered")
                           .arg(subnet, link.workstation.toString(), link.link);
            break;
        }
    }
    // The reasons are separated by semicolons, because a single one may already contain commas and
    // an "and".
    return reasons.join(QStringLiteral("; "));
}

// Search and inspection

namespace {

QString translated(const char *text, int count = -1)
{
    // A count of -1 tells Qt that there is no number: no plural form is chosen and a %n would stay
    // in the text.
    return QCoreApplication::translate("Wording", text, nullptr, count);
}

// The texts are marked for lupdate where they are written. Without a loaded translation %n is filled in but no plural
// form chosen, so English picks its own source text; a translation gives every form of both.
QString counted(const char *one, const char *many, qsizetype count)
{
    // Only exactly 1 takes the first text: 1 gives "1 device", while 0 gives "0 devices". Markers
    // such as %1 are still open in the result and are for the caller to fill.
    return translated(count == 1 ? one : many, int(count));
}

} // namespace

// Builds one status line: first the state of the search, then, in this order, lost replies, links
// that went away, a chosen link that is gone and links without IPv4. The local add() joins each
// part to what is there already. A refused search returns early with its reason and the links
// without IPv4 only.
QString Wording::searchStatus(const SearchStatus &status)
{
    const auto withoutIPv4 = [](const QString &link) {
        return translated(QT_TRANSLATE_NOOP("Wording",
                                            "%1 is connected but has no IPv4 address: devices on it cannot answer."))
            .arg(link);
    };
    QString line;
    bool sentenceEnded = false; // the line so far ends a sentence, and so does not take a clause
    switch (status.state()) {
    case SearchStatus::State::Refused:
        // No interface qualified, maybe for want of an address: that is what the administrator can mend.
        line = translated(QT_TRANSLATE_NOOP("Wording", "The search could not be sent: %1"))
                   .arg(sendFailure(*status.refusal));
        for (const QString &link : status.linksWithoutIPv4)
            line += u' ' + withoutIPv4(link);
        return line;
    case SearchStatus::State::Searching:
    case SearchStatus::State::Unanswered:
        // Whoever was heard was lost: neither "searching" nor "nobody answered" is true then.
        if (status.losses.total() == 0) {
            line = status.state() == SearchStatus::State::Searching
                       ? translated(QT_TRANSLATE_NOOP("Wording", "Searching\u2026"))
                       : translated(QT_TRANSLATE_NOOP("Wording", "No device answered."));
            sentenceEnded = true;
        }
        break;
    case SearchStatus::State::Listed:
        line = counted(QT_TRANSLATE_N_NOOP("Wording", "%n device"), QT_TRANSLATE_N_NOOP("Wording", "%n devices"),
                       status.listedDevices);
        break;
    case SearchStatus::State::Filtered:
        // The plural follows the number listed, not the number shown: 1 shown of 5 listed reads "1
        // of 5 devices". counted() fills in %n first and arg() then sets the number shown, 0 if
        // there is none.
        line = counted(QT_TRANSLATE_N_NOOP("Wording", "%1 of %n device"),
                       QT_TRANSLATE_N_NOOP("Wording", "%1 of %n devices"), status.listedDevices)
                   .arg(status.shownDevices.value_or(0));
        break;
    }
    // clause: after the device count it follows a semicolon; otherwise it is a sentence of its own.
    const auto add = [&](const QString &sentence, bool clause) {
        // Three devices and one reply lost to a full buffer give "3 devices; 1 reply was lost: the
        // receive buffer was full. Search again to hear it." A link that went away then follows
        // after a space. Without the loss, it would follow "3 devices" after a full stop.
        if (line.isEmpty())
            line = sentence;
        else if (sentenceEnded)
            line += u' ' + sentence;
        else if (clause)
            line = translated(QT_TRANSLATE_NOOP("Wording", "%1; %2")).arg(line, sentence);
        else
            line = translated(QT_TRANSLATE_NOOP("Wording", "%1. %2")).arg(line, sentence);
        // Relies on each text passed in ending with a full stop; one without it would run into the
        // next sentence.
        sentenceEnded = true;
    };
    if (status.losses.total() > 0)
        add(lostReplies(status.losses), true);
    if (!status.goneLinks.isEmpty()) {
        QStringList names;
        for (const LinkInterface &link : status.goneLinks)
            names.append(link.name);
        // The number only chooses between "link" and "links" and is not shown itself; the names
        // stand in its place.
        add(counted(QT_TRANSLATE_N_NOOP("Wording", "The link %1 went away during the search."),
                    QT_TRANSLATE_N_NOOP("Wording", "The links %1 went away during the search."), names.size())
                .arg(listed(names)),
            false);
    }
    if (!status.goneChosenLink.isEmpty())
        add(translated(QT_TRANSLATE_NOOP("Wording", "The link %1 chosen last time is gone: every link is searched."))
                .arg(status.goneChosenLink),
            false);
    for (const QString &link : status.linksWithoutIPv4)
        add(withoutIPv4(link), false);
    return line;
}

// Both causes are named when both occurred, but the number is the total and is not split between
// them. searchStatus() asks for this text only when that total is above 0.
QString Wording::lostReplies(const ReceiveLosses &losses)
{
    QStringList causes;
    if (losses.receiveBuffer > 0)
        causes.append(translated(QT_TRANSLATE_NOOP("Wording", "the receive buffer was full")));
    if (losses.queue > 0)
        causes.append(translated(QT_TRANSLATE_NOOP("Wording", "too many replies were waiting to be listed")));
    return counted(QT_TRANSLATE_N_NOOP("Wording", "%n reply was lost: %1. Search again to hear it."),
                   QT_TRANSLATE_N_NOOP("Wording", "%n replies were lost: %1. Search again to hear them."),
                   qsizetype(losses.total()))
        .arg(listed(causes));
}

QString Wording::webVerdict(const WebVerdict &verdict)
{
    const bool ipv4 = verdict.family == WebVerdict::Family::IPv4;
    switch (verdict.outcome) {
    case WebVerdict::Outcome::Possible:
        return ipv4 ? translated(QT_TRANSLATE_NOOP("Wording", "Web access via IPv4 possible"))
                    : translated(QT_TRANSLATE_NOOP("Wording", "Web access via IPv6 possible"));
    case WebVerdict::Outcome::Unavailable:
        return ipv4 ? translated(QT_TRANSLATE_NOOP("Wording", "IPv4 unavailable or invalid configuration"))
                    : translated(QT_TRANSLATE_NOOP("Wording", "IPv6 unavailable or invalid configuration"));
    case WebVerdict::Outcome::UntestedLocally:
        // The parentheses make arg() apply to the text of either family; without them it would
        // bind to the IPv6 text alone.
        return (ipv4 ? translated(QT_TRANSLATE_NOOP("Wording", "Web access via IPv4 could not be tested: %1"))
                     : translated(QT_TRANSLATE_NOOP("Wording", "Web access via IPv6 could not be tested: %1")))
            .arg(QString::fromUtf8(verdict.localReason()));
    case WebVerdict::Outcome::WorkstationAddress:
        return ipv4
                   ? translated(QT_TRANSLATE_NOOP(
                       "Wording", "Web access via IPv4 not tested: the device reports this workstation's own address"))
                   : translated(QT_TRANSLATE_NOOP(
                       "Wording", "Web access via IPv6 not tested: the device reports this workstation's own address"));
    }
    // Each outcome above returns, and Q_UNREACHABLE() lets the compiler build on that. An outcome
    // added without a case would be undefined behaviour here, not an empty text.
    Q_UNREACHABLE();
    return {};
}

QString Wording::addressCoverage(const AddressCoverage &coverage)
{
    // The plural follows the addresses listed, and the number tried goes into %1: 2 tried of 6
    // reads "2 of 6 addresses tried".
    return counted(QT_TRANSLATE_N_NOOP("Wording", "%1 of %n address tried"),
                   QT_TRANSLATE_N_NOOP("Wording", "%1 of %n addresses tried"), coverage.listed)
        .arg(coverage.tried);
}

QString Wording::settings(const Ipv4Settings &settings)
{
    // sentSettings() reads nothing but the settings of a change, so the other members can keep
    // their defaults. This way settings are worded here just as in the outcome of a save.
    SettingsChange change;
    change.settings = settings;
    return sentSettings(change);
}

QString Wording::journalFailure(const JournalFailure &failure, bool sent)
{
    // The flag says on which side of the sending the journal failed. Afterwards the message must
    // not claim that nothing was sent, because the device may already have the new settings.
    if (sent)
        return tr("The outcome could not be recorded in the journal %1: %2").arg(failure.path, failure.reason);
    return tr("Nothing was sent: the journal %1 cannot be written: %2").arg(failure.path, failure.reason);
}

QString Wording::macAddress(const QByteArray &address)
{
    // No address gives an empty text rather than empty brackets. An address whose maker is not
    // found is shown alone, otherwise the maker follows in brackets.
    if (address.isEmpty())
        return {};
    const QString text = QString::fromLatin1(HardwareAddress::text(address));
    const QString maker = MakerRegistry::installed().makerOf(address);
    return maker.isEmpty() ? text : tr("%1 (%2)").arg(text, maker);
}
