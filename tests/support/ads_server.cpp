/*
 * Runs a local HTTP server on its own thread that plays the advertising service for tests. A
 * posted form is sorted by its "do" field: "get" is recorded and answered from the script, "val"
 * is recorded and gets an empty object, anything else gets status 400. Requests and test code run
 * on different threads, so the script and both records are reached only under mutex_, and the
 * getters return copies.
 */
#include "tests/support/ads_server.h"

#include <httplib.h>

#include <stdexcept>

namespace test_support {

std::string FieldOf(const Fields& fields, const std::string& name) {
  for (const auto& [key, value] : fields)
    if (key == name) return value;
  return "";
}

AdsServer::AdsServer() : server_(std::make_unique<httplib::Server>()) {
  server_->set_keep_alive_max_count(1);
  server_->Post("/ads.php", [this](const httplib::Request& req, httplib::Response& res) {
    Fields form = ParseForm(req.body);
    const std::string what = FieldOf(form, "do");
    std::lock_guard lock(mutex_);
    if (what == "val") {
      validations_.push_back(std::move(form));
      res.set_content("{}", "application/json");
      return;
    }
    if (what != "get") {
      res.status = 400;
      return;
    }
    placements_.push_back(std::move(form));
    Answer a = answers_.empty() ? Answer(R"({"rc":0})") : answers_.front();
    // The last answer is never removed: a script of A and B gives A, B, B and so on.
    if (answers_.size() > 1) answers_.pop_front();
    res.status = a.status;
    res.set_content(a.body, "application/json");
  });
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("cannot bind the advertising server");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // Waits up to about five seconds until the server runs, so that neither a request nor the
  // destructor's stop() comes too early.
  for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

AdsServer::~AdsServer() {
  server_->stop();
  thread_.join();
}

std::string AdsServer::Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/ads.php"; }

Answer AdsServer::Offer(int64_t id, int64_t arc, const std::string& seq, int64_t rc) {
  return Answer(R"({"rc":)" + std::to_string(rc) + R"(,"id":)" + std::to_string(id) + R"(,"arc":)" +
                std::to_string(arc) + R"(,"seq":")" + seq + R"("})");
}

void AdsServer::ScriptPlacements(std::vector<Answer> answers) {
  std::lock_guard lock(mutex_);
  answers_ = std::deque<Answer>(answers.begin(), answers.end());
}

std::vector<Fields> AdsServer::Placements() const {
  std::lock_guard lock(mutex_);
  return placements_;
}

std::vector<Fields> AdsServer::Validations() const {
  std::lock_guard lock(mutex_);
  return validations_;
}

int32_t AdsServer::Expected(int64_t arc) {
  // Written out apart from the client's code on purpose: both sides must agree.
  const uint64_t c = static_cast<uint64_t>(arc);
  // Reducing first keeps the product small enough not to overflow. For 12345: 2345 * 7919 + 4271 =
  // 18574326, which gives 4326.
  return static_cast<int32_t>(((c % 10000) * 7919 + 4271) % 10000);
}

}  // namespace test_support
