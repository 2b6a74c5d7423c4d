/*
 * Picks one line by precedence: a refusal hides the counts, a count hides the waiting texts, and
 * the answer time matters only while nothing is listed.
 */
#include "searchstatus.h"

QString SearchStatus::text() const
{
    if (refusal)
        return QStringLiteral("The search could not be sent: %1").arg(*refusal);
    // The noun follows the total, as in "0 of 1 device".
    if (shownDevices && listedDevices > 0)
        return QStringLiteral("%1 of %2 %3")
            .arg(*shownDevices)
            .arg(listedDevices)
            .arg(listedDevices == 1 ? QStringLiteral("device") : QStringLiteral("devices"));
    if (listedDevices == 1)
        return QStringLiteral("1 device");
    if (listedDevices > 1)
        return QStringLiteral("%1 devices").arg(listedDevices);
    return answerTimeOver ? QStringLiteral("No device answered.") : QStringLiteral("Searching\u2026");
}
