#pragma once

#include "korveldevice.h"
#include "neighbourlookup.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QSet>
#include <QString>
#include <memory>
#include <vector>

// The records of the current search, in the order their replies were read.
// No two records share an ID (by DeviceProtocol::idKey()).
class DeviceList
{
public:
    // What became of one datagram handed to addFromReply(). A reply of a listed device again is a
    // Duplicate (its record gains the interface when it is a new one, and comes back then, as what is
    // shown of it may change); a Twin is kept on the record it shares its ID with.
    enum class Outcome { Added, TooFewTokens, Duplicate, Twin, InvalidId };

    // Where a reply came from; unknown when the caller cannot say.
    struct Origin
    {
        QHostAddress source;
        LinkInterface link;
    };

    struct ReplyResult
    {
        Outcome outcome;
        TKorvelDevice *device = nullptr; // the new record when Added; the one that gained an interface
    };

    // A flood of made-up twins must not grow a record without end; below this, a record's twins are
    // all it has, so that their count is exact.
    static constexpr qsizetype MaxTwins = 65536;

    // The lookup names the MAC address behind each new record's and twin's source; without one, none is named.
    explicit DeviceList(NeighbourLookup *neighbours = nullptr)
        : neighbours(neighbours)
    {
    }

    // Reads a DiscoveryReply. A reply that does not make a complete record
    // (too few tokens, an ID already listed, an ID that is not a hexadecimal
    // number) adds no record.
    ReplyResult addFromReply(const QByteArray &datagram, const Origin &origin = {});

    // Frees the records from the last to the first.
    void clear();

    qsizetype size() const { return qsizetype(records.size()); }
    TKorvelDevice *at(qsizetype index) const { return records.at(std::size_t(index)).get(); }
    TKorvelDevice *findById(const QByteArray &id) const;

private:
    QByteArray macAddressOf(const Origin &origin) const;

    NeighbourLookup *neighbours;
    std::vector<std::unique_ptr<TKorvelDevice>> records;
    // By idKey(), as sameId() compares them: a reply is checked in the same time whether 10 or
    // 10,000 devices are listed, and whether a record has one twin or thousands.
    QHash<QByteArray, TKorvelDevice *> byIdKey;
    QSet<QByteArray> twinsHeard; // each sender and link of every record's twins
};
