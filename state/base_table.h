#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

// A definitions table: records by key, enumerated in the order they were first added. Records
// are shared, so one kept by a screen outlives a reload of its table with its old values.
template <class K, class T>
class BaseTable {
 public:
  using Ptr = std::shared_ptr<T>;
  using Entry = std::pair<K, Ptr>;

  template <class Q>
  Ptr Find(const Q& key) const {
    const size_t at = IndexOf(key);
    return at == kNone ? nullptr : entries_[at].second;
  }
  // The same without a new reference: for filling the record in place.
  template <class Q>
  T* FindRecord(const Q& key) const {
    const size_t at = IndexOf(key);
    return at == kNone ? nullptr : entries_[at].second.get();
  }
  template <class Q>
  bool Contains(const Q& key) const {
    return IndexOf(key) != kNone;
  }

  // The record under `key`, made empty and appended when there is none: merging fills it in place.
  Ptr GetOrAdd(const K& key) {
    if (auto found = Find(key)) return found;
    auto record = std::make_shared<T>();
    Set(key, record);
    return record;
  }

  // Puts `record` under `key`, in the place of an earlier record of that key.
  void Set(const K& key, Ptr record) {
    if (const size_t at = IndexOf(key); at != kNone) {
      entries_[at].second = std::move(record);
      return;
    }
    const size_t at = entries_.size();
    entries_.emplace_back(key, std::move(record));
    if constexpr (kDense) {
      if (InDenseRange(key) || GrowDense(key)) {
        dense_[static_cast<size_t>(key)] = static_cast<uint32_t>(at + 1);
        return;
      }
    }
    index_.emplace(key, at);
  }

  // Room for `count` records, so a table filled from a list grows once.
  void Reserve(size_t count) {
    entries_.reserve(count);
    if constexpr (!kDense) index_.reserve(count);
  }

  void Clear() {
    entries_.clear();
    index_.clear();
    dense_.clear();
  }

  size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  auto begin() const { return entries_.cbegin(); }
  auto end() const { return entries_.cend(); }

 private:
  // Integer keys (ids, row numbers, levels) are mostly small and close together: those index a
  // plain array, the others a hash; texts are found by a view of one. The order lives in entries_.
  static constexpr bool kDense = std::is_integral_v<K>;
  static constexpr size_t kNone = static_cast<size_t>(-1);

  struct Hash {
    using is_transparent = void;
    template <class Q>
    size_t operator()(const Q& key) const {
      if constexpr (std::is_convertible_v<const Q&, std::string_view>) {
        return std::hash<std::string_view>{}(std::string_view(key));
      } else {
        return std::hash<Q>{}(key);
      }
    }
  };

  template <class Q>
  bool InDenseRange(const Q& key) const {
    if constexpr (std::is_integral_v<Q>) {
      return key >= 0 && static_cast<uint64_t>(key) < dense_.size();
    } else {
      return false;
    }
  }

  // Widens the array to hold `key` when it stays within a few times the records held; keys of
  // the hash that fall inside move over.
  bool GrowDense(const K& key) {
    if (key < 0) return false;
    const uint64_t limit = 1024 + 4 * static_cast<uint64_t>(entries_.size());
    if (static_cast<uint64_t>(key) >= limit) return false;
    const size_t size = static_cast<size_t>(std::min<uint64_t>(limit, std::max<uint64_t>(2 * static_cast<uint64_t>(key) + 1, 64)));
    dense_.resize(size, 0);
    for (auto it = index_.begin(); it != index_.end();) {
      if (it->first >= 0 && static_cast<uint64_t>(it->first) < size) {
        dense_[static_cast<size_t>(it->first)] = static_cast<uint32_t>(it->second + 1);
        it = index_.erase(it);
      } else {
        ++it;
      }
    }
    return true;
  }

  template <class Q>
  size_t IndexOf(const Q& key) const {
    if constexpr (kDense && std::is_integral_v<Q>) {
      if (InDenseRange(key)) return static_cast<size_t>(dense_[static_cast<size_t>(key)]) - 1;
    }
    auto it = index_.find(key);
    return it == index_.end() ? kNone : it->second;
  }

  std::vector<Entry> entries_;
  std::vector<uint32_t> dense_;  // position + 1 of the record under each small key, 0 for none
  std::unordered_map<K, size_t, Hash, std::equal_to<>> index_;
};
