#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace test_support {

// The chat and duel socket server on 127.0.0.1 at an ephemeral port, inside one test. It takes
// one client at a time (a new connection replaces the old one), records every byte received
// and writes what the test scripts. All accessors are thread-safe; every wait is bounded.
class SocketServer {
 public:
  SocketServer();
  ~SocketServer();
  SocketServer(const SocketServer&) = delete;
  SocketServer& operator=(const SocketServer&) = delete;

  int Port() const { return port_; }

  int Connections() const;  // accepted so far
  bool ClientConnected() const;
  bool WaitForConnections(int count, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
  bool WaitForClientGone(std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

  std::string Received() const;  // every byte of every connection, in order
  bool WaitForReceived(std::string_view fragment, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

  // One write of the bytes (several messages may share it). False when no client is there or
  // it takes nothing for 1 s.
  bool Write(std::string_view bytes);
  // The bytes in separate writes, cut at the given offsets, with a pause between the writes so
  // that each part travels on its own.
  bool WriteSplit(std::string_view bytes, std::vector<size_t> cuts,
                  std::chrono::milliseconds pause = std::chrono::milliseconds(20));
  void Drop();  // closes the client's connection

 private:
  void Run();
  void CloseClientLocked();

  int listen_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool stopping_ = false;
  int client_ = -1;
  int connections_ = 0;
  std::string received_;
};

}  // namespace test_support
