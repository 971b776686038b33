#include "platform/space/animator.h"

#include <cstdint>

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

bool Animator::GetBool(int key) const {
  auto it = flags_.find(key);
  return it != flags_.end() && it->second;
}

}  // namespace platform
