#pragma once
#include <utility>
#include <vector>

#include "platform/engine/random.h"

// Shuffles of the provider orders, drawn from the engine's generator.
class ListExtension {
 public:
  ListExtension() = delete;

  // Every order equally likely; a list of 0 or 1 elements stays as it is.
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    size_t n = list.size();
    while (n > 1) {
      const size_t k = static_cast<size_t>(platform::random::Range(0, static_cast<int>(n)));
      --n;
      std::swap(list[k], list[n]);
    }
  }
};
