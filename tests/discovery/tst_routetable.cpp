/*
 * Checks how rtnetlink route messages become default routes, and how one gateway is chosen for
 * each link. Datagrams built with the helpers of NeighbourMessage go through parseRouteMessages,
 * which gives a DefaultRoute for each usable IPv4 gateway; defaultGateways then reduces such a
 * list to one address for an interface index. The last test reads the running kernel's table
 * through RouteTable.
 */
#include "neighbourmessages.h"
#include "routetable.h"

#include <QTest>

using namespace NeighbourMessage;

class TestRouteTable : public QObject
{
    Q_OBJECT

private slots:
    void defaultRoutes_areReadWithTheirMetrics_data();
    void defaultRoutes_areReadWithTheirMetrics();
    void gateways_takeEachLinksLowestMetric();
    void dump_endsAtItsDoneOrItsError();
    void table_isReadWithoutPrivileges();
};

namespace {

constexpr quint32 Sequence = 9;

QHostAddress ip(const char *text)
{
    return QHostAddress(QString::fromLatin1(text));
}

QByteArray number(unsigned short type, quint32 value)
{
    return attribute(type, bytesOf(value));
}

// The 0 is the prefix length of the destination, which is what makes the route a default one. It
// carries no RTA_PRIORITY, so its metric reads as 0.
QByteArray defaultVia(const char *gateway, int interfaceIndex, unsigned char table = RT_TABLE_MAIN)
{
    return route(Sequence, 0, table,
                 ipv4Attribute(RTA_GATEWAY, ip(gateway)) + number(RTA_OIF, quint32(interfaceIndex)));
}

} // namespace

void TestRouteTable::defaultRoutes_areReadWithTheirMetrics_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QList<DefaultRoute>>("routes");

    const QByteArray gateway = ipv4Attribute(RTA_GATEWAY, ip("10.77.0.1"));
    const QByteArray eth0 = number(RTA_OIF, 2);
    QTest::newRow("main table, no metric")
        << defaultVia("10.77.0.1", 2) << QList<DefaultRoute>{{2, ip("10.77.0.1"), 0}};
    QTest::newRow("with its metric") << route(Sequence, 0, RT_TABLE_MAIN, gateway + eth0 + number(RTA_PRIORITY, 600))
                                     << QList<DefaultRoute>{{2, ip("10.77.0.1"), 600}};
    // The table the kernel names beside the 8-bit field, for tables past 255; any but the local one.
    QTest::newRow("another table") << route(Sequence, 0, RT_TABLE_UNSPEC, gateway + eth0 + number(RTA_TABLE, 1000))
                                   << QList<DefaultRoute>{{2, ip("10.77.0.1"), 0}};
    // The metric belongs to the route and not to its next hops, so one message gives two routes of
    // metric 50.
    QTest::newRow("over two next hops") << route(
        Sequence, 0, RT_TABLE_MAIN,
        number(RTA_PRIORITY, 50) + attribute(RTA_MULTIPATH, nextHop(2, ip("10.77.0.1")) + nextHop(3, ip("10.78.0.1"))))
                                        << QList<DefaultRoute>{{2, ip("10.77.0.1"), 50}, {3, ip("10.78.0.1"), 50}};
    // Hops with index 0 and -1 are left out one by one: the third, behind them, still counts.
    QTest::newRow("a next hop that names no interface")
        << route(Sequence, 0, RT_TABLE_MAIN,
                 attribute(RTA_MULTIPATH,
                           nextHop(0, ip("10.79.0.1")) + nextHop(-1, ip("10.80.0.1")) + nextHop(3, ip("10.78.0.1"))))
        << QList<DefaultRoute>{{3, ip("10.78.0.1"), 0}};
    QTest::newRow("a route to a network")
        << route(Sequence, 24, RT_TABLE_MAIN, gateway + eth0) << QList<DefaultRoute>{};
    QTest::newRow("no gateway: a point-to-point link")
        << route(Sequence, 0, RT_TABLE_MAIN, number(RTA_OIF, 5)) << QList<DefaultRoute>{};
    QTest::newRow("the local table") << defaultVia("10.77.0.1", 2, RT_TABLE_LOCAL) << QList<DefaultRoute>{};
    QTest::newRow("unreachable") << route(Sequence, 0, RT_TABLE_MAIN, gateway + eth0, RTN_UNREACHABLE)
                                 << QList<DefaultRoute>{};
    // Gateway and interface are those of a good IPv4 route, so the family in the header alone
    // rules it out.
    QTest::newRow("another family") << route(Sequence, 0, RT_TABLE_MAIN, gateway + eth0, RTN_UNICAST, AF_INET6)
                                    << QList<DefaultRoute>{};
    QTest::newRow("a gateway of the wrong length")
        << route(Sequence, 0, RT_TABLE_MAIN, attribute(RTA_GATEWAY, QByteArray(16, '\x01')) + eth0)
        << QList<DefaultRoute>{};
    // The gateway attribute has 8 bytes; the first 6 are its header and half of the address, too
    // little to read.
    QTest::newRow("an attribute running past its message")
        << route(Sequence, 0, RT_TABLE_MAIN, eth0 + gateway.first(6)) << QList<DefaultRoute>{};
}

