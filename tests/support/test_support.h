#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace test_support {

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Points the data directory at a temporary one for the test's lifetime.
class DataDir {
 public:
  DataDir();
  ~DataDir();
  const std::filesystem::path& Path() const { return dir_.Path(); }

 private:
  TempDir dir_;
  std::filesystem::path previous_;
};

// Makes an existing directory take no new file while this lives: write permission off, and for
// root (whom permissions do not stop) the immutable flag. `Holds` is false when neither works.
class ReadOnlyDir {
 public:
  explicit ReadOnlyDir(std::filesystem::path dir);
  ~ReadOnlyDir();
  ReadOnlyDir(const ReadOnlyDir&) = delete;
  ReadOnlyDir& operator=(const ReadOnlyDir&) = delete;
  bool Holds() const;

 private:
  std::filesystem::path dir_;
  bool immutable_ = false;
};

// A new TCP socket bound to an ephemeral port on 127.0.0.1; -1 when that fails. `port` gets the port.
int BindLoopback(int& port);

// A port on 127.0.0.1 that is bound but never listens: connecting to it is refused, and nobody
// else can take it while this lives.
class RefusedPort {
 public:
  RefusedPort();
  ~RefusedPort();
  RefusedPort(const RefusedPort&) = delete;
  RefusedPort& operator=(const RefusedPort&) = delete;
  int Port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Runs the platform polls, as the frame loop would, until `done` holds or `limit` passes.
bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));

// Waits without polling, for conditions that other threads make true.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));

std::string ReadWholeFile(const std::filesystem::path& file);
void WriteWholeFile(const std::filesystem::path& file, const std::string& bytes);

}  // namespace test_support
