#pragma once

#include "deviceinspection.h"
#include "deviceoutput.h"

#include <QByteArray>

// show's two formats: captioned lines with device texts passed through terminalSafe() (the twins as
// list's csv writes them; an IPv6 status note only when addresses were left untried), or one JSON object
// with list's keys and ipv6_addresses, ipv4_web, ipv4_url, ipv6_web, ipv6_url, ipv4_local_error and
// ipv6_local_error (the system's reason when this machine's limits kept a verdict from the device) and
// ipv6_tried (the count when addresses were left untried), these three null otherwise.
QByteArray detailsText(const ListedDevice &listed, const WebAccess &access);
QByteArray detailsJson(const ListedDevice &listed, const WebAccess &access);
