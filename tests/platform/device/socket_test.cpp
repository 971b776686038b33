/*
 * Runs the TCP client socket against a loopback server: resolving, connecting, sending, receiving,
 * and the ways each of these ends. Connections are set up by resolving an address and passing it
 * to Connect with a time limit. Received data may come in pieces, so the tests poll until enough
 * bytes are there and do not count on one read matching one write. Results keep apart data,
 * nothing yet, a closed peer and a failed socket, and callers must treat these differently.
 */
#include "platform/device/socket.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "platform/engine/log.h"
#include "tests/support/socket_server.h"
#include "tests/support/test_support.h"

using platform::LogCapture;
using platform::LogLevel;
using platform::TcpSocket;
using test_support::SocketServer;

namespace {
// Null stands for both an unresolved host and a failed connect, so callers check the result before
// use.
std::unique_ptr<TcpSocket> ConnectTo(int port) {
  auto address = platform::ResolveIPv4("127.0.0.1", port);
  if (!address) return nullptr;
  return TcpSocket::Connect(*address, 2.0);
}

// Reads until `count` bytes have come, as the chat client's pump would over several frames.
std::string ReceiveBytes(TcpSocket& socket, size_t count) {
  std::string got;
  char buffer[32768];
  // If the wait runs out, the bytes so far are returned and the caller's comparison fails. Bytes
  // beyond `count` from the last read are kept too, so a surplus is not hidden.
  test_support::WaitUntil([&] {
    if (socket.Readable(1000).value_or(false)) {
      long n = socket.Receive(buffer, sizeof buffer);
      if (n > 0) got.append(buffer, static_cast<size_t>(n));
    }
    return got.size() >= count;
  });
  return got;
}
}  // namespace

TEST(Socket, ResolvesTheFirstIPv4AddressWithThePort) {
  // "localhost" often has an IPv6 address as well; the result must still be the IPv4 one.
  for (const char* host : {"127.0.0.1", "localhost"}) {
    auto address = platform::ResolveIPv4(host, 8081);
    ASSERT_TRUE(address) << host;
    EXPECT_EQ(address->ToString(), "127.0.0.1:8081") << host;
  }
  LogCapture log;
  EXPECT_FALSE(platform::ResolveIPv4("", 8081));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no IPv4 address"));
}

TEST(Socket, RoundTripWithAMessageSplitAcrossTwoWrites) {
  SocketServer server;
  auto socket = ConnectTo(server.Port());
  ASSERT_TRUE(socket);
  // A connect can complete in the kernel before the server has accepted it, so the test waits
  // before the server writes.
  ASSERT_TRUE(server.WaitForConnections(1));

  const std::string login = "{\"msg\":\"10\", \"sid\":\"abc\", \"lid\":\"6\"}";
  EXPECT_EQ(socket->Send(login), static_cast<long>(login.size()));
  ASSERT_TRUE(server.WaitForReceived(login));
  EXPECT_EQ(server.Received(), login);

  const std::string answer = "{\"r\":[{\"msg\":20}]}";
  ASSERT_TRUE(server.Write(answer.substr(0, 7)));
  // The 18-byte answer is cut after 7 bytes, in the middle of the JSON; the other 11 follow below.
  EXPECT_EQ(ReceiveBytes(*socket, 7), answer.substr(0, 7));
  char buffer[64];
  EXPECT_EQ(socket->Receive(buffer, sizeof buffer), TcpSocket::kWouldBlock);  // the rest is not there yet
  ASSERT_TRUE(server.Write(answer.substr(7)));
  EXPECT_EQ(ReceiveBytes(*socket, answer.size() - 7), answer.substr(7));
}

TEST(Socket, ManyMessagesInOneWriteAndSplitWritesArriveWholeAndInOrder) {
  SocketServer server;
  auto socket = ConnectTo(server.Port());
  ASSERT_TRUE(socket);
  ASSERT_TRUE(server.WaitForConnections(1));
  const std::string two = "{\"r\":[{\"msg\":21}]}{\"r\":[{\"msg\":22}]}";
  ASSERT_TRUE(server.Write(two));
  // Each message is 18 bytes long, so 1, 18 and 19 as positions fall just inside the first, at the
  // joint and just inside the second.
  ASSERT_TRUE(server.WriteSplit(two, {1, 18, 19}));
  EXPECT_EQ(ReceiveBytes(*socket, 2 * two.size()), two + two);
}

