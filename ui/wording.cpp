#include "wording.h"

#include "deviceinspection.h"
#include "searchstatus.h"

#include <QCoreApplication>

namespace {

QString translated(const char *text, int count = -1)
{
    return QCoreApplication::translate("Wording", text, nullptr, count);
}

// Without a loaded translation %n is filled in but no plural form chosen, so English picks its own
// source text; a translation gives every form of both.
QString counted(const char *one, const char *many, qsizetype count)
{
    return translated(count == 1 ? one : many, int(count));
}

} // namespace

namespace Wording {

// Search and inspection

QString searchStatus(const SearchStatus &status)
{
    switch (status.state()) {
    case SearchStatus::State::Refused:
        return translated("The search could not be sent: %1").arg(*status.refusal);
    case SearchStatus::State::Searching:
        return translated("Searching\u2026");
    case SearchStatus::State::Unanswered:
        return translated("No device answered.");
    case SearchStatus::State::Listed:
        return counted("%n device", "%n devices", status.listedDevices);
    case SearchStatus::State::Filtered:
        return counted("%1 of %n device", "%1 of %n devices", status.listedDevices)
            .arg(status.shownDevices.value_or(0));
    }
    Q_UNREACHABLE();
    return {};
}

QString webVerdict(const WebVerdict &verdict)
{
    const bool ipv4 = verdict.family == WebVerdict::Family::IPv4;
    switch (verdict.outcome) {
    case WebVerdict::Outcome::Possible:
        return ipv4 ? translated("Web access via IPv4 possible") : translated("Web access via IPv6 possible");
    case WebVerdict::Outcome::Unavailable:
        return ipv4 ? translated("IPv4 unavailable or invalid configuration")
                    : translated("IPv6 unavailable or invalid configuration");
    case WebVerdict::Outcome::UntestedLocally:
        return (ipv4 ? translated("Web access via IPv4 could not be tested: %1")
                     : translated("Web access via IPv6 could not be tested: %1"))
            .arg(QString::fromUtf8(verdict.localReason()));
    }
    Q_UNREACHABLE();
    return {};
}

QString addressCoverage(const AddressCoverage &coverage)
{
    return counted("%1 of %n address tried", "%1 of %n addresses tried", coverage.listed).arg(coverage.tried);
}

} // namespace Wording
