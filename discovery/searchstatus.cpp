#include "searchstatus.h"

QString SearchStatus::text() const
{
    if (refusal)
        return QStringLiteral("The search could not be sent: %1").arg(*refusal);
    if (listedDevices == 1)
        return QStringLiteral("1 device");
    if (listedDevices > 1)
        return QStringLiteral("%1 devices").arg(listedDevices);
    return answerTimeOver ? QStringLiteral("No device answered.") : QStringLiteral("Searching\u2026");
}
