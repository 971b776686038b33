#include "platform/engine/poll.h"

#include <utility>
#include <vector>

namespace platform {
namespace {
struct Entry {
  int id;
  PollFn fn;
};
std::vector<Entry>& Polls() {
  static std::vector<Entry> polls;
  return polls;
}
int& NextId() {
  static int next = 1;
  return next;
}
}  // namespace

int RegisterPoll(PollFn fn) {
  int id = NextId()++;
  Polls().push_back({id, std::move(fn)});
  return id;
}

void UnregisterPoll(int id) {
  auto& polls = Polls();
  for (auto& e : polls)
    if (e.id == id) e.fn = nullptr;  // erased after the current run, never while it iterates
}

void RunPolls() {
  auto& polls = Polls();
  // A poll may register or unregister others; index-based so growth is safe.
  for (size_t i = 0; i < polls.size(); ++i) {
    if (polls[i].fn) {
      PollFn fn = polls[i].fn;
      fn();
    }
  }
  std::erase_if(polls, [](const Entry& e) { return !e.fn; });
}

}  // namespace platform
