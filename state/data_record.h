#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "platform/engine/clock.h"

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace record_detail {
// Blocks of same-sized nodes, kept for the process: a freed node is reused by the next one taken.
// Like the rest of Data, the maps drawing on it live on the main thread. Under the address
// sanitizer a node not in use is poisoned, so a stale pointer into one is still reported.
template <size_t Size, size_t Align>
class NodePool {
 public:
  static void* Take() {
    Pool& pool = Get();
    if (Free* node = pool.free) {
      ASAN_UNPOISON_MEMORY_REGION(node, kStride);
      pool.free = node->next;
      return node;
    }
    if (pool.left == 0) Grow(pool);
    void* node = pool.next;
    ASAN_UNPOISON_MEMORY_REGION(node, kStride);
    pool.next += kStride;
    --pool.left;
    return node;
  }
  static void Give(void* node) {
    Pool& pool = Get();
    pool.free = new (node) Free{pool.free};
    ASAN_POISON_MEMORY_REGION(node, kStride);
  }

 private:
  struct Free {
    Free* next;
  };
  static constexpr size_t kAlign = Align > alignof(Free) ? Align : alignof(Free);
  static constexpr size_t kStride = (std::max(Size, sizeof(Free)) + kAlign - 1) / kAlign * kAlign;
  static constexpr size_t kPerBlock = 256;
  // Each block starts with the address of the one before, so every block stays reachable.
  static constexpr size_t kHead = (sizeof(void*) + kAlign - 1) / kAlign * kAlign;
  struct Pool {
    Free* free;
    std::byte* next;
    size_t left;
    void* blocks;
  };
  static Pool& Get() {
    static Pool pool{};  // never destroyed: maps of static holders give their nodes back at exit
    return pool;
  }
  static void Grow(Pool& pool) {
    static_assert(kAlign <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    auto* block = static_cast<std::byte*>(::operator new(kHead + kStride * kPerBlock));
    *reinterpret_cast<void**>(block) = pool.blocks;
    pool.blocks = block;
    pool.next = block + kHead;
    pool.left = kPerBlock;
    ASAN_POISON_MEMORY_REGION(pool.next, kStride * kPerBlock);
  }
};
}  // namespace record_detail

// The nodes of record maps: an answer puts thousands of records into the empty maps of a login,
// and a node out of a kept block costs far less than an allocation of its own.
template <class T>
struct NodeAllocator {
  using value_type = T;
  NodeAllocator() = default;
  template <class U>
  NodeAllocator(const NodeAllocator<U>&) {}
  T* allocate(size_t n) {
    if (n != 1) return std::allocator<T>().allocate(n);
    return static_cast<T*>(record_detail::NodePool<sizeof(T), alignof(T)>::Take());
  }
  void deallocate(T* p, size_t n) {
    if (n != 1) return std::allocator<T>().deallocate(p, n);
    record_detail::NodePool<sizeof(T), alignof(T)>::Give(p);
  }
  template <class U>
  bool operator==(const NodeAllocator<U>&) const {
    return true;
  }
};

// Records are shared: a screen that keeps one across a later answer keeps it alive, while the
// holder drops or replaces its own reference.
template <class T>
using RecordMap = std::map<int64_t, std::shared_ptr<T>, std::less<int64_t>,
                           NodeAllocator<std::pair<const int64_t, std::shared_ptr<T>>>>;
template <class T>
using RecordList = std::vector<std::shared_ptr<T>>;

// New records for a list being read, out of shared blocks rather than one allocation each; a
// record a screen keeps keeps its block. Each record starts as a copy of one made when the list
// is read, so a block costs one construction and no clock reading per record.
template <class T>
class RecordBlocks {
 public:
  RecordBlocks() = default;
  explicit RecordBlocks(const T& prototype) : prototype_(prototype) {}

  // The record Take hands out next, as the prototype; `remaining` (this one included) sizes a new
  // block. A record looked at but not taken is made anew for the next look.
  T& Next(size_t remaining) {
    if (used_ == size_) {
      size_ = std::clamp<size_t>(remaining, 1, kMaxBlock);
      block_ = std::make_shared<T[]>(size_, prototype_);
      used_ = 0;
    } else if (looked_) {
      block_[used_] = prototype_;
    }
    looked_ = true;
    return block_[used_];
  }
  std::shared_ptr<T> Take() {
    looked_ = false;
    return std::shared_ptr<T>(block_, &block_[used_++]);
  }

 private:
  static constexpr size_t kMaxBlock = 1024;
  T prototype_{};
  std::shared_ptr<T[]> block_;
  size_t used_ = 0, size_ = 0;
  bool looked_ = false;
};

// The smallest local time: "never" for timers, and the start time of records made without one.
inline constexpr platform::WallTime kMinTime = platform::WallTime::min();
