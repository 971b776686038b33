/*
 * Wraps non-blocking IPv4 TCP sockets and looks up host names on a detached thread. A caller polls
 * AddressLookup until it is done, passes the address to BeginConnect, then calls FinishConnect
 * once a frame or so until it stops answering Pending. Connect does the same in a loop that waits
 * up to a time limit. The descriptor belongs to the TcpSocket, and -1 marks it closed, which the
 * transfer calls answer with a failure. Interrupted system calls are mostly repeated, and a full
 * or empty buffer is reported apart from a broken connection.
 */
#include "platform/device/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/log.h"

namespace platform {

std::string SocketAddress::ToString() const {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &ipv4.sin_addr, text, sizeof text);
  return std::string(text) + ":" + std::to_string(ntohs(ipv4.sin_port));
}

std::optional<SocketAddress> ResolveIPv4(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int error = getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (error != 0 || !found) {
    log::Warning("socket: no IPv4 address for " + host + ": " + gai_strerror(error));
    if (found) freeaddrinfo(found);
    return std::nullopt;
  }
  SocketAddress address;
  // The hints ask for AF_INET, so the entry found is a sockaddr_in and the sizes agree. The port
  // is set after the copy, which would otherwise overwrite it.
  std::memcpy(&address.ipv4, found->ai_addr, sizeof address.ipv4);
  address.ipv4.sin_port = htons(static_cast<uint16_t>(port));
  freeaddrinfo(found);
  return address;
}

// Shared by the look-up and its thread. The address is a plain field, so it may be read only after
// `done` has been seen true.
struct AddressLookup::State {
  std::atomic<bool> done{false};
  std::optional<SocketAddress> address;  // written before `done`
};

std::shared_ptr<AddressLookup> AddressLookup::Start(const std::string& host, int port) {
  auto lookup = std::make_shared<AddressLookup>();
  lookup->state_ = std::make_shared<State>();
  SocketAddress dotted;
  dotted.ipv4.sin_family = AF_INET;
  dotted.ipv4.sin_port = htons(static_cast<uint16_t>(port));
  if (::inet_pton(AF_INET, host.c_str(), &dotted.ipv4.sin_addr) == 1) {
    lookup->state_->address = dotted;
    lookup->state_->done = true;
    return lookup;
  }
  // The thread holds the state, so a look-up given up by its caller ends in its own time.
  std::thread([state = lookup->state_, host, port] {
    state->address = ResolveIPv4(host, port);
    // The release store pairs with the acquire load in IsDone: a reader that sees true also sees
    // the address written above.
    state->done.store(true, std::memory_order_release);
  }).detach();
  return lookup;
}

bool AddressLookup::IsDone() const { return state_->done.load(std::memory_order_acquire); }

std::optional<SocketAddress> AddressLookup::Result() const {
  return IsDone() ? state_->address : std::nullopt;
}

std::unique_ptr<TcpSocket> TcpSocket::BeginConnect(const SocketAddress& address) {
  auto fail = [&](int fd, int error) -> std::unique_ptr<TcpSocket> {
    log::Warning("socket: cannot connect to " + address.ToString() + ": " + std::strerror(error));
    if (fd >= 0) ::close(fd);
    return nullptr;
  };
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(fd, errno);
  auto socket = std::unique_ptr<TcpSocket>(new TcpSocket(fd, address.ToString()));
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address.ipv4), sizeof address.ipv4) == 0) {
    socket->connected_ = true;
  } else if (errno != EINPROGRESS) {
    // `fail` closes the descriptor, so the socket has to give it up first, or its destructor would
    // close the same number a second time.
    socket->fd_ = -1;
    return fail(fd, errno);
  }
  return socket;
}

