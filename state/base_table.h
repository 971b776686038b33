#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <memory>
#include <type_traits>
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
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : entries_[it->second].second;
  }
  template <class Q>
  bool Contains(const Q& key) const {
    return index_.find(key) != index_.end();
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
    auto [it, added] = index_.try_emplace(key, entries_.size());
    if (added) {
      entries_.emplace_back(key, std::move(record));
    } else {
      entries_[it->second].second = std::move(record);
    }
  }

  void Clear() {
    entries_.clear();
    index_.clear();
  }

  size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  auto begin() const { return entries_.cbegin(); }
  auto end() const { return entries_.cend(); }

 private:
  // Texts are also found by a view of one; the order lives in entries_, so the index is hashed.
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
  std::vector<Entry> entries_;
  std::unordered_map<K, size_t, Hash, std::equal_to<>> index_;
};
