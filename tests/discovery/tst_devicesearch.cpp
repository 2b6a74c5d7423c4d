/*
 * Runs device searches over UDP against a LoopbackDevice that plays the device on the loopback
 * link. A search starts with startSearch, which sends a request through a UdpEndpoint; the fake
 * device takes that request and answers it, and the replies end up in a DeviceList. They are read
 * one per call with listNextReply, or over a wait with listRepliesUntil and
 * listRepliesAskingAgain. The order matters: a request has to be sent and taken before it can be
 * answered, and settle() lets answers arrive before a test reads without waiting.
 */
#include "devicesearch.h"
#include "loopbackdevice.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

// Keeps the order and the spelling of the IDs, so comparing the result checks the order of listing
// and the letter case too.
QByteArrayList ids(const QList<const TKorvelDevice *> &devices)
{
    QByteArrayList list;
    for (const TKorvelDevice *device : devices)
        list << device->ID;
    return list;
}

} // namespace

// Each test builds its own device, endpoint and list as locals, so nothing heard in one test
// carries over to the next.
class TestDeviceSearch : public QObject
{
    Q_OBJECT

private slots:
    void startSearch_readsTheLinksAtEverySearch();
    void startSearch_dropsTheRepliesOfTheSearchBefore();
    // Qt Test finds the rows by name: the slot ending in _data fills the table for the slot
    // without that ending, so the two must be renamed together.
    void listNextReply_listsOneDatagramPerCall_data();
    void listNextReply_listsOneDatagramPerCall();
    void bothWaysOfListing_listTheSameDevices_data();
    void bothWaysOfListing_listTheSameDevices();
    void listRepliesUntil_stopsAtTheDeviceWanted();
    void listRepliesUntil_withNobodyAnswering_listsNothing();
    void listNextReply_passesOverRepeatsOfAListedDevice();
    void listRepliesAskingAgain_withNothingLost_asksOnce();
    void listRepliesAskingAgain_namesALinkThatWentAway();
};

void TestDeviceSearch::startSearch_readsTheLinksAtEverySearch()
{
    LoopbackDevice device;
    DeviceLinks links = device.links();
    links.interfaces.clear();
    int reads = 0;
    // Captures links by reference, so changing the variable between searches changes what the next
    // search reads, with no new source needed.
    const LinkSource source = [&] {
        ++reads;
        return links;
    };
    UdpEndpoint endpoint;

    const SendResult none = startSearch(endpoint, source);
    QCOMPARE(none.failure(), (SendFailure{SendFailure::Kind::NoInterface, {}}));
    // A search with no interface must fail without sending, so the device hears nothing.
    QVERIFY(device.idle(100));

    // The interface came up since: the next search goes out of it.
    links = device.links();
    const SendResult sent = startSearch(endpoint, source);
    QCOMPARE(sent.failure(), std::nullopt);
    QCOMPARE(device.take().data(), QByteArray("0 1 "));
    // The endpoint holds the links of the latest search; further down, a failed search empties
    // them again.
    QCOMPARE(endpoint.links().interfaces, links.interfaces);
    // Two searches, two reads: links are neither cached from the first search nor read twice
    // within one.
    QCOMPARE(reads, 2);

    // And a link that has gone is left out again.
    links.interfaces.clear();
    QVERIFY(startSearch(endpoint, source).noInterface());
    QVERIFY(endpoint.links().interfaces.isEmpty());
    QVERIFY(device.idle(100));
}

void TestDeviceSearch::startSearch_dropsTheRepliesOfTheSearchBefore()
{
    LoopbackDevice device;
    UdpEndpoint endpoint;
    DeviceList devices;
    const LinkSource source = [&] { return device.links(); };

    QVERIFY(startSearch(endpoint, source).sentOnSome());
    device.take();
    // Copied now, because the next take() replaces lastRequest with the second request.
    const quint16 firstPort = device.lastRequest.senderPort();
    // Answers the first request and settles, so the old reply is already waiting when the second
    // search starts.
    device.answer("0A 1 127.0.0.10 255.0.0.0 127.0.0.1 old");
    LoopbackDevice::settle();

    QVERIFY(startSearch(endpoint, source).sentOnSome());
    device.take();
    // The new search sends from another port, so a late answer to the old request is addressed to
    // a port this search doesn't use.
    QVERIFY(device.lastRequest.senderPort() != firstPort);
    device.answer("0B 1 127.0.0.11 255.0.0.0 127.0.0.1 new");
    const HeardDevices heard = listRepliesUntil(endpoint, devices, 300ms);
    // 0A was answered before the second search and is missing here; 0B alone belongs to it.
    QCOMPARE(ids(heard.devices), QByteArrayList{"0B"});
}

