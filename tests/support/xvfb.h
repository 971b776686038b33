#pragma once
#include <string>

namespace test_support {

// A virtual X display of its own for a test that opens a window: Xvfb on a free display number,
// DISPLAY pointing at it while this lives. Where Xvfb cannot run, Running() is false and
// Reason() says why.
class Xvfb {
 public:
  Xvfb();
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  bool Running() const { return pid_ > 0; }
  const std::string& Reason() const { return reason_; }

 private:
  int pid_ = -1;
  std::string reason_;
  std::string previousDisplay_;
  bool hadDisplay_ = false;
};

}  // namespace test_support
