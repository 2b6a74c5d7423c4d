#pragma once

#include "neighbourtable.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>

#include <functional>
#include <memory>
#include <optional>

// Where the device list learns the link-layer address behind a reply's source: the kernel's neighbour entry
// for it, which the device's own ARP request for the workstation left. Tests hand in their own.
class NeighbourLookup
{
public:
    virtual ~NeighbourLookup() = default;
    // The link-layer address the kernel holds for the address on that interface (on any, with index 0);
    // empty when it holds none.
    virtual QByteArray linkLayerAddressOf(const QHostAddress &address, int interfaceIndex) = 0;
};

// Where a window or a command gets its lookup from; empty: the system's.
using NeighbourLookupSource = std::function<std::unique_ptr<NeighbourLookup>()>;

// The system's: the kernel's IPv4 neighbour table read once, at the first lookup, and kept up to date from the
// kernel's change events; read again when the kernel dropped events. Needs no privileges.
class SystemNeighbourLookup : public NeighbourLookup
{
public:
    SystemNeighbourLookup() = default;
    ~SystemNeighbourLookup() override;
    Q_DISABLE_COPY_MOVE(SystemNeighbourLookup)

    QByteArray linkLayerAddressOf(const QHostAddress &address, int interfaceIndex) override;

private:
    // False when the events cannot be followed: the table is read again then.
    bool followChanges();
    void take(const NeighbourEntry &entry);
    void drop(const NeighbourEntry &entry);

    NeighbourTable table;
    int events = -1;
    bool read = false;
    // By address and interface index.
    QHash<std::pair<quint32, int>, QByteArray> addresses;
};

// The lookup a source gives, or the system's.
std::unique_ptr<NeighbourLookup> neighbourLookupOf(const NeighbourLookupSource &source);
