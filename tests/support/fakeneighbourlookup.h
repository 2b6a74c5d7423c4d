#pragma once

#include "neighbourlookup.h"

#include <QHash>
#include <QStringList>

// A neighbour table as a test writes it: a MAC address for a source, on one interface or on any.
class FakeNeighbourLookup : public NeighbourLookup
{
public:
    // "127.0.0.2" on every interface, "127.0.0.2%1" on interface 1 alone; the address's bytes.
    explicit FakeNeighbourLookup(QHash<QString, QByteArray> entries)
        : entries(std::move(entries))
    {
    }

    QByteArray linkLayerAddressOf(const QHostAddress &address, int interfaceIndex) override
    {
        const QString source = QHostAddress(address.toIPv4Address()).toString();
        asked << QStringLiteral("%1%%2").arg(source).arg(interfaceIndex);
        return entries.value(QStringLiteral("%1%%2").arg(source).arg(interfaceIndex), entries.value(source));
    }

    // As a window or a command takes it; each one made reads these entries.
    static NeighbourLookupSource source(const QHash<QString, QByteArray> &entries)
    {
        return [entries] { return std::make_unique<FakeNeighbourLookup>(entries); };
    }

    QHash<QString, QByteArray> entries;
    QStringList asked; // "127.0.0.2%1": each source and interface index looked up
};
