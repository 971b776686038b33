/*
 * Stores named flags under hashed keys, with the game time of their last change, so names and
 * precomputed keys reach the same entry.
 */
#include "platform/space/animator.h"

#include <cstdint>

#include "platform/engine/clock.h"
#include "platform/engine/registry.h"

namespace platform {

VARNHOLD_COMPONENT(Animator);

int Animator::StringToHash(std::string_view name) {
  // FNV-1a: fixed across runs and builds, unlike std::hash.
  uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

void Animator::SetBool(int key, bool value) {
  Flag& flag = flags_[key];
  // The zero test also stamps a first SetBool to false, which equals the default; repeating a
  // value keeps the earlier time.
  if (flag.value != value || flag.since == 0) flag.since = clock::Time();
  flag.value = value;
}

bool Animator::GetBool(int key) const {
  auto it = flags_.find(key);
  return it != flags_.end() && it->second.value;
}

double Animator::ChangedAt(int key) const {
  auto it = flags_.find(key);
  return it == flags_.end() ? 0 : it->second.since;
}

}  // namespace platform
