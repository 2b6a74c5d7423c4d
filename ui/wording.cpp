#include "wording.h"

#include "deviceinspection.h"
#include "searchstatus.h"

#include <QCoreApplication>

// Search and inspection

namespace {

QString translated(const char *text, int count = -1)
{
    return QCoreApplication::translate("Wording", text, nullptr, count);
}

// The texts are marked for lupdate where they are written. Without a loaded translation %n is filled in but no plural
// form chosen, so English picks its own source text; a translation gives every form of both.
QString counted(const char *one, const char *many, qsizetype count)
{
    return translated(count == 1 ? one : many, int(count));
}

} // namespace

namespace Wording {

QString searchStatus(const SearchStatus &status)
{
    switch (status.state()) {
    case SearchStatus::State::Refused:
        return translated(QT_TRANSLATE_NOOP("Wording", "The search could not be sent: %1")).arg(*status.refusal);
    case SearchStatus::State::Searching:
        return translated(QT_TRANSLATE_NOOP("Wording", "Searching\u2026"));
    case SearchStatus::State::Unanswered:
        return translated(QT_TRANSLATE_NOOP("Wording", "No device answered."));
    case SearchStatus::State::Listed:
        return counted(QT_TRANSLATE_N_NOOP("Wording", "%n device"), QT_TRANSLATE_N_NOOP("Wording", "%n devices"),
                       status.listedDevices);
    case SearchStatus::State::Filtered:
        return counted(QT_TRANSLATE_N_NOOP("Wording", "%1 of %n device"),
                       QT_TRANSLATE_N_NOOP("Wording", "%1 of %n devices"), status.listedDevices)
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
        return ipv4 ? translated(QT_TRANSLATE_NOOP("Wording", "Web access via IPv4 possible"))
                    : translated(QT_TRANSLATE_NOOP("Wording", "Web access via IPv6 possible"));
    case WebVerdict::Outcome::Unavailable:
        return ipv4 ? translated(QT_TRANSLATE_NOOP("Wording", "IPv4 unavailable or invalid configuration"))
                    : translated(QT_TRANSLATE_NOOP("Wording", "IPv6 unavailable or invalid configuration"));
    case WebVerdict::Outcome::UntestedLocally:
        return (ipv4 ? translated(QT_TRANSLATE_NOOP("Wording", "Web access via IPv4 could not be tested: %1"))
                     : translated(QT_TRANSLATE_NOOP("Wording", "Web access via IPv6 could not be tested: %1")))
            .arg(QString::fromUtf8(verdict.localReason()));
    }
    Q_UNREACHABLE();
    return {};
}

QString addressCoverage(const AddressCoverage &coverage)
{
    return counted(QT_TRANSLATE_N_NOOP("Wording", "%1 of %n address tried"),
                   QT_TRANSLATE_N_NOOP("Wording", "%1 of %n addresses tried"), coverage.listed)
        .arg(coverage.tried);
}

} // namespace Wording
