#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/log.h"
#include "platform/ui/driver.h"
#include "tests/support/fresh_process.h"
#include "tests/support/game_server.h"
#include "tests/support/test_support.h"

namespace test_support {

// A server whose first connections read the whole request and then close without a word (a
// connection error to the client); every later one gets `answer` with status 200. Records the
// form of every request it read, dropped or answered.
class DroppingServer {
 public:
  DroppingServer(int drops, std::string answer);
  ~DroppingServer();
  DroppingServer(const DroppingServer&) = delete;
  DroppingServer& operator=(const DroppingServer&) = delete;

  std::string BaseUrl() const;
  std::vector<Fields> Forms() const;

 private:
  void Serve();
  void Handle(int client);

  int listener_ = -1;
  int port_ = 0;
  int drops_;
  std::string answer_;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<Fields> forms_;
  std::thread thread_;
};

// The shared set-up of tests that run the game: the static holders back to their state at
// process start (FreshProcess), the data directory and the protected storage in temporary directories, the
// engine headless on the virtual clock with a "Canvas", the network reachable, and the loopback
// game server with `Server::HOST` pointed at it. Every line of the log is captured.
class GameFixture : public FreshProcess {
 protected:
  GameFixture();
  ~GameFixture() override;

  // Frames of 1/30 s until `done` holds: false once `maxSeconds` of game time or 10 s of real
  // time have passed. While a transfer or a bundle opening is in flight the frames take no game
  // time (see HeadlessDriver::WaitFor), so how fast the machine is does not show in game time.
  bool RunUntil(const std::function<bool()>& done, double maxSeconds = 10);
  // Frames until `seconds` of game time have passed.
  void RunFor(double seconds);

  platform::LogCapture log;
  DataDir dataDir;
  TempDir protectedDir;
  platform::HeadlessDriver driver;
  GameServer server;

 private:
  std::filesystem::path previousProtectedDir_;
};

}  // namespace test_support
