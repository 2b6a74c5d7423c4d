#pragma once

#include <functional>

// Asked by a long run of sends or waits between its steps: true once the caller wants it to stop. An empty
// one never stops it.
using Interruption = std::function<bool()>;

inline bool stopRequested(const Interruption &interruption)
{
    return interruption && interruption();
}
