#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/engine/clock.h"

// Records are shared: a screen that keeps one across a later answer keeps it alive, while the
// holder drops or replaces its own reference.
template <class T>
using RecordMap = std::map<int64_t, std::shared_ptr<T>>;
template <class T>
using RecordList = std::vector<std::shared_ptr<T>>;

// The smallest local time: "never" for timers, and the start time of records made without one.
inline constexpr platform::WallTime kMinTime = platform::WallTime::min();
