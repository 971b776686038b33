/*
 * Supplies a raw-socket HTTP server that drops its first requests, and a fixture that wires up
 * directories, host, player state and canvas and steps frames. The server takes connections one
 * after another on its own thread: poll, accept, read, record, then close or answer. Its recorded
 * forms are shared with the test thread under a mutex, and the stop flag is atomic.
 */
#include "tests/support/game_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

#include "net/chat_server.h"
#include "net/server.h"
#include "platform/device/audio.h"
#include "platform/device/bundle.h"
#include "platform/device/device.h"
#include "platform/device/http.h"
#include "platform/device/notifications.h"
#include "platform/device/protected_storage.h"
#include "platform/engine/clock.h"
#include "platform/engine/object.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/ui/widgets.h"
#include "state/base.h"
#include "state/config.h"
#include "state/data.h"
#include "state/language.h"
#include "state/notification.h"

namespace test_support {

// ---- DroppingServer ----

DroppingServer::DroppingServer(int drops, std::string answer) : drops_(drops), answer_(std::move(answer)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, so bind picks a free one and getsockname reads it back for BaseUrl.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("cannot open the dropping server");
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

DroppingServer::~DroppingServer() {
  // Serve sees the flag within one 20 ms poll unless it is busy with a client. Joining before the
  // close keeps the thread from polling a closed descriptor.
  stopping_ = true;
  thread_.join();
  ::close(listener_);
}

std::string DroppingServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

std::vector<Fields> DroppingServer::Forms() const {
  std::lock_guard lock(mutex_);
  return forms_;
}

void DroppingServer::Serve() {
  while (!stopping_) {
    pollfd ready{listener_, POLLIN, 0};
    if (::poll(&ready, 1, 20) <= 0) continue;
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    Handle(client);
    ::close(client);
  }
}

void DroppingServer::Handle(int client) {
  // Caps each recv at 2 s, so a silent client cannot block the thread, and with it the
  // destructor's join, for good.
  timeval limit{2, 0};
  ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  std::string request;
  size_t headerEnd = std::string::npos, bodyLength = 0;
  char buffer[4096];
  for (;;) {
    // 4 is the length of the blank-line separator: with the header end at 100 and a body of 20
    // bytes, the request is whole at 124.
    if (headerEnd != std::string::npos && request.size() >= headerEnd + 4 + bodyLength) break;
    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    // Closed, failed or timed out too early: the request is neither recorded nor counted as a
    // drop.
    if (n <= 0) return;
    request.append(buffer, static_cast<size_t>(n));
    // Searching all the text so far also finds a separator split across two reads.
    if (headerEnd == std::string::npos && (headerEnd = request.find("\r\n\r\n")) != std::string::npos) {
      std::string head = request.substr(0, headerEnd);
      std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
      // 15 is the length of the name with its colon, and stoul skips the space after it. Without
      // this header the body counts as empty.
      if (size_t at = head.find("content-length:"); at != std::string::npos)
        bodyLength = std::stoul(head.substr(at + 15));
    }
  }
  bool drop;
  {
    std::lock_guard lock(mutex_);
    forms_.push_back(ParseForm(std::string_view(request).substr(headerEnd + 4, bodyLength)));
    // The form is already in the list, so with 2 drops the sizes 1 and 2 are dropped and 3 is
    // answered.
    drop = static_cast<int>(forms_.size()) <= drops_;
  }
  if (drop) return;
  const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                            std::to_string(answer_.size()) + "\r\nConnection: close\r\n\r\n" + answer_;
  ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
}

// ---- GameFixture ----

GameFixture::GameFixture() : previousProtectedDir_(platform::protected_storage::Directory()) {
  platform::protected_storage::SetDirectory(protectedDir.Path());
  platform::resources::SetRoot(std::filesystem::path(VARNHOLD_SOURCE_DIR) / "resources");
  Server::SetHost(server.BaseUrl());
  Config::SetUp();  // before the player state: clearing it reads the tutorial's done flag
  Data::Init();
  platform::GameObject::Create("Canvas")->AddComponent<platform::Canvas>();
}

// Runs before the members are destroyed, so the storage stops pointing at the temporary directory
// first. The host is put back afterwards by the base class.
GameFixture::~GameFixture() {
  platform::protected_storage::SetDirectory(previousProtectedDir_);
  platform::resources::SetRoot("resources");
}

// The condition is tested before the limits, so one that already holds gives true even with
// `maxSeconds` 0.
bool GameFixture::RunUntil(const std::function<bool()>& done, double maxSeconds) {
  const double end = platform::clock::Time() + maxSeconds;
  const auto realEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (platform::clock::Time() >= end || std::chrono::steady_clock::now() >= realEnd) return false;
    const auto inFlight = [] { return platform::http::RunningTransfers() > 0 || platform::Bundle::OpeningsInFlight() > 0; };
    if (inFlight()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(realEnd - std::chrono::steady_clock::now());
      driver.WaitFor([&] { return done() || !inFlight(); }, left);
    } else {
      // Gives other threads real time between frames: 10 s of game time, 300 frames, take at least
      // 0.3 s.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      driver.Step();
    }
  }
  return true;
}

void GameFixture::RunFor(double seconds) { driver.RunFor(seconds); }

}  // namespace test_support