TcpSocket::ConnectState TcpSocket::FinishConnect() {
  if (connected_) return ConnectState::Connected;
  if (fd_ < 0) return ConnectState::Failed;
  // A zero time-out makes this a mere look. The descriptor turns writable when the attempt is
  // over, whether it worked or not; SO_ERROR then tells which, with 0 for success.
  pollfd p{fd_, POLLOUT, 0};
  int ready;
  do {
    ready = ::poll(&p, 1, 0);
  } while (ready < 0 && errno == EINTR);
  int error = 0;
  if (ready < 0) {
    error = errno;
  } else if (ready == 0) {
    return ConnectState::Pending;
  } else {
    socklen_t size = sizeof error;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
  }
  if (error != 0) {
    log::Warning("socket: cannot connect to " + peer_ + ": " + std::strerror(error));
    Close();
    return ConnectState::Failed;
  }
  connected_ = true;
  return ConnectState::Connected;
}

std::unique_ptr<TcpSocket> TcpSocket::Connect(const SocketAddress& address, double timeoutSeconds) {
  auto socket = BeginConnect(address);
  if (!socket) return nullptr;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(0.0, timeoutSeconds));
  for (;;) {
    switch (socket->FinishConnect()) {
      case ConnectState::Connected: return socket;
      case ConnectState::Failed: return nullptr;
      case ConnectState::Pending: break;
    }
    // The cast drops fractions, so less than a millisecond left counts as timed out. The wait
    // below adds one to cover the fraction and is capped at a second: with 250.6 ms left, this is
    // 250 and poll waits up to 251. Its result is not needed, as FinishConnect looks again.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      log::Warning("socket: cannot connect to " + address.ToString() + ": " + std::strerror(ETIMEDOUT));
      return nullptr;
    }
    pollfd p{socket->fd_, POLLOUT, 0};
    ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count() + 1, 1000)));
  }
}

TcpSocket::~TcpSocket() { Close(); }

void TcpSocket::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

long TcpSocket::Send(std::string_view bytes) {
  if (fd_ < 0) return kFailed;
  ssize_t n;
  do {
    n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);  // a closed peer must not raise SIGPIPE
  } while (n < 0 && errno == EINTR);
  if (n >= 0) return static_cast<long>(n);
  // A full send buffer is no failure; the caller keeps the bytes and offers them again later.
  if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
  log::Warning(std::string("socket: send failed: ") + std::strerror(errno));
  return kFailed;
}

std::optional<bool> TcpSocket::Readable(long timeoutMicroseconds) {
  if (fd_ < 0) return std::nullopt;
  // Splits the time-out into seconds and nanoseconds: 1500000 becomes 1 s and 500000000 ns. A
  // negative one is replaced by zero below, because ppoll rejects a negative timespec.
  timespec limit{timeoutMicroseconds / 1000000, (timeoutMicroseconds % 1000000) * 1000};
  if (timeoutMicroseconds < 0) limit = {0, 0};
  pollfd p{fd_, POLLIN, 0};
  int n = ::ppoll(&p, 1, &limit, nullptr);
  // An interrupted wait answers "not readable" rather than starting the whole time-out over.
  if (n < 0) return errno == EINTR ? std::optional<bool>(false) : std::nullopt;
  if (n > 0 && (p.revents & POLLNVAL)) return std::nullopt;
  return n > 0;
}

// Zero does not tell an idle connection from one the peer has closed; Readable followed by Receive
// does.
long TcpSocket::Available() {
  int count = 0;
  if (fd_ < 0 || ::ioctl(fd_, FIONREAD, &count) != 0) return kFailed;
  return count;
}

long TcpSocket::Receive(char* out, size_t max) {
  if (fd_ < 0) return kFailed;
  ssize_t n;
  do {
    n = ::recv(fd_, out, max, 0);
  } while (n < 0 && errno == EINTR);
  // Zero means an orderly close only if `max` was above 0, since a read of no bytes also gives 0.
  if (n >= 0) return static_cast<long>(n);
  if (errno == EAGAIN || errno == EWOULDBLOCK) return kWouldBlock;
  log::Warning(std::string("socket: receive failed: ") + std::strerror(errno));
  return kFailed;
}

}  // namespace platform