TEST(Socket, ReadinessWaitsNoLongerThanItsTimeOutAndCountsWaitingBytes) {
  SocketServer server;
  auto socket = ConnectTo(server.Port());
  ASSERT_TRUE(socket);
  ASSERT_TRUE(server.WaitForConnections(1));

  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(socket->Readable(1), false);
  // Both waits must be over within one second, so the argument cannot be in milliseconds: 20000
  // would then last 20 s.
  EXPECT_EQ(socket->Readable(20000), false);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(socket->Available(), 0);

  ASSERT_TRUE(server.Write("12345"));
  // Even on loopback the bytes arrive some time after the write, so the count is polled.
  ASSERT_TRUE(test_support::WaitUntil([&] { return socket->Available() == 5; }));
  EXPECT_EQ(socket->Readable(1), true);
  char buffer[3];
  EXPECT_EQ(socket->Receive(buffer, sizeof buffer), 3);  // at most N
  EXPECT_EQ(socket->Available(), 2);
}

TEST(Socket, APeerThatClosedReadsAsReadableWithNothingAndThenZero) {
  SocketServer server;
  auto socket = ConnectTo(server.Port());
  ASSERT_TRUE(socket);
  ASSERT_TRUE(server.WaitForConnections(1));
  server.Drop();
  ASSERT_TRUE(test_support::WaitUntil([&] { return socket->Readable(1000).value_or(false); }));
  EXPECT_EQ(socket->Available(), 0);
  char buffer[16];
  // Zero means the peer has closed; an open connection with no data gives kWouldBlock instead.
  EXPECT_EQ(socket->Receive(buffer, sizeof buffer), 0);

  // Writing on, the connection soon fails; no SIGPIPE ends the process.
  LogCapture log;
  long sent = 0;
  // The first send after the peer's close can still succeed, because TCP learns of it only from
  // the reply; hence the repeated tries.
  ASSERT_TRUE(test_support::WaitUntil([&] { return (sent = socket->Send("{\"msg\":\"13\"}")) == TcpSocket::kFailed; }));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "send failed"));

  socket->Close();
  EXPECT_FALSE(socket->IsOpen());
  EXPECT_EQ(socket->Send("x"), TcpSocket::kFailed);
  // No value means the socket cannot be asked, while false means that nothing has come yet.
  EXPECT_EQ(socket->Readable(1), std::nullopt);
  EXPECT_EQ(socket->Receive(buffer, sizeof buffer), TcpSocket::kFailed);
}

TEST(Socket, RefusedConnectionGivesNoneWithAWarning) {
  test_support::RefusedPort refused;
  LogCapture log;
  EXPECT_FALSE(ConnectTo(refused.Port()));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot connect to 127.0.0.1:" + std::to_string(refused.Port())));
}

// A listener that never accepts and whose queue is full drops further handshakes, so the
// connect can only end by its time limit.
TEST(Socket, ConnectEndsAtItsTimeLimit) {
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof addr;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(listener, 0), 0);
  // The port was left at 0, so the system picked one at bind; this reads it back.
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &size), 0);
  auto address = platform::ResolveIPv4("127.0.0.1", ntohs(addr.sin_port));
  ASSERT_TRUE(address);

  LogCapture log;
  // Keeps the accepted connections open so that they go on filling the queue. The system may admit
  // a few more than the backlog of 0 asks for, hence up to 16 tries.
  std::vector<std::unique_ptr<TcpSocket>> queued;
  bool timedOut = false;
  for (int i = 0; i < 16 && !timedOut; ++i) {
    auto start = std::chrono::steady_clock::now();
    auto socket = TcpSocket::Connect(*address, 0.2);
    if (!socket) {
      timedOut = true;
      // The limit is 0.2 s; the wide margin up to 2 s allows for a slow machine.
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
    queued.push_back(std::move(socket));
  }
  EXPECT_TRUE(timedOut);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "timed out"));
  ::close(listener);
}

// The loopback server itself: a client that never reads fills the connection, and the
// server's write then fails within its limit instead of holding the test forever.
TEST(Socket, TheTestServersWriteToAClientThatNeverReadsEndsInTime) {
  SocketServer server;
  auto socket = ConnectTo(server.Port());
  ASSERT_TRUE(socket);
  ASSERT_TRUE(server.WaitForConnections(1));
  const auto start = std::chrono::steady_clock::now();
  // 64 MiB is meant to exceed what the socket buffers on both sides can take in.
  EXPECT_FALSE(server.Write(std::string(64 * 1024 * 1024, 'x')));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}
