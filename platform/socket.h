#pragma once
#include <netinet/in.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct SocketAddress {
  sockaddr_in ipv4{};
  std::string ToString() const;  // "127.0.0.1:8081"
};

// The first IPv4 address of `host` (a name or a dotted address); none, with a warning, when it
// has none. Blocks while the name is looked up.
std::optional<SocketAddress> ResolveIPv4(const std::string& host, int port);

// A TCP connection. Connecting blocks up to a time limit; afterwards the socket is
// non-blocking and every call returns at once (or after the readiness time-out).
class TcpSocket {
 public:
  static constexpr long kFailed = -1;      // the connection is broken; close it
  static constexpr long kWouldBlock = -2;  // nothing to read right now

  // None, with a warning, when the connection is refused, unreachable or not made in time.
  static std::unique_ptr<TcpSocket> Connect(const SocketAddress& address, double timeoutSeconds);

  ~TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // The bytes the socket took (possibly fewer than given, 0 when its buffer is full), or kFailed.
  long Send(std::string_view bytes);
  // Whether a read would not block (data, or the peer closed) within the time-out; none when
  // the test itself fails.
  std::optional<bool> Readable(long timeoutMicroseconds);
  // Bytes waiting to be read, or kFailed.
  long Available();
  // Up to `max` bytes into `out`: the count, 0 when the peer closed, kWouldBlock or kFailed.
  long Receive(char* out, size_t max);
  void Close();

 private:
  explicit TcpSocket(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace platform
