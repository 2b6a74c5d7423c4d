#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Static settings that pass the validator but would take a device off the
// network: an address no device can hold, or a gateway it cannot use. Returns
// what is wrong in one sentence, or nothing when the settings look sound.
// Texts that are not dotted quads are left to the validator and pass here.
std::optional<QString> cutOffReason(const QByteArray &address, const QByteArray &mask, const QByteArray &gateway);