void TestDeviceSearch::listNextReply_listsOneDatagramPerCall_data()
{
    QTest::addColumn<QByteArray>("reply");
    // The outcome travels as an int, so the rows cast the enum and the test casts the result
    // before comparing.
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QByteArray>("name"); // of the new record, when listed

    QTest::newRow("six tokens") << QByteArray("0C 1 127.0.0.12 255.0.0.0 127.0.0.1 Name")
                                << int(DeviceList::Outcome::Added) << QByteArray("Name");
    QTest::newRow("five tokens") << QByteArray("0C 1 127.0.0.12 255.0.0.0 127.0.0.1")
                                 << int(DeviceList::Outcome::TooFewTokens) << QByteArray();
    // Collides with the 0A that the test lists first: 0a is the same ID in lower case, but the
    // other fields differ, which makes it a Twin and not a Duplicate.
    QTest::newRow("listed ID in another case: a twin")
        << QByteArray("0a 0 127.0.0.99 255.0.0.0 127.0.0.1 copy") << int(DeviceList::Outcome::Twin) << QByteArray();
    QTest::newRow("ID not hexadecimal") << QByteArray("12G4 1 127.0.0.12 255.0.0.0 127.0.0.1 broken")
                                        << int(DeviceList::Outcome::InvalidId) << QByteArray();
}

void TestDeviceSearch::listNextReply_listsOneDatagramPerCall()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, outcome);
    QFETCH(QByteArray, name);

    LoopbackDevice device;
    UdpEndpoint endpoint;
    DeviceList devices;
    QVERIFY(startSearch(endpoint, [&] { return device.links(); }).sentOnSome());
    device.take();
    // With no reply waiting the call gives nullopt, which differs from a reply that was read and
    // refused.
    QCOMPARE(listNextReply(endpoint, devices), std::nullopt);

    // This reply takes the first place in the list, so each row is tried against a list that
    // already holds 0A.
    device.answer("0A 1 127.0.0.10 255.0.0.0 127.0.0.1 First");
    device.answer(reply);
    LoopbackDevice::settle();

    const std::optional<HeardReply> first = listNextReply(endpoint, devices);
    QVERIFY(first);
    QCOMPARE(first->outcome, DeviceList::Outcome::Added);
    QCOMPARE(first->device->Name, QByteArray("First"));
    QCOMPARE(first->device->interfaces.value(0).name, QStringLiteral("lo"));
    QCOMPARE(devices.size(), 1);

    const std::optional<HeardReply> second = listNextReply(endpoint, devices);
    QVERIFY(second);
    QCOMPARE(int(second->outcome), outcome);
    // The payload comes back even for a refused reply, while the device pointer is set just when a
    // record was added.
    QCOMPARE(second->payload, reply);
    QCOMPARE(second->device != nullptr, !name.isEmpty());
    if (second->device)
        QCOMPARE(second->device->Name, name);
    QCOMPARE(devices.size(), name.isEmpty() ? 1 : 2);
    QCOMPARE(devices.at(0)->IPv4Address, QByteArray("127.0.0.10"));
    // A refused datagram is used up as well, so it doesn't come back at the next call.
    QCOMPARE(listNextReply(endpoint, devices), std::nullopt);
}

void TestDeviceSearch::bothWaysOfListing_listTheSameDevices_data()
{
    QTest::addColumn<QByteArrayList>("replies");
    QTest::addColumn<QByteArrayList>("listed");

    // 0B arrives first and stays first: the list isn't sorted by ID.
    QTest::newRow("arrival order") << QByteArrayList{"0B 0 127.0.0.11 255.0.0.0 127.0.0.1 second",
                                                     "0A 1 127.0.0.10 255.0.0.0 127.0.0.1 first"}
                                   << QByteArrayList{"0B", "0A"};
    QTest::newRow("first reply of an ID wins") << QByteArrayList{"00a1b2 1 127.0.0.10 255.0.0.0 127.0.0.1 original",
                                                                 "00A1B2 0 127.0.0.99 255.0.0.0 127.0.0.1 copy"}
                                               << QByteArrayList{"00a1b2"};
    // Of the four replies the last alone is listed: the first has five tokens, the second is empty
    // and the third has an ID of nine digits.
    QTest::newRow("short, empty and invalid replies")
        << QByteArrayList{"0B 0 127.0.0.11 255.0.0.0 127.0.0.1", "", "123456789 1 127.0.0.10 255.0.0.0 127.0.0.1 long",
                          "000000000001 1 127.0.0.12 255.0.0.0 127.0.0.1 fine"}
        << QByteArrayList{"000000000001"};
}

