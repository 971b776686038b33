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

// A name look-up that runs beside the frame loop, so that a slow name server stalls no frame. A
// dotted address is known at once. Whoever lets go of a running look-up just drops its result.
class AddressLookup {
 public:
  static std::shared_ptr<AddressLookup> Start(const std::string& host, int port);
  bool IsDone() const;
  // Once done: the first IPv4 address, or none (the look-up has warned why).
  std::optional<SocketAddress> Result() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// A TCP connection, non-blocking: every call returns at once (or after the readiness time-out).
class TcpSocket {
 public:
  static constexpr long kFailed = -1;      // the connection is broken; close it
  static constexpr long kWouldBlock = -2;  // nothing to read right now

  // Connects and waits for it: none, with a warning, when the connection is refused,
  // unreachable or not made in time.
  static std::unique_ptr<TcpSocket> Connect(const SocketAddress& address, double timeoutSeconds);
  // Starts a connection without waiting; none, with a warning, when it fails at once.
  // FinishConnect then tells when it is made.
  static std::unique_ptr<TcpSocket> BeginConnect(const SocketAddress& address);
  enum class ConnectState { Connected, Pending, Failed };
  // Never waits. Failed comes with a warning; the socket is then closed.
  ConnectState FinishConnect();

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
  TcpSocket(int fd, std::string peer) : fd_(fd), peer_(std::move(peer)) {}
  int fd_;
  std::string peer_;
  bool connected_ = false;
};

}  // namespace platform
