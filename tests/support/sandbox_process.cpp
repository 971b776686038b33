#include "tests/support/sandbox_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "tools/sandbox/world.h"

extern char** environ;

namespace test_support {

SandboxProcess::SandboxProcess(const std::filesystem::path& program, const std::vector<std::string>& extraArgs) {
  const std::filesystem::path assets = world_.Path() / "assets";
  std::filesystem::create_directories(assets);
  for (const auto& asset : sandbox::MakeAssets()) {
    std::ofstream out(assets / asset.name, std::ios::binary | std::ios::trunc);
    out << asset.bytes;
  }
  const std::string output = (world_.Path() / "server.log").string();
  // Both ports free ones: tests run side by side, and the next port may be another's. A test that
  // names the HTTP port leaves the socket's to the server's own choice.
  std::vector<std::string> args = {program.string(), "--world", world_.Path().string(), "--port", "0"};
  const auto names = [&](const char* flag) { return std::find(extraArgs.begin(), extraArgs.end(), flag) != extraArgs.end(); };
  if (!names("--port") && !names("--socket-port")) args.insert(args.end(), {"--socket-port", "0"});
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    reason_ = "the sandbox server " + program.string() + " cannot be started: " + std::strerror(spawned);
    return;
  }
  pid_ = pid;
  // It names its address once it listens, and its chat socket last: ready when both are named,
  // so that no test reaches for the socket before it is there.
  const std::string marker = " on http://";
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    const std::string text = Output();
    if (const size_t at = text.find(marker); at != std::string::npos) {
      const size_t stop = text.find('\n', at);
      if (stop != std::string::npos && text.find("sandbox: chat socket on ") != std::string::npos) {
        url_ = text.substr(at + 4, stop - at - 4);
        return;
      }
    }
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      reason_ = "the sandbox server ended at once: " + text;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  reason_ = "the sandbox server named no address: " + Output();
}

SandboxProcess::~SandboxProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

std::string SandboxProcess::Output() const { return ReadWholeFile(world_.Path() / "server.log"); }

}  // namespace test_support