void TestRouteTable::defaultRoutes_areReadWithTheirMetrics()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QList<DefaultRoute>, routes);
    const RouteMessages messages = parseRouteMessages(datagram, Sequence);
    QCOMPARE(messages.routes, routes);
    QVERIFY(!messages.done);
    QCOMPARE(messages.error, 0);
}

// A laptop on cable and Wi-Fi: each link has its own default route, the cable's preferred by its lower metric.
void TestRouteTable::gateways_takeEachLinksLowestMetric()
{
    // Link 2 lists 200, 100 and 100: the lowest wins wherever it stands, and of two equal ones the
    // earlier, 10.77.0.1. Link 4 has only the zero address, which is no gateway, so it is missing
    // from the result although its metric is the lowest.
    const QList<DefaultRoute> routes{{3, ip("192.168.1.1"), 600},
                                     {2, ip("10.77.0.2"), 200},
                                     {2, ip("10.77.0.1"), 100},
                                     {2, ip("10.77.0.3"), 100},
                                     {4, ip("0.0.0.0"), 0}};
    const QHash<int, QHostAddress> gateways = defaultGateways(routes);
    QCOMPARE(gateways, (QHash<int, QHostAddress>{{2, ip("10.77.0.1")}, {3, ip("192.168.1.1")}}));
    QVERIFY(defaultGateways({}).isEmpty());
}

void TestRouteTable::dump_endsAtItsDoneOrItsError()
{
    const QByteArray first = defaultVia("10.77.0.1", 2), second = defaultVia("10.78.0.1", 3);
    const RouteMessages ended = parseRouteMessages(
        route(Sequence - 1, 0, RT_TABLE_MAIN, number(RTA_OIF, 7)) + first + second + done(Sequence) + first, Sequence);
    // The route behind the end message is not read, and neither is the one that answers request 8.
    QCOMPARE(ended.routes, (QList<DefaultRoute>{{2, ip("10.77.0.1"), 0}, {3, ip("10.78.0.1"), 0}}));
    QVERIFY(ended.done);
    const RouteMessages refused = parseRouteMessages(first + error(Sequence, -EPERM), Sequence);
    QCOMPARE(refused.error, -EPERM);
}

// In whatever namespace the test runs: a table with or without a default route, read without privileges.
void TestRouteTable::table_isReadWithoutPrivileges()
{
    RouteTable table;
    const std::optional<QList<DefaultRoute>> routes = table.defaultRoutes();
    // An empty list passes; only a failed reading gives no value.
    QVERIFY(routes);
    for (const DefaultRoute &route : *routes) {
        QVERIFY(route.interfaceIndex > 0);
        QCOMPARE(route.gateway.protocol(), QAbstractSocket::IPv4Protocol);
    }
    // A second reading on the same object must work too, so the first may leave nothing behind
    // that spoils it.
    QVERIFY(table.defaultRoutes());
}

// No application object exists in this test, so reading the table must not need an event loop.
QTEST_APPLESS_MAIN(TestRouteTable)
#include "tst_routetable.moc"
