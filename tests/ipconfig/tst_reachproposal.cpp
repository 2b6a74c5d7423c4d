/*
 * Tests how a device that answered but cannot be reached gets settings that fit. isReachable()
 * judges the reported settings, proposalLink() picks the interface, proposeIntoReach() searches
 * for a free address there, and proposedChange() turns the result into a device record to send.
 * The tests keep two sets of values in a record apart: the editable IPv4 fields and reported, what
 * the device last said of itself.
 */
#include "devicelist.h"
#include "fakelink.h"
#include "reachproposal.h"

#include <QTest>

class TestReachProposal : public QObject
{
    Q_OBJECT

private slots:
    void reachability_followsTheReportedSettingsNotTheEdited();
    void proposalLink_isTheFirstAnsweringInterfaceWithANetwork();
    void reportedAddresses_areEveryListedRecords();
    void proposal_isSentAsStaticSettingsOfTheSameDevice();
    void proposal_leavesOutEveryListedDevicesAddress();
};

namespace {

// An interface without any network, so no address can be proposed on it.
const LinkInterface Bare{3, QStringLiteral("eth1")};

TKorvelDevice device(const QByteArray &address, QList<LinkInterface> interfaces)
{
    // Editable fields and reported start out equal; a test then changes one side to show which of
    // them counts.
    TKorvelDevice record;
    record.ID = "00A1B2";
    record.IPv4Address = address;
    record.IPv4SubnetMask = "255.255.255.0";
    record.IPv4Gateway = "192.168.5.1";
    record.reported = Ipv4Settings(false, address, "255.255.255.0", "192.168.5.1");
    record.interfaces = std::move(interfaces);
    return record;
}

} // namespace

void TestReachProposal::reachability_followsTheReportedSettingsNotTheEdited()
{
    TKorvelDevice misfit = device("192.168.5.5", {Eth0});
    QVERIFY(!isReachable(misfit));
    misfit.IPv4Address = "10.77.0.5";
    QVERIFY(!isReachable(misfit));

    TKorvelDevice fitting = device("10.77.0.5", {Eth0});
    QVERIFY(isReachable(fitting));
    fitting.IPv4Address = "192.168.5.5";
    QVERIFY(isReachable(fitting));
}

void TestReachProposal::proposalLink_isTheFirstAnsweringInterfaceWithANetwork()
{
    // Bare comes first but has no network, so it is passed over.
    QCOMPARE(proposalLink(device("192.168.5.5", {Bare, Eth0}))->name, QStringLiteral("eth0"));
    QVERIFY(!proposalLink(device("192.168.5.5", {Bare})));
    QVERIFY(!proposalLink(device("192.168.5.5", {})));

    FakeLink silent;
    const auto none = proposeIntoReach(device("192.168.5.5", {Bare}), {}, silent);
    QCOMPARE(std::get<NoProposal>(none), (NoProposal{NoProposal::Reason::NoNetworkAnswered, {}, {}}));
    // Without a usable interface the search ends before any address is probed.
    QVERIFY(silent.touched.isEmpty());
}

void TestReachProposal::reportedAddresses_areEveryListedRecords()
{
    DeviceList devices;
    devices.addFromReply("00A1B2 0 10.77.0.253 255.255.255.0 10.77.0.254 One");
    devices.addFromReply("00A1B3 1 192.168.5.5 255.255.255.0 192.168.5.1 Two");
    // What the editor writes into a record is not what the device holds.
    devices.at(0)->IPv4Address = "10.77.0.9";
    QCOMPARE(reportedAddresses(devices), QList({Ipv4Value::address("10.77.0.253"), Ipv4Value::address("192.168.5.5")}));
}

void TestReachProposal::proposal_isSentAsStaticSettingsOfTheSameDevice()
{
    TKorvelDevice record = device("192.168.5.5", {Eth0});
    // The proposal is static, so DHCP has to be switched off in the change.
    record.DHCP = true;
    const AddressProposal proposal{Ipv4Settings(false, "10.77.0.251", "255.255.255.0", "10.77.0.254"),
                                   QStringLiteral("10.77.0.0/24")};
    const TKorvelDevice change = proposedChange(record, proposal);
    QCOMPARE(change.ID, record.ID);
    QVERIFY(!change.DHCP);
    QCOMPARE(change.IPv4Address, QByteArray("10.77.0.251"));
    QCOMPARE(change.IPv4SubnetMask, QByteArray("255.255.255.0"));
    QCOMPARE(change.IPv4Gateway, QByteArray("10.77.0.254"));
    // The change leaves reported alone: until the device confirms, it still holds the old address.
    QCOMPARE(change.reported.address.text, QByteArray("192.168.5.5"));
}

void TestReachProposal::proposal_leavesOutEveryListedDevicesAddress()
{
    FakeLink silent;
    // The second address has leading zeros and must still rule out .252, so addresses are compared
    // by value, not by text. With .254 as the gateway and .253 listed, .251 is next.
    const auto proposal = proposeIntoReach(device("192.168.5.5", {Bare, Eth0}),
                                           {Ipv4Value::address("10.77.0.253"), Ipv4Value::address("010.077.000.252")},
                                           silent);
    QCOMPARE(std::get<AddressProposal>(proposal).settings.address.text, QByteArray("10.77.0.251"));
    QVERIFY(!silent.touched.contains(QStringLiteral("10.77.0.253")));
    QVERIFY(!silent.touched.contains(QStringLiteral("10.77.0.252")));
}

QTEST_GUILESS_MAIN(TestReachProposal)
#include "tst_reachproposal.moc"
