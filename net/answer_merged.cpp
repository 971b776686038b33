/*
 * Keeps one bit per dispatch key, set by table index and read by name through a search of the
 * dispatch table.
 */
#include "net/answer_merged.h"

#include <string>

#include "platform/engine/log.h"

void AnswerMerged::Add(size_t index) {
  // An index past the last bit is ignored, as std::bitset::set would throw for it.
  if (index < m_Keys.size()) m_Keys.set(index);
}

bool AnswerMerged::Has(std::string_view key) const {
  const auto table = Server::DispatchTable();
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].key == key) return m_Keys.test(i);
  platform::log::Error("AnswerMerged: \"" + std::string(key) + "\" is no dispatch key");
  return false;
}

bool AnswerMerged::HasAny(std::initializer_list<std::string_view> keys) const {
  bool any = false;
  for (std::string_view key : keys) any = Has(key) || any;  // every key checked, so each unknown one is logged
  return any;
}
