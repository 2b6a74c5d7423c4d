#pragma once

#include "cutoffcheck.h"

#include <QHostAddress>
#include <QString>

// A cut-off as the tables write it: dotted quads for the value and the subnet.
inline CutOff cut(CutOff::Field field, const char *value, CutOff::Fault fault, const char *subnet = "0.0.0.0",
                  int prefixLength = 0)
{
    return CutOff{field, QHostAddress(QString::fromLatin1(value)).toIPv4Address(), fault,
                  QHostAddress(QString::fromLatin1(subnet)).toIPv4Address(), prefixLength};
}
