/*
 * Fills a QTest data table with devices that fit or do not fit the links they answered on. Each
 * row pairs a reported DHCP flag, address and mask with the links, then gives the expected
 * verdict, the reason on each link and the full sentence. Small helpers build the links, so a test
 * function only has to call the filler from its data function and fetch the columns by name.
 */
#pragma once

#include "networkfit.h"

#include <QTest>

// Devices the workstation cannot reach or can, as a table both the fit's test and the window's wording
// test read: what the device reported, where it answered, what does not fit and the sentence that says so.
namespace MisfitSentences {

// Every link gets index 2, even wlan0 and eth0 in the same row, so only the name tells them apart.
inline LinkInterface link(const QString &name, QList<InterfaceNetwork> networks)
{
    return {2, name, std::move(networks)};
}

inline InterfaceNetwork network(const char *address, int prefixLength)
{
    return {QHostAddress(QString::fromLatin1(address)), prefixLength};
}

using Kinds = QList<LinkMisfit::Kind>;

inline void addMisfits()
{
    // Rows stream their values in this column order, and QTest checks each against the column's
    // exact type. That is why a kind is wrapped in std::optional and byte arrays are spelled out.
    QTest::addColumn<bool>("dhcp");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("mask");
    QTest::addColumn<QList<LinkInterface>>("answeredOn");
    QTest::addColumn<std::optional<Misfit::Kind>>("kind"); // none: fits
    QTest::addColumn<Kinds>("onLinks");                    // OnEveryLink: why on each link, in order
    QTest::addColumn<QString>("sentence");                 // empty: fits

    using enum Misfit::Kind;
    using Link = LinkMisfit::Kind;
    // Stays empty: the typed "no misfit" value for the kind column.
    const std::optional<Misfit::Kind> fits;
    const QList<LinkInterface> eth0{link(QStringLiteral("eth0"), {network("10.77.0.1", 24)})};
    QTest::newRow("same /24") << false << QByteArray("10.77.0.40") << QByteArray("255.255.255.0") << eth0 << fits
                              << Kinds() << QString();
    QTest::newRow("outside, as the window says it")
        << false << QByteArray("192.168.5.5") << QByteArray("255.255.255.0") << eth0 << std::optional(OnEveryLink)
        << Kinds{Link::OutsideNetworks}
        << QStringLiteral("192.168.5.5/24 is outside 10.77.0.0/24 on eth0, where it answered");
    QTest::newRow("inside, but its own subnet leaves the workstation out")
        << false << QByteArray("10.77.0.200") << QByteArray("255.255.255.128") << eth0 << std::optional(OnEveryLink)
        << Kinds{Link::LeavesWorkstationOut}
        << QStringLiteral("10.77.0.200/25 does not hold the workstation's 10.77.0.1 on eth0, where it answered");
    QTest::newRow("a wider mask than the workstation's still reaches it")
        << false << QByteArray("10.77.0.40") << QByteArray("255.255.0.0") << eth0 << fits << Kinds() << QString();
    QTest::newRow("/32: only itself") << false << QByteArray("10.77.0.40") << QByteArray("255.255.255.255") << eth0
                                      << std::optional(OnEveryLink) << Kinds{Link::LeavesWorkstationOut}
                                      << QStringLiteral("10.77.0.40/32 does not hold the workstation's 10.77.0.1 on "
                                                        "eth0, where it answered");
    const QList<LinkInterface> pointToPoint{link(QStringLiteral("eth0"), {network("10.0.0.0", 31)})};
    QTest::newRow("/31 pair") << false << QByteArray("10.0.0.1") << QByteArray("255.255.255.254") << pointToPoint
                              << fits << Kinds() << QString();
    QTest::newRow("DHCP without a server: link-local")
        << true << QByteArray("169.254.7.9") << QByteArray("255.255.0.0")
        << QList<LinkInterface>{link(QStringLiteral("eth0"), {network("169.254.1.1", 16)})}
        << std::optional(NoDhcpServer) << Kinds()
        << QStringLiteral("169.254.7.9 is a link-local address: no DHCP server answered the device");
    // Same address, mask and link as the row before, with DHCP off: now it fits.
    QTest::newRow("static link-local on a link-local link")
        << false << QByteArray("169.254.7.9") << QByteArray("255.255.0.0")
        << QList<LinkInterface>{link(QStringLiteral("eth0"), {network("169.254.1.1", 16)})} << fits << Kinds()
        << QString();
    // One interface with two networks, unlike twoLinks below, which has two interfaces with one
    // network each.
    const QList<LinkInterface> twoNetworks{
        link(QStringLiteral("eth0"), {network("10.77.0.1", 24), network("192.168.5.1", 24)})};
    QTest::newRow("the second network of the interface")
        << false << QByteArray("192.168.5.5") << QByteArray("255.255.255.0") << twoNetworks << fits << Kinds()
        << QString();
    // Both networks belong to one link, so they give a single kind and are joined by "and" in one
    // clause.
    QTest::newRow("outside both networks")
        << false << QByteArray("172.16.0.5") << QByteArray("255.255.0.0") << twoNetworks << std::optional(OnEveryLink)
        << Kinds{Link::OutsideNetworks}
        << QStringLiteral("172.16.0.5/16 is outside 10.77.0.0/24 and 192.168.5.0/24 on eth0, where it answered");
    const QList<LinkInterface> twoLinks{link(QStringLiteral("wlan0"), {network("10.1.0.9", 16)}),
                                        link(QStringLiteral("eth0"), {network("10.77.0.1", 24)})};
    // The fitting link comes second, so a misfit on wlan0 must not settle the verdict before eth0
    // is looked at.
    QTest::newRow("fits on one of two links")
        << false << QByteArray("10.77.0.40") << QByteArray("255.255.255.0") << twoLinks << fits << Kinds() << QString();
    QTest::newRow("fits on neither of two links")
        << false << QByteArray("10.77.0.200") << QByteArray("255.255.255.128") << twoLinks << std::optional(OnEveryLink)
        << Kinds{Link::OutsideNetworks, Link::LeavesWorkstationOut}
        << QStringLiteral("10.77.0.200/25 is outside 10.1.0.0/16 on wlan0, where it answered; 10.77.0.200/25 does "
                          "not hold the workstation's 10.77.0.1 on eth0, where it answered");
    // The link is known but its network list is empty, which still counts as a misfit on that
    // link. The next row has no link at all and gets a kind of its own.
    QTest::newRow("a link without IPv4") << false << QByteArray("10.77.0.40") << QByteArray("255.255.255.0")
                                         << QList<LinkInterface>{link(QStringLiteral("eth1"), {})}
                                         << std::optional(OnEveryLink) << Kinds{Link::NoNetwork}
                                         << QStringLiteral(
                                                "eth1, where it answered, holds no IPv4 network of the workstation's");
    QTest::newRow("no known interface") << false << QByteArray("10.77.0.40") << QByteArray("255.255.255.0")
                                        << QList<LinkInterface>() << std::optional(NoKnownInterface) << Kinds()
                                        << QStringLiteral("10.77.0.40 answered on no known interface");
    // Three parts instead of four. The address column holds text, so a malformed report can be
    // passed on as it came and quoted in the sentence.
    QTest::newRow("an address that is none")
        << false << QByteArray("10.77.0") << QByteArray("255.255.255.0") << eth0 << std::optional(NotAnAddress)
        << Kinds() << QStringLiteral("10.77.0 is not an IPv4 address");
    // The one bits are not contiguous, so no prefix length describes this mask. The address itself
    // would fit eth0.
    QTest::newRow("a mask that is none") << false << QByteArray("10.77.0.40") << QByteArray("255.0.255.0") << eth0
                                         << std::optional(NotAMask) << Kinds()
                                         << QStringLiteral("255.0.255.0 is not a subnet mask");
}

} // namespace MisfitSentences
