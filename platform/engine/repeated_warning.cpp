/*
 * Carries a run of warnings from one Warn call to the next, until End sums it up and starts
 * afresh.
 */
#include "platform/engine/repeated_warning.h"

#include "platform/engine/log.h"

namespace platform {

void RepeatedWarning::Warn(std::string_view line, uint64_t amount) {
  if (!warned_) {
    warned_ = true;
    log::Warning(line);
    return;
  }
  ++repeats_;
  // The first warning's amount is left out: amounts 10, 20 and 30 end as "2 more times" with a sum
  // of 50.
  amount_ += amount;
}

void RepeatedWarning::End() {
  if (repeats_ > 0) {
    std::string line = summary_ + " " + std::to_string(repeats_) + (repeats_ == 1 ? " more time" : " more times");
    if (!unit_.empty()) line += " (" + std::to_string(amount_) + " " + unit_ + ")";
    log::Warning(line);
  }
  warned_ = false;
  repeats_ = amount_ = 0;
}

}  // namespace platform
