#pragma once

#include "devicenetwork.h"

#include <QString>
#include <QStringList>

// --interface: the links of source, still read anew at every call, with only the interfaces of
// the given names, in source's order.
LinkSource linksOn(LinkSource source, QStringList names);

// Empty when every name is one of the links' interfaces; else the reason, naming the first that
// is not and those that are.
QString interfaceRefusal(const DeviceLinks &links, const QStringList &names);
