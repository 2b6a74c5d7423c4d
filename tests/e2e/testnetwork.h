#pragma once

#include "devicelinks.h"
#include "routetable.h"

#include <QByteArray>
#include <QList>
#include <QNetworkInterface>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <sys/stat.h>
#include <variant>

// The private network that run-window-test.sh builds, seen from the program's
// namespace. Only there may a window use the real destination, the limited
// broadcast address: here() refuses anywhere else.
class TestNetwork
{
public:
    struct Device
    {
        QString netns;
        QString ipv4;
        QString ipv6;
    };

    // The network, or why this process is not inside it.
    static std::variant<TestNetwork, QString> here()
    {
        const QString netns = qEnvironmentVariable("KORVEL_E2E_NETNS");
        const QString link = qEnvironmentVariable("KORVEL_E2E_LINK");
        if (!netns.startsWith(QLatin1String("kvl-e2e-")) || link.isEmpty())
            return QStringLiteral("not started by run-window-test.sh inside a private test network");

        // The marker alone could be copied: the namespace itself must be the named one.
        struct stat own
        {
        };
        struct stat named
        {
        };
        const QByteArray namedPath = "/run/netns/" + netns.toLocal8Bit();
        if (::stat("/proc/self/ns/net", &own) != 0 || ::stat(namedPath.constData(), &named) != 0
            || own.st_ino != named.st_ino || own.st_dev != named.st_dev)
            return QStringLiteral("this process is not inside the network namespace %1").arg(netns);

        const QStringList links = link.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QStringList interfaces;
        for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces())
            interfaces << interface.name();
        interfaces.sort();
        QStringList expected = QStringList{QStringLiteral("lo")} + links;
        expected.sort();
        if (interfaces != expected)
            return QStringLiteral("the namespace has interfaces %1, not only lo and %2")
                .arg(interfaces.join(QLatin1Char(' ')), link);

        TestNetwork network;
        network.links = links;
        network.link = links.constFirst();
        // "NETNS,IPV4,IPV6 NETNS,IPV4,IPV6 ...", in device order.
        for (const QString &entry :
             qEnvironmentVariable("KORVEL_E2E_DEVICES").split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QStringList fields = entry.split(QLatin1Char(','));
            if (fields.size() != 3)
                return QStringLiteral("malformed device entry %1").arg(entry);
            network.devices.append({fields[0], fields[1], fields[2]});
        }
        if (network.devices.isEmpty())
            return QStringLiteral("the test network has no devices");
        return network;
    }

    // Where the program's own traffic goes: the limited broadcast address and
    // device port, out of the named links of this namespace (all of them by default).
    DeviceLinks deviceLinks(QStringList names = {}) const
    {
        if (names.isEmpty())
            names = links;
        // Each with its networks and default gateway in this namespace, as the program finds its own.
        const QHash<int, QHostAddress> gateways = defaultGateways(
            RouteTable().defaultRoutes().value_or(QList<DefaultRoute>()));
        DeviceLinks deviceLinks{DeviceProtocol::broadcastDestination(), {}};
        for (const QString &name : std::as_const(names)) {
            LinkInterface link = describeInterface(QNetworkInterface::interfaceFromName(name)).link;
            link.gateway = gateways.value(link.index);
            deviceLinks.interfaces.append(link);
        }
        // Every address the namespace holds, whichever links are named, as the program finds its own.
        for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
            for (const QNetworkAddressEntry &entry : interface.addressEntries())
                deviceLinks.ownAddresses.append(entry.ip());
        }
        return deviceLinks;
    }

    // The MAC address of the device's end of the first link, as its namespace holds it; empty when it cannot be read.
    QByteArray macAddressOf(const Device &device) const
    {
        QProcess ip;
        ip.start(QStringLiteral("ip"), {QStringLiteral("-n"), device.netns, QStringLiteral("-br"),
                                        QStringLiteral("link"), QStringLiteral("show"), QStringLiteral("dev"), link});
        if (!ip.waitForFinished(5000) || ip.exitCode() != 0)
            return {};
        return ip.readAllStandardOutput().simplified().split(' ').value(2);
    }

    QString link; // the first link, where the default route is
    QStringList links;
    QList<Device> devices;

private:
    TestNetwork() = default;
};
