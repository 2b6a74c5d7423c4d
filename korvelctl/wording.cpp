#include "wording.h"

#include "deviceinspection.h"

namespace CtlWording {

// Search and inspection

QByteArray webVerdict(const WebVerdict &verdict)
{
    const QByteArray family = verdict.family == WebVerdict::Family::IPv4 ? "IPv4" : "IPv6";
    switch (verdict.outcome) {
    case WebVerdict::Outcome::Possible:
        return "Web access via " + family + " possible";
    case WebVerdict::Outcome::Unavailable:
        return family + " unavailable or invalid configuration";
    case WebVerdict::Outcome::UntestedLocally:
        return "Web access via " + family + " could not be tested: " + verdict.localReason();
    }
    Q_UNREACHABLE();
    return {};
}

QByteArray addressCoverage(const AddressCoverage &coverage)
{
    return QByteArray::number(coverage.tried) + " of " + QByteArray::number(coverage.listed)
           + (coverage.listed == 1 ? " address tried" : " addresses tried");
}

} // namespace CtlWording
