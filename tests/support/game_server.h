#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/test_support.h"

namespace httplib {
class Server;
}

namespace test_support {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Decodes an application/x-www-form-urlencoded body by hand, so tests check the client's
// encoding byte for byte. Fields stay in the order they were sent.
Fields ParseForm(std::string_view body);

// One scripted answer of a page.
struct Answer {
  Answer(std::string json = "", int httpStatus = 200) : body(std::move(json)), status(httpStatus) {}
  Answer& Delay(std::chrono::milliseconds d) { return delay = d, *this; }
  Answer& CutAfter(size_t bytes) { return cutAfter = bytes, *this; }
  Answer& Drip(size_t bytes, std::chrono::milliseconds pause) { return drip = bytes, dripPause = pause, *this; }

  std::string body;  // the JSON text
  int status;
  std::chrono::milliseconds delay{0};  // before the answer starts
  // Announce the whole body's length, send only this many bytes, then close the connection.
  std::optional<size_t> cutAfter;
  // Announce the whole body's length and send it this many bytes at a time, `dripPause` apart.
  size_t drip = 0;
  std::chrono::milliseconds dripPause{0};
};

struct RecordedRequest {
  std::string method;  // "POST", "GET"
  std::string page;    // the path without its leading "/": "login.php"
  Fields fields;       // decoded form fields, in order
  std::string body;    // the raw body
  std::multimap<std::string, std::string> headers;
};

// The game server on 127.0.0.1 at an ephemeral port, inside one test. Pages answer from a
// script; GETs of a served path return its bytes with their Content-Length; everything else
// is 404. Every request is recorded. Stopping never waits on a delayed or throttled answer.
class GameServer {
 public:
  GameServer();
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  int Port() const { return port_; }
  std::string BaseUrl() const;  // "http://127.0.0.1:<port>/"
  // A base address where nothing listens, so connecting is refused.
  std::string RefusedBaseUrl() const;

  // The page gives these answers in turn; the last one repeats.
  void Script(const std::string& page, std::vector<Answer> answers);
  void SetAnswer(const std::string& page, Answer answer) { Script(page, {std::move(answer)}); }
  void SetJson(const std::string& page, std::string json) { SetAnswer(page, Answer(std::move(json))); }
  // Every page without a script of its own gives this answer (none: 404).
  void SetFallback(std::optional<Answer> answer);

  // Serves `bytes` for GET /`path`, in pieces of `chunk` bytes (0: at once) with `pause`
  // between them, so progress can be watched.
  void ServeFile(const std::string& path, std::string bytes, size_t chunk = 0,
                 std::chrono::milliseconds pause = std::chrono::milliseconds(0));

  std::vector<RecordedRequest> Requests() const;
  bool WaitForRequests(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

 private:
  struct File {
    std::string bytes;
    size_t chunk = 0;
    std::chrono::milliseconds pause{0};
  };
  std::optional<Answer> NextAnswer(const std::string& page);
  void Pause(std::chrono::milliseconds duration);

  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  RefusedPort refused_;
  std::thread thread_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool stopping_ = false;
  std::map<std::string, std::deque<Answer>> answers_;
  std::optional<Answer> fallback_;
  std::map<std::string, std::shared_ptr<const File>> files_;
  std::vector<RecordedRequest> requests_;
};

}  // namespace test_support
