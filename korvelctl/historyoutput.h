#pragma once

#include "changejournal.h"
#include "commandline.h"

#include <QByteArray>
#include <QList>

// The changes in one of history's formats, in the order given:
// - Table: a header row and aligned columns, the settings as set prints them ("DHCP", "static A M G"), every
//   text passed through terminalSafe(), "-" for an outcome not recorded.
// - Json: one array of objects, one a line, with the keys time, id, outcome (null when not recorded), before and
//   after (objects with dhcp, address, mask, gateway), program, user, host, interface.
// - Csv: RFC 4180 with a header row of those keys, before and after spread over before_dhcp... after_gateway,
//   dhcp as 1 or 0, CRLF line ends, every field as csvField() writes it.
QByteArray formatHistory(const QList<JournalEntry> &changes, HistoryFormat format);

// Settings as set's lines give them: "DHCP" or "static ADDRESS MASK GATEWAY", the texts as they are.
QByteArray settingsText(const Ipv4Settings &settings);
