#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/game_server.h"

namespace httplib {
class Server;
}

namespace test_support {

// The advertising server on 127.0.0.1 at an ephemeral port, inside one test: one request page
// that answers "do=get" from a script and records "do=val". Without a script a placement gets
// {"rc":0}. Tests check each validation's "avc" against the challenge given, by its own copy of
// the rule the client shares with it (`Expected`).
class AdsServer {
 public:
  AdsServer();
  ~AdsServer();
  AdsServer(const AdsServer&) = delete;
  AdsServer& operator=(const AdsServer&) = delete;

  std::string Url() const;  // the request page

  // A success naming the order `seq` under the request id and challenge given.
  static Answer Offer(int64_t id, int64_t arc, const std::string& seq, int64_t rc = 1);
  // The placements get these answers in turn; the last one repeats.
  void ScriptPlacements(std::vector<Answer> answers);

  std::vector<Fields> Placements() const;   // the "do=get" forms, in order
  std::vector<Fields> Validations() const;  // the "do=val" forms, in order
  // The server's own rule: the answer it expects for a challenge.
  static int32_t Expected(int64_t arc);

 private:
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::deque<Answer> answers_;
  std::vector<Fields> placements_;
  std::vector<Fields> validations_;
};

// The value of a form field, "" when absent.
std::string FieldOf(const Fields& fields, const std::string& name);

}  // namespace test_support
