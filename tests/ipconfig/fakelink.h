#pragma once

#include "freeaddress.h"

#include <QHostAddress>
#include <QStringList>

inline QHostAddress ip(const char *text)
{
    return QHostAddress(QString::fromLatin1(text));
}

// The workstation's interface in the proposal tests: 10.77.0.1/24, its gateway at the top.
inline const LinkInterface Eth0{2, QStringLiteral("eth0"), {{ip("10.77.0.1"), 24}}, ip("10.77.0.254")};

// A link whose hosts answer ARP at once for the addresses given; without any, nobody answers.
class FakeLink : public NeighbourProbe
{
public:
    explicit FakeLink(QList<QHostAddress> hosts = {})
        : hosts(std::move(hosts))
    {
    }
    void touch(const LinkInterface &link, const QHostAddress &address) override
    {
        touched.append(address.toString());
        table.append({address, link.name, hosts.contains(address)});
    }
    QList<Neighbour> neighbours() override { return table; }

    QList<QHostAddress> hosts;
    QList<Neighbour> table;
    QStringList touched;
};
