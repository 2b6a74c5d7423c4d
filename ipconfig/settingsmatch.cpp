#include "settingsmatch.h"

bool reportsAlready(const Ipv4Settings &reported, const Ipv4Settings &wanted)
{
    if (wanted.dhcp || reported.dhcp)
        return wanted.dhcp == reported.dhcp;
    for (const Ipv4Settings::Field field : Ipv4Settings::Fields) {
        const Ipv4Value &held = reported.value(field);
        if (!held.number || held.number != wanted.value(field).number)
            return false;
    }
    return true;
}
