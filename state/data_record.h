#pragma once
#include <algorithm>
#include <cstddef>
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

// New records for a list being read, out of shared blocks rather than one allocation each; a
// record a screen keeps keeps its block. Each record starts as a copy of one made when the list
// is read, so a block costs one construction and no clock reading per record.
template <class T>
class RecordBlocks {
 public:
  RecordBlocks() = default;
  explicit RecordBlocks(const T& prototype) : prototype_(prototype) {}

  // The record Take hands out next, as the prototype; `remaining` (this one included) sizes a new
  // block. A record looked at but not taken is made anew for the next look.
  T& Next(size_t remaining) {
    if (used_ == size_) {
      size_ = std::clamp<size_t>(remaining, 1, kMaxBlock);
      block_ = std::make_shared<T[]>(size_, prototype_);
      used_ = 0;
    } else if (looked_) {
      block_[used_] = prototype_;
    }
    looked_ = true;
    return block_[used_];
  }
  std::shared_ptr<T> Take() {
    looked_ = false;
    return std::shared_ptr<T>(block_, &block_[used_++]);
  }

 private:
  static constexpr size_t kMaxBlock = 1024;
  T prototype_{};
  std::shared_ptr<T[]> block_;
  size_t used_ = 0, size_ = 0;
  bool looked_ = false;
};

// The smallest local time: "never" for timers, and the start time of records made without one.
inline constexpr platform::WallTime kMinTime = platform::WallTime::min();
