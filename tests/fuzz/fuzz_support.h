#pragma once
// The process every fuzz target runs in: a data directory and a protected storage of its own
// (removed at exit), the settings and the player state set up once, and the log kept quiet, since
// every broken input is meant to log.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "net/server.h"
#include "platform/device/files.h"
#include "platform/device/protected_storage.h"
#include "platform/engine/log.h"
#include "state/config.h"
#include "state/data.h"

namespace fuzz {

class Process {
 public:
  Process() {
    char pattern[] = "/tmp/varnhold-fuzz-XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    root_ = pattern;
    std::filesystem::create_directories(root_ / "data");
    std::filesystem::create_directories(root_ / "secrets");
    platform::files::SetDataDir(root_ / "data");
    platform::protected_storage::SetDirectory(root_ / "secrets");
    platform::log::SetReceiver([](platform::LogLevel, std::string_view) {});
    Config::SetUp();
    Data::Init();
  }
  ~Process() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path Data() const { return root_ / "data"; }

 private:
  std::filesystem::path root_;
};

inline Process& TheProcess() {
  static Process process;
  return process;
}

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A property that does not hold is a finding like a crash.
inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz: property broken: %s\n", what);
  std::abort();
}

}  // namespace fuzz
