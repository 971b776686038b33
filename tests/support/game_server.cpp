/*
 * Runs a scripted HTTP server on a thread of its own and decodes form bodies. A request goes
 * through `record`, which stores it and wakes waiters, then through `answer`, which takes the
 * page's next reply; a GET for a served path gets its file instead. Handlers and the test share
 * scripts, files and the request list under one mutex, and one condition variable signals both new
 * requests and stopping.
 */
#include "tests/support/game_server.h"

#include <httplib.h>

#include <stdexcept>

namespace test_support {
namespace {
// Gives -1 for a character that is no hex digit, which Decode tests for before using the value.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Decode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
               HexDigit(text[i + 2]) >= 0) {
      // "%4A" gives 4 * 16 + 10 = 74, "J". The output is not scanned again, so "%2B" stays a plus.
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];  // kept as sent, so a malformed escape shows in the test
    }
  }
  return out;
}

}  // namespace

Fields ParseForm(std::string_view body) {
  Fields fields;
  if (body.empty()) return fields;
  size_t start = 0;
  // `<=` keeps an empty last field: "a=1&" gives a second pair of two empty strings.
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string_view::npos) end = body.size();
    std::string_view pair = body.substr(start, end - start);
    // Split at the first "=" and before decoding: "a=b%26c=d" gives "a" and "b&c=d".
    size_t eq = pair.find('=');
    if (eq == std::string_view::npos)
      fields.emplace_back(Decode(pair), "");
    else
      fields.emplace_back(Decode(pair.substr(0, eq)), Decode(pair.substr(eq + 1)));
    start = end + 1;
  }
  return fields;
}

GameServer::GameServer() : server_(std::make_unique<httplib::Server>()) {
  // One request per connection: a kept-alive idle connection would hold up stopping.
  server_->set_keep_alive_max_count(1);

  // Runs before the reply starts, so a test can see a request whose answer is still delayed.
  auto record = [this](const httplib::Request& req) {
    RecordedRequest r{req.method, req.path.substr(1), ParseForm(req.body), req.body, {}};
    for (const auto& [name, value] : req.headers) r.headers.emplace(name, value);
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(r));
    changed_.notify_all();
  };

  auto answer = [this](const std::string& page, httplib::Response& res) {
    std::optional<Answer> a = NextAnswer(page);
    if (!a) {
      res.status = 404;
      return;
    }
    Pause(a->delay);
    res.status = a->status;
    // Drip is looked at first, so an answer with both settings ignores its cut.
    if (a->drip > 0) {
      // Shared, because the provider is called after this handler has returned and `a` is gone.
      auto body = std::make_shared<std::string>(a->body);
      res.set_content_provider(body->size(), "application/json",
                               [this, body, drip = a->drip, pause = a->dripPause](size_t offset, size_t length,
                                                                                 httplib::DataSink& sink) {
                                 // Called again with the new offset until all is sent: 10 bytes at
                                 // 4 a time go as 4, 4 and 2, with a pause after the first two.
                                 const size_t n = std::min(length, drip);
                                 if (!sink.write(body->data() + offset, n)) return false;
                                 if (offset + n < body->size()) Pause(pause);
                                 std::lock_guard lock(mutex_);
                                 return !stopping_;
                               });
      return;
    }
    if (!a->cutAfter) {
      res.set_content(a->body, "application/json");
      return;
    }
    auto body = std::make_shared<std::string>(a->body);
    // A cut beyond the end sends the whole body, and the connection still breaks off.
    size_t cut = std::min(*a->cutAfter, body->size());
    res.set_content_provider(body->size(), "application/json",
                             [body, cut](size_t, size_t, httplib::DataSink& sink) {
                               sink.write(body->data(), cut);
                               return false;  // breaks the connection off
                             });
  };

  server_->Post(R"(/.*)", [record, answer](const httplib::Request& req, httplib::Response& res) {
    record(req);
    answer(req.path.substr(1), res);
  });
  server_->Get(R"(/.*)", [this, record, answer](const httplib::Request& req, httplib::Response& res) {
    record(req);
    // Holding a reference lets ServeFile replace the entry while this transfer goes on with the
    // old bytes.
    std::shared_ptr<const File> file;
    {
      std::lock_guard lock(mutex_);
      if (auto it = files_.find(req.path.substr(1)); it != files_.end()) file = it->second;
    }
    if (!file) return answer(req.path.substr(1), res);
    res.set_content_provider(file->bytes.size(), "application/octet-stream",
                             [this, file](size_t offset, size_t length, httplib::DataSink& sink) {
                               size_t n = file->chunk ? std::min(length, file->chunk) : length;
                               sink.write(file->bytes.data() + offset, n);
                               if (offset + n < file->bytes.size()) Pause(file->pause);
                               std::lock_guard lock(mutex_);
                               return !stopping_;
                             });
  });

  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("cannot bind the game server");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // Gives the listening thread about 5 s to be running before the constructor returns.
  for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The order matters: the flag and wake-up end any Pause, stop ends the listening, and then the
// join can finish.
GameServer::~GameServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
  }
  server_->stop();
  thread_.join();
}

std::string GameServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
std::string GameServer::RefusedBaseUrl() const { return "http://127.0.0.1:" + std::to_string(refused_.Port()) + "/"; }

// Replaces what was left of an earlier script; an empty list leaves the page to the fallback.
void GameServer::Script(const std::string& page, std::vector<Answer> answers) {
  std::lock_guard lock(mutex_);
  answers_[page] = std::deque<Answer>(answers.begin(), answers.end());
}

void GameServer::ServeFile(const std::string& path, std::string bytes, size_t chunk, std::chrono::milliseconds pause) {
  std::lock_guard lock(mutex_);
  files_[path] = std::make_shared<const File>(File{std::move(bytes), chunk, pause});
}

std::optional<Answer> GameServer::NextAnswer(const std::string& page) {
  std::lock_guard lock(mutex_);
  auto it = answers_.find(page);
  if (it == answers_.end() || it->second.empty()) return fallback_;
  Answer a = it->second.front();
  // The last answer stays in the queue: a script of A and B gives A, B, B.
  if (it->second.size() > 1) it->second.pop_front();
  return a;
}

void GameServer::SetFallback(std::optional<Answer> answer) {
  std::lock_guard lock(mutex_);
  fallback_ = std::move(answer);
}

// The wait releases the mutex, so other requests go on meanwhile. A newly recorded request wakes
// it too, but the predicate sends it back to waiting.
void GameServer::Pause(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, duration, [this] { return stopping_; });
}

std::vector<RecordedRequest> GameServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// Counts requests since the server started, not since this call; false means the limit passed
// first.
bool GameServer::WaitForRequests(size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

}  // namespace test_support