void TestDeviceSearch::bothWaysOfListing_listTheSameDevices()
{
    QFETCH(QByteArrayList, replies);
    QFETCH(QByteArrayList, listed);

    LoopbackDevice device;
    const LinkSource source = [&] { return device.links(); };
    // Answers go to the request just taken, so each endpoint needs its own search and its own set
    // of replies.
    const auto answerSearch = [&](UdpEndpoint &endpoint) {
        QVERIFY(startSearch(endpoint, source).sentOnSome());
        device.take();
        for (const QByteArray &reply : replies)
            device.answer(reply);
        LoopbackDevice::settle();
    };

    // The window's way: one datagram per tick (an empty one reads as nothing).
    UdpEndpoint windowEndpoint;
    DeviceList windowDevices;
    answerSearch(windowEndpoint);
    // Holds pointers to records while the list goes on growing, so adding a device must not move
    // the earlier ones.
    QList<const TKorvelDevice *> polled;
    // One call for each datagram sent is enough, and the check after the loop shows that none is
    // left.
    for (qsizetype tick = 0; tick < replies.size(); ++tick) {
        const std::optional<HeardReply> reply = listNextReply(windowEndpoint, windowDevices);
        if (reply && reply->outcome == DeviceList::Outcome::Added)
            polled.append(reply->device);
    }
    QCOMPARE(listNextReply(windowEndpoint, windowDevices), std::nullopt);

    // korvelctl's way: everything until the wait ends.
    UdpEndpoint commandEndpoint;
    DeviceList commandDevices;
    answerSearch(commandEndpoint);
    const HeardDevices waited = listRepliesUntil(commandEndpoint, commandDevices, 200ms);

    QCOMPARE(ids(polled), listed);
    QCOMPARE(ids(waited.devices), listed);
    QVERIFY(!waited.full);
    // The two ID checks above leave the test on a mismatch, so both lists have the length of
    // listed here and the indexes are in range.
    for (qsizetype i = 0; i < listed.size(); ++i) {
        QCOMPARE(waited.devices[i]->Serial, polled[i]->Serial);
        QCOMPARE(waited.devices[i]->Name, polled[i]->Name);
        QCOMPARE(waited.devices[i]->IPv4Address, polled[i]->IPv4Address);
        QCOMPARE(waited.devices[i]->interfaces.value(0).name, QStringLiteral("lo"));
        QCOMPARE(polled[i]->interfaces.value(0).name, QStringLiteral("lo"));
    }
}

void TestDeviceSearch::listRepliesUntil_stopsAtTheDeviceWanted()
{
    LoopbackDevice device;
    UdpEndpoint endpoint;
    DeviceList devices;
    QVERIFY(startSearch(endpoint, [&] { return device.links(); }).sentOnSome());
    device.take();
    device.answer("0A 1 127.0.0.10 255.0.0.0 127.0.0.1 one");
    device.answer("0B 1 127.0.0.11 255.0.0.0 127.0.0.1 wanted");
    device.answer("0C 1 127.0.0.12 255.0.0.0 127.0.0.1 after");

    // The 10 s are an upper limit: the wait ends once the predicate accepts 0B, which is listed
    // itself, while 0C, sent after it, is not.
    const HeardDevices heard = listRepliesUntil(endpoint, devices, 10s,
                                                [](const TKorvelDevice &device) { return device.ID == "0B"; });
    QCOMPARE(ids(heard.devices), QByteArrayList({"0A", "0B"}));
    QCOMPARE(heard.devices.last()->Name, QByteArray("wanted"));
}

void TestDeviceSearch::listRepliesUntil_withNobodyAnswering_listsNothing()
{
    LoopbackDevice device;
    UdpEndpoint endpoint;
    DeviceList devices;
    QVERIFY(startSearch(endpoint, [&] { return device.links(); }).sentOnSome());
    // Shows that the request did arrive, so the empty result comes from silence and not from a
    // search that never went out.
    QCOMPARE(device.take().data(), QByteArray("0 1 "));
    const HeardDevices heard = listRepliesUntil(endpoint, devices, 200ms);
    QVERIFY(heard.devices.isEmpty());
    QVERIFY(!heard.full);
    QCOMPARE(devices.size(), 0);
}

