#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// A warning that a broken or hostile peer can cause without end (a socket sending rubbish): the
// first of a run is written, the ones after it only counted, and the end of the run writes their
// count in one line, "<summary> 41 more times", with the sum of their amounts in `unit` when given.
class RepeatedWarning {
 public:
  explicit RepeatedWarning(std::string summary, std::string unit = {})
      : summary_(std::move(summary)), unit_(std::move(unit)) {}
  void Warn(std::string_view line, uint64_t amount = 0);
  void End();

 private:
  std::string summary_, unit_;
  bool warned_ = false;
  uint64_t repeats_ = 0;
  uint64_t amount_ = 0;
};

}  // namespace platform
