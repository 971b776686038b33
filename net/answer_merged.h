#pragma once
#include <bitset>
#include <initializer_list>
#include <string_view>

#include "net/server.h"
#include "platform/engine/event.h"

// The dispatch keys whose records one accepted answer merged. `Server::Parse` raises `Merged`
// once per answer, after its last parser and before the request's own callback, so a screen
// that shows one of these records redraws itself in the frame the answer arrives, before the
// dialog that asked closes.
class AnswerMerged {
 public:
  static inline platform::Event<const AnswerMerged&> Merged;

  // By the index of the key in `Server::DispatchTable()`.
  void Add(size_t index);
  // A key that is not in the table is a programming error: logged, and never merged.
  bool Has(std::string_view key) const;
  bool HasAny(std::initializer_list<std::string_view> keys) const;
  bool Empty() const { return m_Keys.none(); }

 private:
  std::bitset<Server::kDispatchCount> m_Keys;
};
