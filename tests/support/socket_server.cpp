/*
 * Runs a one-client TCP server on a background thread, so that a test can script what the client
 * under test hears and check what it sent. Run() accepts connections and appends incoming bytes to
 * received_, while Write(), WriteSplit() and Drop() act on the same client from the test's thread.
 * mutex_ guards the client descriptor, the connection count and the received bytes, and changed_
 * wakes the waiting functions when they change. The thread has to be joined before the descriptors
 * it polls are closed.
 */
#include "tests/support/socket_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/time.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/test_support.h"

namespace test_support {

SocketServer::SocketServer() {
  listen_ = BindLoopback(port_);
  if (listen_ < 0 || ::listen(listen_, 8) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0)
    throw std::runtime_error("cannot start the socket server");
  // Started last, once the descriptors it polls exist.
  thread_ = std::thread([this] { Run(); });
}

SocketServer::~SocketServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // The byte makes wake_[0] readable, so poll returns at once and Run() sees stopping_. The lock
  // is released before the join because Run() needs it to look.
  char byte = 0;
  [[maybe_unused]] ssize_t n = ::write(wake_[1], &byte, 1);
  thread_.join();
  std::lock_guard lock(mutex_);
  CloseClientLocked();
  ::close(listen_);
  ::close(wake_[0]);
  ::close(wake_[1]);
}

void SocketServer::Run() {
  char buffer[65536];
  for (;;) {
    int client;
    {
      // Copied because poll runs without the lock. Drop() may close this client meanwhile, which
      // the comparison with client_ below detects.
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      client = client_;
    }
    pollfd fds[3] = {{listen_, POLLIN, 0}, {wake_[0], POLLIN, 0}, {client, POLLIN, 0}};
    if (::poll(fds, client >= 0 ? 3 : 2, 50) <= 0) continue;
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    if (fds[0].revents & POLLIN) {
      int accepted = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (accepted >= 0) {
        // A client that stops reading must fail a write, not hang the test that makes it.
        const timeval limit{1, 0};
        ::setsockopt(accepted, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        CloseClientLocked();
        client_ = accepted;
        ++connections_;
        changed_.notify_all();
        continue;
      }
    }
    if (client >= 0 && client == client_ && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) {
      // The lock is held here, so a blocking read would stall every accessor.
      ssize_t n = ::recv(client_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0) {
        received_.append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        CloseClientLocked();
      }
      changed_.notify_all();
    }
  }
}

void SocketServer::CloseClientLocked() {
  if (client_ >= 0) ::close(client_);
  client_ = -1;
  changed_.notify_all();
}

int SocketServer::Connections() const {
  std::lock_guard lock(mutex_);
  return connections_;
}

bool SocketServer::ClientConnected() const {
  std::lock_guard lock(mutex_);
  return client_ >= 0;
}

bool SocketServer::WaitForConnections(int count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  // A client must also be present: one that connected and was dropped again does not end the wait.
  return changed_.wait_for(lock, limit, [&] { return connections_ >= count && client_ >= 0; });
}

bool SocketServer::WaitForClientGone(std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return client_ < 0; });
}

std::string SocketServer::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

bool SocketServer::WaitForReceived(std::string_view fragment, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return received_.find(fragment) != std::string::npos; });
}

bool SocketServer::Write(std::string_view bytes) {
  std::lock_guard lock(mutex_);
  // send may take part of the bytes, so the rest goes round again. Running into the send timeout
  // gives a negative n and false.
  while (client_ >= 0 && !bytes.empty()) {
    ssize_t n = ::send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return client_ >= 0;
}

bool SocketServer::WriteSplit(std::string_view bytes, std::vector<size_t> cuts, std::chrono::milliseconds pause) {
  size_t from = 0;
  cuts.push_back(bytes.size());
  for (size_t cut : cuts) {
    // For 10 bytes and cuts 3 and 7 the parts are 0-3, 3-7 and 7-10. A cut past the end becomes
    // 10, and one behind its predecessor gives an empty part.
    cut = std::min(std::max(cut, from), bytes.size());
    if (from > 0) std::this_thread::sleep_for(pause);
    if (!Write(bytes.substr(from, cut - from))) return false;
    from = cut;
  }
  return true;
}

void SocketServer::Drop() {
  std::lock_guard lock(mutex_);
  if (client_ >= 0) ::shutdown(client_, SHUT_RDWR);
  CloseClientLocked();
}

}  // namespace test_support
