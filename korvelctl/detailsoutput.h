#pragma once

#include "deviceinspection.h"
#include "deviceoutput.h"

#include <QByteArray>

// show's two formats: captioned lines with device texts passed through terminalSafe() (the twins as
// list's csv writes them), or one JSON object with list's keys and ipv6_addresses, ipv4_web, ipv4_url,
// ipv6_web, ipv6_url.
QByteArray detailsText(const ListedDevice &listed, const WebAccess &access);
QByteArray detailsJson(const ListedDevice &listed, const WebAccess &access);
