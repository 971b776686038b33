#pragma once
#include <httplib.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/json/json.h"

namespace test_support {

// Some of the sandbox's pages in this process, on a loopback port of their own: the test adds
// the pages to Server() under Mutex(), then Start()s; they are served until this goes.
class LoopbackPages {
 public:
  LoopbackPages() = default;
  ~LoopbackPages();
  LoopbackPages(const LoopbackPages&) = delete;
  LoopbackPages& operator=(const LoopbackPages&) = delete;

  httplib::Server& Server() { return server_; }
  std::mutex& Mutex() { return mutex_; }
  void Start();
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  httplib::Server server_;
  std::mutex mutex_;
  int port_ = 0;
  std::thread thread_;
};

// What a player holds, as the sandbox answers it: gold (base id 1) in the user record, every
// other base id as an item record, one used up with base id 0.
class HeldItems {
 public:
  explicit HeldItems(std::map<int32_t, int32_t> start) : held_(std::move(start)) {}
  int32_t& operator[](int32_t base) { return held_[base]; }
  // A successful answer with `user` and the items.
  platform::JsonNode Answer(platform::JsonNode user) const;

 private:
  std::map<int32_t, int32_t> held_;
};

}  // namespace test_support