void TestDeviceSearch::listNextReply_passesOverRepeatsOfAListedDevice()
{
    // More repeats than one call reads, so that the bound shows too.
    constexpr int Repeats = MaxPassedRepeats + 100;
    LoopbackDevice device;
    UdpEndpoint endpoint;
    DeviceList devices;
    QVERIFY(startSearch(endpoint, [&] { return device.links(); }).sentOnSome());
    device.take();
    const QByteArray repeated("0A 1 127.0.0.10 255.0.0.0 127.0.0.1 Loud");
    // This first copy gets listed; the copies sent in the loop are the repeats.
    device.answer(repeated);
    for (int i = 0; i < Repeats; ++i) {
        device.answer(repeated);
        // The endpoint's own queue takes them while the event loop runs, as between two ticks.
        if (i % 100 == 0)
            LoopbackDevice::settle();
    }
    device.answer("0B 1 127.0.0.11 255.0.0.0 127.0.0.1 Quiet");
    LoopbackDevice::settle();
    // The counts below hold just when no datagram was dropped on the way.
    QCOMPARE(endpoint.losses(), ReceiveLosses{});

    const std::optional<HeardReply> first = listNextReply(endpoint, devices);
    QVERIFY(first && first->device);
    QCOMPARE(first->device->Name, QByteArray("Loud"));
    // One call reads at most MaxPassedRepeats of them and hands back the last, which lists nothing.
    const std::optional<HeardReply> bounded = listNextReply(endpoint, devices);
    QVERIFY(bounded);
    QCOMPARE(bounded->outcome, DeviceList::Outcome::Duplicate);
    QCOMPARE(bounded->device, nullptr);
    // The call before used up MaxPassedRepeats copies, leaving 100; this call passes over those
    // and reaches 0B.
    const std::optional<HeardReply> next = listNextReply(endpoint, devices);
    QVERIFY(next && next->device);
    QCOMPARE(next->outcome, DeviceList::Outcome::Added);
    QCOMPARE(next->device->Name, QByteArray("Quiet"));
    QCOMPARE(devices.size(), 2);
    QCOMPARE(listNextReply(endpoint, devices), std::nullopt);
}

void TestDeviceSearch::listRepliesAskingAgain_withNothingLost_asksOnce()
{
    LoopbackDevice device;
    UdpEndpoint endpoint;
    DeviceList devices;
    const LinkSource links = [&] { return device.links(); };
    QVERIFY(startSearch(endpoint, links).sentOnSome());
    device.answer(device.take(), "0A 1 127.0.0.10 255.0.0.0 127.0.0.1 one");

    const RepeatedSearch search = listRepliesAskingAgain(endpoint, devices, links, 350ms, 100ms);
    QCOMPARE(ids(search.heard.devices), QByteArrayList{"0A"});
    // The count includes the request sent by startSearch. take() removed that one, so idle() would
    // notice a second.
    QCOMPARE(search.requests, 1);
    QVERIFY(search.goneLinks.isEmpty());
    QVERIFY(device.idle());
}

void TestDeviceSearch::listRepliesAskingAgain_namesALinkThatWentAway()
{
    LoopbackDevice device;
    UdpEndpoint endpoint;
    DeviceList devices;
    int reads = 0;
    // The link is there when the search goes out, and gone at the next reading.
    const LinkSource links = [&] {
        // The first reading, made by startSearch, finds reads at 0 and keeps the interface; later
        // ones find 1 or more and return none.
        DeviceLinks now = device.links();
        if (reads++ > 0)
            now.interfaces.clear();
        return now;
    };
    QVERIFY(startSearch(endpoint, links).sentOnSome());
    device.answer(device.take(), "0A 1 127.0.0.10 255.0.0.0 127.0.0.1 one");

    const RepeatedSearch search = listRepliesAskingAgain(endpoint, devices, links, 350ms, 100ms);
    // A reply that came over the link stays listed although the link has gone since.
    QCOMPARE(ids(search.heard.devices), QByteArrayList{"0A"});
    // The lost link is named once, however many readings found it missing.
    QCOMPARE(search.goneLinks, QList<LinkInterface>{loopbackInterface()});
    QVERIFY(reads > 1);
}

// Sockets and waits need an event loop, which this main provides without a GUI.
QTEST_GUILESS_MAIN(TestDeviceSearch)
#include "tst_devicesearch.moc"
