/*
 * Starts Xvfb as a child process, learns its display number through a pipe and points DISPLAY at
 * it, then stops the child and puts DISPLAY back on destruction. A failure on the way fills
 * reason_ and leaves pid_ at -1 with DISPLAY unchanged. DISPLAY belongs to the whole process, so a
 * window has to be opened and closed within this object's lifetime.
 */
#include "tests/support/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace test_support {

Xvfb::Xvfb() {
  if (const char* d = std::getenv("DISPLAY")) {
    hadDisplay_ = true;
    previousDisplay_ = d;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    reason_ = std::string("no pipe: ") + std::strerror(errno);
    return;
  }
  // Xvfb picks a free display and writes its number to the pipe once it accepts clients.
  const std::string fd = std::to_string(fds[1]);
  std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1024x1024x24", "-nolisten", "tcp"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child keeps the write end, whose number it was given as an argument.
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's copy closed, read returns 0 if Xvfb exits early, instead of the poll waiting
  // out its limit.
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    reason_ = std::string("Xvfb cannot be started (is the xvfb package installed?): ") + std::strerror(spawned);
    return;
  }
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // The number may arrive in pieces and is complete at the newline. The 10 s limit applies to each
  // wait.
  while (poll(&p, 1, 10000) > 0) {
    char buffer[16];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, static_cast<size_t>(n));
    if (number.find('\n') != std::string::npos) break;
  }
  close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
  if (number.empty()) {
    // The child is running without a usable display, so it is stopped and reaped here; the
    // destructor sees pid_ at -1 and would not do it.
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    reason_ = "Xvfb started but offered no display";
    return;
  }
  pid_ = pid;
  setenv("DISPLAY", (":" + number).c_str(), 1);
}

Xvfb::~Xvfb() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  if (hadDisplay_)
    setenv("DISPLAY", previousDisplay_.c_str(), 1);
  else
    unsetenv("DISPLAY");
}

}  // namespace test_support
