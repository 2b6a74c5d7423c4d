#pragma once

#include "changeoutcome.h"
#include "ipv4settings.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// What became of one device of a set run, for machines.
struct SetResult
{
    QByteArray id;                      // as the command line or the file's row gives it
    QString interfaceName;              // the first interface the device answered on; empty when it did not
    std::optional<Ipv4Settings> before; // what it reported to the search; none when it did not answer
    Ipv4Settings after;                 // the settings asked for
    ChangeOutcome outcome = ChangeOutcome::NotSent;
    bool changed = false; // it now reports other settings than before, or would in a dry run
};

// set --format json: one array, an object per device on a line of its own, in the order the devices were
// named, with the keys id, interface, before, after, outcome, changed. interface and before are null for a
// device that did not answer. before and after hold dhcp (true or false), address, mask and gateway: before
// the texts the device reported, after those asked for, null under DHCP, whose command carries none. Keys
// may be added, never renamed: scripts rely on them.
QByteArray setResultsJson(const QList<SetResult> &results);
