/*
 * Fills QTest tables with the outcomes of changing a device's IPv4 settings, from values refused
 * before sending to answers that do not confirm the change, each beside its exact sentence. A test
 * calls one of the add functions from its _data slot and fetches the columns by the names given
 * here. The rows are built by hand, partly through small helpers that fill in the members a row
 * does not care about; nothing here works out whether a value deserves its fault. The two
 * proposals at the end are constants, for tests that need one fixed outcome instead of a table.
 */
#pragma once

#include "cutoffcheck.h"
#include "cutoffvalues.h"
#include "freeaddress.h"
#include "korveldevice.h"
#include "settingssave.h"

#include <QHostAddress>
#include <QTest>

// The English both front-ends word the IPv4 settings' outcomes in, as tables: each row an outcome and
// its sentence.
namespace Ipv4SettingsSentences {

inline void addCutOffs()
{
    QTest::addColumn<CutOff>("cutOff");
    QTest::addColumn<QString>("sentence");
    using Field = CutOff::Field;
    using Fault = CutOff::Fault;

    QTest::newRow("unspecified address")
        << cut(Field::Address, "0.0.0.0", Fault::Unspecified)
        << QStringLiteral("The address 0.0.0.0 is the unspecified address, so the device would drop off the network.");
    QTest::newRow("limited broadcast")
        << cut(Field::Address, "255.255.255.255", Fault::Broadcast)
        << QStringLiteral(
               "The address 255.255.255.255 is the broadcast address, so the device would drop off the network.");
    QTest::newRow("loopback")
        << cut(Field::Address, "127.0.0.1", Fault::Loopback)
        << QStringLiteral("The address 127.0.0.1 is a loopback address, so the device would drop off the network.");
    QTest::newRow("end of loopback")
        << cut(Field::Address, "127.255.255.254", Fault::Loopback)
        << QStringLiteral(
               "The address 127.255.255.254 is a loopback address, so the device would drop off the network.");
    QTest::newRow("first multicast")
        << cut(Field::Address, "224.0.0.1", Fault::Multicast)
        << QStringLiteral("The address 224.0.0.1 is a multicast address, so the device would drop off the network.");
    QTest::newRow("last multicast")
        << cut(Field::Address, "239.255.255.254", Fault::Multicast)
        << QStringLiteral(
               "The address 239.255.255.254 is a multicast address, so the device would drop off the network.");
    QTest::newRow("reserved")
        << cut(Field::Address, "240.0.0.1", Fault::Reserved)
        << QStringLiteral("The address 240.0.0.1 is a reserved address, so the device would drop off the network.");
    QTest::newRow("this network")
        << cut(Field::Address, "0.1.2.3", Fault::Reserved)
        << QStringLiteral("The address 0.1.2.3 is a reserved address, so the device would drop off the network.");
    QTest::newRow("network address of a /24")
        << cut(Field::Address, "10.77.0.0", Fault::NetworkOfSubnet, "10.77.0.0", 24)
        << QStringLiteral(
               "The address 10.77.0.0 is the network address of the subnet 10.77.0.0/24, so the device would drop off "
               "the network.");
    QTest::newRow("broadcast address of a /24")
        << cut(Field::Address, "10.77.0.255", Fault::BroadcastOfSubnet, "10.77.0.0", 24)
        << QStringLiteral(
               "The address 10.77.0.255 is the broadcast address of the subnet 10.77.0.0/24, so the device would drop "
               "off the network.");
    QTest::newRow("broadcast address of a /23")
        << cut(Field::Address, "10.77.1.255", Fault::BroadcastOfSubnet, "10.77.0.0", 23)
        << QStringLiteral(
               "The address 10.77.1.255 is the broadcast address of the subnet 10.77.0.0/23, so the device would drop "
               "off the network.");
    QTest::newRow("network address of a /30")
        << cut(Field::Address, "10.77.0.4", Fault::NetworkOfSubnet, "10.77.0.4", 30)
        << QStringLiteral(
               "The address 10.77.0.4 is the network address of the subnet 10.77.0.4/30, so the device would drop off "
               "the network.");
    QTest::newRow("gateway is the broadcast address")
        << cut(Field::Gateway, "255.255.255.255", Fault::Broadcast)
        << QStringLiteral(
               "The gateway 255.255.255.255 is the broadcast address, so the device could not reach other networks.");
    QTest::newRow("gateway is loopback")
        << cut(Field::Gateway, "127.0.0.1", Fault::Loopback)
        << QStringLiteral("The gateway 127.0.0.1 is a loopback address, so the device could not reach other networks.");
    QTest::newRow("gateway is multicast")
        << cut(Field::Gateway, "224.0.0.1", Fault::Multicast)
        << QStringLiteral(
               "The gateway 224.0.0.1 is a multicast address, so the device could not reach other networks.");
    QTest::newRow("gateway is the subnet's broadcast")
        << cut(Field::Gateway, "10.77.0.255", Fault::BroadcastOfSubnet, "10.77.0.0", 24)
        << QStringLiteral(
               "The gateway 10.77.0.255 is the broadcast address of the subnet 10.77.0.0/24, so the device could not "
               "reach other networks.");
    QTest::newRow("gateway is the subnet's network address")
        << cut(Field::Gateway, "10.77.0.0", Fault::NetworkOfSubnet, "10.77.0.0", 24)
        << QStringLiteral(
               "The gateway 10.77.0.0 is the network address of the subnet 10.77.0.0/24, so the device could not reach "
               "other networks.");
    // This fault reads "lies outside the device's subnet" where the others read "is" and a kind of
    // address, so the subnet is part of the reason.
    QTest::newRow("gateway outside the subnet")
        << cut(Field::Gateway, "10.78.0.1", Fault::OutsideSubnet, "10.77.0.0", 24)
        << QStringLiteral("The gateway 10.78.0.1 lies outside the device's subnet 10.77.0.0/24, so the device could "
                          "not reach other "
                          "networks.");
    QTest::newRow("gateway just outside a /23")
        << cut(Field::Gateway, "10.77.2.1", Fault::OutsideSubnet, "10.77.0.0", 23)
        << QStringLiteral("The gateway 10.77.2.1 lies outside the device's subnet 10.77.0.0/23, so the device could "
                          "not reach other "
                          "networks.");
    QTest::newRow("gateway beside a /32 host")
        << cut(Field::Gateway, "10.77.0.6", Fault::OutsideSubnet, "10.77.0.5", 32)
        << QStringLiteral("The gateway 10.77.0.6 lies outside the device's subnet 10.77.0.5/32, so the device could "
                          "not reach other "
                          "networks.");
    // The last address before 255.255.255.255. It still counts as reserved, while the one after it
    // has the fault Broadcast.
    QTest::newRow("reserved, just below broadcast")
        << cut(Field::Address, "255.255.255.254", Fault::Reserved)
        << QStringLiteral(
               "The address 255.255.255.254 is a reserved address, so the device would drop off the network.");
    QTest::newRow("end of this network")
        << cut(Field::Address, "0.255.255.255", Fault::Reserved)
        << QStringLiteral("The address 0.255.255.255 is a reserved address, so the device would drop off the network.");
    QTest::newRow("gateway is reserved")
        << cut(Field::Gateway, "240.0.0.1", Fault::Reserved)
        << QStringLiteral("The gateway 240.0.0.1 is a reserved address, so the device could not reach other networks.");
    QTest::newRow("gateway in this network")
        << cut(Field::Gateway, "0.0.0.1", Fault::Reserved)
        << QStringLiteral("The gateway 0.0.0.1 is a reserved address, so the device could not reach other networks.");
    QTest::newRow("gateway is the end of loopback")
        << cut(Field::Gateway, "127.255.255.255", Fault::Loopback)
        << QStringLiteral(
               "The gateway 127.255.255.255 is a loopback address, so the device could not reach other networks.");
    // A CutOff holds one field and one fault, so a sentence speaks of one value at a time. With
    // the address named, the sentence says nothing about the gateway.
    QTest::newRow("the address is named before the gateway")
        << cut(Field::Address, "127.0.0.1", Fault::Loopback)
        << QStringLiteral("The address 127.0.0.1 is a loopback address, so the device would drop off the network.");
    QTest::newRow("a /32 mask")
        << cut(Field::SubnetMask, "255.255.255.255", Fault::SingleHost, "10.77.0.5", 32)
        << QStringLiteral("The subnet mask 255.255.255.255 leaves the device alone in its subnet 10.77.0.5/32, so the "
                          "device would drop off the network.");
    QTest::newRow("a /31 mask whose gateway is not the pair's other address")
        << cut(Field::SubnetMask, "255.255.255.254", Fault::PairWithoutPeer, "10.77.0.4", 31)
        << QStringLiteral("The subnet mask 255.255.255.254 leaves the device one other address in its subnet "
                          "10.77.0.4/31, and the gateway is not that address, so the device would drop off the "
                          "network.");
}

// The value is kept as text, because it could not be read as an address or mask, and it is quoted
// in the sentence exactly as given.
inline void addInvalidValues()
{
    QTest::addColumn<InvalidValue>("invalid");
    QTest::addColumn<QString>("sentence");
    using Field = InvalidValue::Field;

    // The quotation marks stay around an empty value, so that the sentence still shows what was
    // refused.
    QTest::newRow("no address at all") << InvalidValue{Field::Address, ""}
                                       << QStringLiteral("The address \"\" is not a valid IPv4 address.");
    QTest::newRow("a mask the editor refuses")
        << InvalidValue{Field::SubnetMask, "255.255.255.1"}
        << QStringLiteral("The subnet mask \"255.255.255.1\" is not a valid subnet mask.");
    QTest::newRow("a gateway that is no address") << InvalidValue{Field::Gateway, "router"}
                                                  << QStringLiteral("The gateway \"router\" is not a valid IPv4 "
                                                                    "address.");
}

// Makes a twin without a MAC address. The interface index is 2 whatever the link is called, so
// rows tell links apart by name alone. The source may be IPv6 as well, as "fe80::1" is below.
inline DeviceTwin twin(const char *id, const char *source, const char *link = "eth0")
{
    return {id, QHostAddress(QString::fromLatin1(source)), LinkInterface(2, QString::fromLatin1(link)), {}};
}

// One twin gives "Another device answers" and "would reach both"; several give their number and
// "would reach them all". The ID in the sentence is the first member of TwinsReached, and a twin's
// own spelling is added as "(as ...)" when it differs from that.
inline void addTwins()
{
    QTest::addColumn<TwinsReached>("twins");
    QTest::addColumn<QString>("sentence");

    QTest::newRow("one twin") << TwinsReached{"00A1B2", {twin("00A1B2", "10.77.0.9")}}
                              << QStringLiteral("Another device answers to ID 00A1B2, at 10.77.0.9 on eth0. The new "
                                                "settings would reach both.");
    // 00a1b2 and 00A1B2 are one ID in two spellings, so the twin counts, yet its spelling is
    // shown. This row also uses another link name, so a fixed "eth0" in the wording would fail.
    QTest::newRow("one twin in other letter case")
        << TwinsReached{"00A1B2", {twin("00a1b2", "10.77.0.9", "kvl1")}}
        << QStringLiteral("Another device answers to ID 00A1B2, at 10.77.0.9 on kvl1 (as 00a1b2). The new settings "
                          "would reach both.");
    // From one source a twin shares the listed device's neighbour entry; it is told apart where it has its own.
    TwinsReached withMac{"00A1B2", {twin("00A1B2", "10.77.0.9")}};
    // The six raw bytes are expected as lower-case hex pairs joined by colons: 02:00:5e:00:53:09.
    withMac.twins[0].macAddress = QByteArray::fromHex("02005e005309");
    QTest::newRow("one twin with its MAC address")
        << withMac
        << QStringLiteral("Another device answers to ID 00A1B2, at 10.77.0.9 on eth0 (MAC address 02:00:5e:00:53:09). "
                          "The new settings would reach both.");
    // The row above keeps its own copy, so the value can be changed and used again. The twin still
    // has its MAC address here, which makes both notes share one pair of brackets, the spelling
    // first.
    withMac.twins[0].id = "00a1b2";
    QTest::newRow("one twin in other letter case with its MAC address")
        << withMac
        << QStringLiteral("Another device answers to ID 00A1B2, at 10.77.0.9 on eth0 (as 00a1b2, MAC address "
                          "02:00:5e:00:53:09). The new settings would reach both.");
    // With several twins a colon follows the ID and each place has its own "at". The note on
    // spelling stays with the one twin it belongs to, the third.
    QTest::newRow("three twins")
        << TwinsReached{"00A1B2",
                        {twin("00A1B2", "10.77.0.9"), twin("00A1B2", "10.77.0.10"), twin("00a1b2", "fe80::1", "kvl1")}}
        << QStringLiteral("3 other devices answer to ID 00A1B2: at 10.77.0.9 on eth0, at 10.77.0.10 on eth0 and at "
                          "fe80::1 on kvl1 (as 00a1b2). The new settings would reach them all.");
    // a1b2 lacks the leading zeros of 00A1B2 as well as its capitals. It is still a twin, and is
    // shown as it was spelled.
    QTest::newRow("a twin by value")
        << TwinsReached{"00A1B2", {twin("a1b2", "10.77.0.9")}}
        << QStringLiteral("Another device answers to ID 00A1B2, at 10.77.0.9 on eth0 (as a1b2). The new settings "
                          "would reach both.");
    // Every twin counts; past the ones named, the rest only by their number.
    TwinsReached seventy{"00A1B2", {}};
    QStringList named;
    for (int i = 1; i <= 70; ++i) {
        const QString address = QStringLiteral("10.77.1.%1").arg(i);
        // The buffer behind qPrintable() lives until the end of this statement. That is long
        // enough, because twin() turns the text into a QHostAddress before it returns.
        seventy.twins.append(twin("00A1B2", qPrintable(address)));
        if (i <= 64)
            named.append(QStringLiteral("at %1 on eth0").arg(address));
    }
    // The 64 places are joined by commas alone, since the one "and" of the list belongs before "6
    // more".
    QTest::newRow("seventy twins")
        << seventy
        << QStringLiteral("70 other devices answer to ID 00A1B2: %1 and 6 more. The new settings would reach them all.")
               .arg(named.join(QStringLiteral(", ")));
    // Dropping the last six leaves exactly the twins listed in named. At 64 nothing is left over,
    // so the last place follows "and" like in any shorter list: 63 joined by commas, then the
    // 64th.
    seventy.twins.resize(64);
    QTest::newRow("sixty-four twins, all named")
        << seventy
        << QStringLiteral("64 other devices answer to ID 00A1B2: %1 and %2. The new settings would reach them all.")
               .arg(named.first(63).join(QStringLiteral(", ")), named.last());
}

// The change goes to ID 00a1b2 in lower case, so a sender that spells it 00A1B2 is the one shown
// with "(as ...)". With DHCP the address, mask and gateway can stay empty, as the sentence then
// says just "DHCP" for what was sent.
inline SettingsChange sentChange(bool dhcp, const char *address = "", const char *mask = "", const char *gateway = "")
{
    return {"00a1b2", {dhcp, address, mask, gateway}, {}, {}};
}

// Each result needs only part of this: OtherSettings reads the reported settings, Twins the
// senders, NoReply neither. What the senders said stays empty here; saying() below fills it in.
inline SaveOutcome outcomeOf(SaveOutcome::Result result, Ipv4Settings reported = {}, QList<DeviceTwin> senders = {})
{
    SaveOutcome outcome;
    outcome.result = result;
    outcome.reported = std::move(reported);
    outcome.senders = std::move(senders);
    return outcome;
}

// What was sent, and what the device said instead.
inline void addUnconfirmed()
{
    // The result chooses the form of the sentence. OtherSettings quotes what was sent and what the
    // device reports, NoReply quotes what was sent, and Twins quotes the ID and the places that
    // answered, without the sent settings.
    QTest::addColumn<SettingsChange>("sent");
    QTest::addColumn<SaveOutcome>("outcome");
    QTest::addColumn<QString>("sentence");
    using Result = SaveOutcome::Result;
    const SettingsChange toStatic = sentChange(false, "192.0.2.50", "255.255.255.0", "192.0.2.1");

    // DHCP is worded differently on the two sides: for settings the device reports, the address,
    // mask and gateway it holds follow, while for settings sent it stands alone, as in the next
    // row.
    QTest::newRow("other settings")
        << toStatic << outcomeOf(Result::OtherSettings, {true, "192.0.2.5", "255.255.255.0", "192.0.2.1"})
        << QStringLiteral("The new IP settings were sent (static address 192.0.2.50, subnet mask 255.255.255.0, "
                          "gateway 192.0.2.1), but the device still reports DHCP, with address 192.0.2.5, subnet "
                          "mask 255.255.255.0, gateway 192.0.2.1.");
    QTest::newRow("other static settings")
        << sentChange(true) << outcomeOf(Result::OtherSettings, {false, "192.0.2.5", "255.255.255.0", "0.0.0.0"})
        << QStringLiteral("The new IP settings were sent (DHCP), but the device still reports static address "
                          "192.0.2.5, subnet mask 255.255.255.0, gateway 0.0.0.0.");
    QTest::newRow("no reply") << sentChange(true) << outcomeOf(Result::NoReply)
                              << QStringLiteral("The new IP settings were sent (DHCP), but the device has not "
                                                "confirmed them yet. A new search in a few seconds will show "
                                                "whether it took them.");
    // Unlike the refusal in addTwins(), this sentence leaves out the link, and one "at" serves for
    // all the places.
    QTest::newRow("two answer")
        << toStatic
        << outcomeOf(Result::Twins, {}, {twin("00a1b2", "127.0.0.1", "lo"), twin("00a1b2", "127.0.0.2", "lo")})
        << QStringLiteral("Two devices answer to ID 00a1b2: at 127.0.0.1 and 127.0.0.2. Check which one took the "
                          "new settings.");
    QTest::newRow("an ID in other letter case from the same address")
        << toStatic
        << outcomeOf(Result::Twins, {}, {twin("00a1b2", "127.0.0.1", "lo"), twin("00A1B2", "127.0.0.1", "lo")})
        << QStringLiteral("Two devices answer to ID 00a1b2: at 127.0.0.1 and 127.0.0.1 (as 00A1B2). Check which "
                          "one took the new settings.");
    // The twins the search heard, with the MAC address each had there; the device itself has none in the change.
    SettingsChange withTwins = toStatic;
    withTwins.twins = {twin("00a1b2", "127.0.0.2", "lo"), twin("00A1B2", "127.0.0.1", "lo")};
    withTwins.twins[0].macAddress = QByteArray::fromHex("02005e005302");
    withTwins.twins[1].macAddress = QByteArray::fromHex("02005e005301");
    QTest::newRow("twins named by the MAC addresses the search found")
        << withTwins
        << outcomeOf(Result::Twins, {},
                     {twin("00a1b2", "127.0.0.1", "lo"), twin("00a1b2", "127.0.0.2", "lo"),
                      twin("00A1B2", "127.0.0.1", "lo")})
        << QStringLiteral("Three devices answer to ID 00a1b2: at 127.0.0.1, 127.0.0.2 (MAC address 02:00:5e:00:53:02) "
                          "and 127.0.0.1 (as 00A1B2, MAC address 02:00:5e:00:53:01). Check which one took the new "
                          "settings.");
    const auto answering = [](int count) {
        QList<DeviceTwin> senders;
        for (int i = 1; i <= count; ++i)
            senders.append(twin("00a1b2", qPrintable(QStringLiteral("10.0.0.%1").arg(i))));
        return senders;
    };
    // Ten is the highest count written as a word; the next row, with eleven, goes over to digits.
    QTest::newRow("ten in words")
        << toStatic << outcomeOf(Result::Twins, {}, answering(10))
        << QStringLiteral("Ten devices answer to ID 00a1b2: at 10.0.0.1, 10.0.0.2, 10.0.0.3, 10.0.0.4, 10.0.0.5, "
                          "10.0.0.6, 10.0.0.7, 10.0.0.8, 10.0.0.9 and 10.0.0.10. Check which one took the new "
                          "settings.");
    QTest::newRow("eleven in digits")
        << toStatic << outcomeOf(Result::Twins, {}, answering(11))
        << QStringLiteral("11 devices answer to ID 00a1b2: at 10.0.0.1, 10.0.0.2, 10.0.0.3, 10.0.0.4, 10.0.0.5, "
                          "10.0.0.6, 10.0.0.7, 10.0.0.8, 10.0.0.9, 10.0.0.10 and 10.0.0.11. Check which one took the "
                          "new settings.");
    // As many places as the refusal names, the rest by their number; the count counts them all.
    const auto places = [](int count) {
        // Builds the start of the expected list, joined by commas without "and"; the row's own
        // text adds the end.
        QStringList named;
        for (int i = 1; i <= count; ++i)
            named.append(QStringLiteral("10.0.0.%1").arg(i));
        return named.join(QStringLiteral(", "));
    };
    // 71 senders less the 64 named leave "and 7 more", while the count at the start stays 71.
    QTest::newRow("seventy-one, sixty-four named")
        << toStatic << outcomeOf(Result::Twins, {}, answering(71))
        << QStringLiteral("71 devices answer to ID 00a1b2: at %1 and 7 more. Check which one took the new settings.")
               .arg(places(64));
    // One past the limit: the 65th place is not named but counted, as "1 more".
    QTest::newRow("sixty-five, sixty-four named")
        << toStatic << outcomeOf(Result::Twins, {}, answering(65))
        << QStringLiteral("65 devices answer to ID 00a1b2: at %1 and 1 more. Check which one took the new settings.")
               .arg(places(64));
    // Exactly at the limit all are named, so the helper supplies 63 places and the row itself
    // writes the last one after "and".
    QTest::newRow("sixty-four, all named")
        << toStatic << outcomeOf(Result::Twins, {}, answering(64))
        << QStringLiteral("64 devices answer to ID 00a1b2: at %1 and 10.0.0.64. Check which one took the new "
                          "settings.")
               .arg(places(63));

    // Twins with what each said: a sender that said two things in one round is named once, with both.
    const Ipv4Settings moved{false, "10.77.0.60", "255.255.255.0", "10.77.0.1"};
    // Differs from moved in its address, so the two can be told apart by address alone.
    const Ipv4Settings stayed{false, "10.77.0.10", "255.255.255.0", "10.77.0.1"};
    // Differs from stayed in its gateway alone, so the address is not enough to tell these two
    // apart.
    const Ipv4Settings otherGateway{false, "10.77.0.10", "255.255.255.0", "10.77.0.254"};
    // The two lists run in parallel: the first settings are what the first sender said, and so on.
    // A row must give both lists the same length and order.
    const auto saying = [](QList<DeviceTwin> senders, QList<Ipv4Settings> said) {
        SaveOutcome outcome = outcomeOf(Result::Twins, {}, std::move(senders));
        outcome.said = std::move(said);
        return outcome;
    };
    // Each address said one thing, so the places alone tell the devices apart and no answers are
    // quoted.
    QTest::newRow("two addresses, each saying its own")
        << toStatic << saying({twin("00a1b2", "10.77.0.99"), twin("00a1b2", "10.77.0.10")}, {moved, stayed})
        << QStringLiteral("Two devices answer to ID 00a1b2: at 10.77.0.99 and 10.77.0.10. Check which one took the "
                          "new settings.");
    QTest::newRow("one address, the new settings and the old")
        << toStatic << saying({twin("00a1b2", "10.77.0.10"), twin("00a1b2", "10.77.0.10")}, {moved, stayed})
        << QStringLiteral("Two devices answer to ID 00a1b2: at 10.77.0.10 (which answers with 10.77.0.60 and with "
                          "10.77.0.10). Check which one took the new settings.");
    QTest::newRow("one address, one address with two gateways")
        << toStatic << saying({twin("00a1b2", "10.77.0.10"), twin("00a1b2", "10.77.0.10")}, {stayed, otherGateway})
        << QStringLiteral("Two devices answer to ID 00a1b2: at 10.77.0.10 (which answers with static address "
                          "10.77.0.10, subnet mask 255.255.255.0, gateway 10.77.0.1 and with static address "
                          "10.77.0.10, subnet mask 255.255.255.0, gateway 10.77.0.254). Check which one took the new "
                          "settings.");
    QTest::newRow("another address beside one saying two things")
        << toStatic
        << saying({twin("00a1b2", "10.77.0.10"), twin("00a1b2", "10.77.0.99"), twin("00a1b2", "10.77.0.10")},
                  {moved, moved, stayed})
        << QStringLiteral("Three devices answer to ID 00a1b2: at 10.77.0.10 (which answers with 10.77.0.60 and with "
                          "10.77.0.10) and 10.77.0.99. Check which one took the new settings.");
}

// After the reason come a link's name and a network, and each reason uses at most one of them:
// NoNetwork the link, NoFreeAddress the network, NoNetworkAnswered neither. The member a reason
// does not use stays empty.
inline void addNoProposals()
{
    QTest::addColumn<NoProposal>("reason");
    QTest::addColumn<QString>("sentence");
    using Reason = NoProposal::Reason;

    QTest::newRow("no network answered") << NoProposal{Reason::NoNetworkAnswered, {}, {}}
                                         << QStringLiteral(
                                                "The device answered on no interface that holds an IPv4 network.");
    // The link's name opens the sentence and keeps its lower case, since it is an identifier.
    QTest::newRow("no network on the link") << NoProposal{Reason::NoNetwork, QStringLiteral("eth2"), {}}
                                            << QStringLiteral("eth2 holds no IPv4 network of the workstation's.");
    QTest::newRow("the whole batch held") << NoProposal{Reason::NoFreeAddress, {}, QStringLiteral("10.77.0.0/24")}
                                          << QStringLiteral("No free address was found near the top of 10.77.0.0/24.");
}

// "a, b and c": no serial comma.
inline void addLists()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("sentence");

    // No items give an empty text. QString compares a null string equal to an empty one, so either
    // result passes.
    QTest::newRow("none") << QStringList() << QString();
    QTest::newRow("one") << QStringList{QStringLiteral("a")} << QStringLiteral("a");
    QTest::newRow("two") << QStringList{QStringLiteral("a"), QStringLiteral("b")} << QStringLiteral("a and b");
    // The smallest list that has both separators: commas between the earlier items and "and"
    // before the last.
    QTest::newRow("three") << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}
                           << QStringLiteral("a, b and c");
}

// The proposal both front-ends word.
inline const AddressProposal Proposal{{false, "10.77.0.251", "255.255.255.0", "10.77.0.254"},
                                      QStringLiteral("10.77.0.0/24")};

// A proposal on a link whose default gateway 10.99.0.1 lies outside its network 10.77.0.0/24.
inline const AddressProposal ProposalWithoutGateway{
    {false, "10.77.0.253", "255.255.255.0", "0.0.0.0"},
    QStringLiteral("10.77.0.0/24"),
    CutOff{CutOff::Field::Gateway, 0x0A630001, CutOff::Fault::OutsideSubnet, 0x0A4D0000, 24}};

} // namespace Ipv4SettingsSentences
