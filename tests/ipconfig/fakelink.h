#pragma once

#include "fakeneighbours.h"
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
class FakeLink : public FakeNeighbours
{
public:
    explicit FakeLink(const QList<QHostAddress> &hosts = {})
    {
        for (const QHostAddress &host : hosts)
            courses.insert(host.toIPv4Address(), answersAfter({}));
    }
};
