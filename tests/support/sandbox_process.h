#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace test_support {

// The sandbox game server as its own process on a free loopback port, serving the sample world
// written to a temporary directory; stopped when this goes. Where it cannot start, BaseUrl() is
// empty and Reason() says why. `extraArgs` go to the server after the world and the ports.
class SandboxProcess {
 public:
  explicit SandboxProcess(const std::filesystem::path& program, const std::vector<std::string>& extraArgs = {});
  ~SandboxProcess();
  SandboxProcess(const SandboxProcess&) = delete;
  SandboxProcess& operator=(const SandboxProcess&) = delete;

  const std::string& BaseUrl() const { return url_; }
  const std::string& Reason() const { return reason_; }
  // What the server has written so far (one line per page it answered).
  std::string Output() const;

 private:
  TempDir world_;
  int pid_ = -1;
  std::string url_;
  std::string reason_;
};

}  // namespace test_support
