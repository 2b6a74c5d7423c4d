#include "changeoutcome.h"

#include <array>
#include <utility>

namespace {

using namespace Qt::StringLiterals;

constexpr std::array Names{
    std::pair{ChangeOutcome::Confirmed, "confirmed"_L1},
    std::pair{ChangeOutcome::Unchanged, "unchanged"_L1},
    std::pair{ChangeOutcome::NotConfirmed, "not-confirmed"_L1},
    std::pair{ChangeOutcome::Twins, "twins"_L1},
    std::pair{ChangeOutcome::OtherSettings, "other-settings"_L1},
    std::pair{ChangeOutcome::NotFound, "not-found"_L1},
    std::pair{ChangeOutcome::NotSent, "not-sent"_L1},
    std::pair{ChangeOutcome::Refused, "refused"_L1},
    std::pair{ChangeOutcome::WouldChange, "would-change"_L1},
    std::pair{ChangeOutcome::Interrupted, "interrupted"_L1},
};

} // namespace

QLatin1StringView outcomeName(ChangeOutcome outcome)
{
    for (const auto &[value, name] : Names)
        if (value == outcome)
            return name;
    Q_UNREACHABLE();
    return {};
}

std::optional<ChangeOutcome> outcomeNamed(QLatin1StringView name)
{
    for (const auto &[value, known] : Names)
        if (known == name)
            return value;
    return std::nullopt;
}
