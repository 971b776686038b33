#include "net/chat_stream.h"

#include <string>

#include "platform/engine/log.h"

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
}  // namespace

const std::vector<std::string_view>& ChatStream::Feed(std::string_view bytes) {
  objects_.clear();
  // Drop what the previous call handed out; keep only the open object, unless it is too big.
  const size_t keep = depth_ > 0 && !discarding_ ? start_ : buffer_.size();
  buffer_.erase(0, keep);
  scanned_ -= keep;
  start_ = 0;
  buffer_.append(bytes);

  // The state lives in locals while the bytes are walked, and string interiors are skipped in
  // one tight loop, since most of a message is text.
  const char* const data = buffer_.data();
  const size_t size = buffer_.size();
  int depth = depth_;
  bool inString = inString_;
  bool escaped = escaped_;
  bool discarding = discarding_;
  size_t start = start_;
  size_t stray = 0;
  size_t i = scanned_;
  // Too long once the open object's bytes pass the limit, checked where the walk stops.
  auto tooLong = [&](size_t at) { return !discarding && at + 1 - start > kMaxObject; };
  while (i < size) {
    if (depth == 0) {
      const char c = data[i];
      if (c == '{') {
        depth = 1;
        start = i;
      } else if (!IsBlank(c)) {
        ++stray;
      }
      ++i;
      continue;
    }
    if (inString) {
      if (escaped) {
        escaped = false;
        if (tooLong(i)) discarding = true;
        ++i;
        continue;
      }
      // Most texts are short: a plain loop to the next quote or backslash beats a library call.
      size_t end = i;
      while (end < size && data[end] != '"' && data[end] != '\\') ++end;
      if (end < size && data[end] == '\\') {
        if (tooLong(end)) discarding = true;
        escaped = true;
        i = end + 1;
        continue;
      }
      if (end == size) {
        if (size > i && tooLong(size - 1)) discarding = true;
        i = size;
        break;
      }
      if (tooLong(end)) discarding = true;
      inString = false;
      i = end + 1;
      continue;
    }
    const char c = data[i];
    if (c == '"') {
      inString = true;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth == 0) {
      if (discarding) {
        platform::log::Warning("Socket: dropped a message longer than " + std::to_string(kMaxObject) + " bytes");
        discarding = false;
      } else {
        objects_.emplace_back(data + start, i + 1 - start);
      }
      ++i;
      continue;
    }
    if (tooLong(i)) discarding = true;
    ++i;
  }
  depth_ = depth;
  inString_ = inString;
  escaped_ = escaped;
  discarding_ = discarding;
  start_ = start;
  scanned_ = size;
  if (stray > 0) {
    stray_.Warn("Socket: skipped " + std::to_string(stray) + " bytes outside any message", stray);
  } else if (!objects_.empty()) {
    stray_.End();
  }
  return objects_;
}

void ChatStream::Reset() {
  stray_.End();
  buffer_.clear();
  objects_.clear();
  scanned_ = start_ = 0;
  depth_ = 0;
  inString_ = escaped_ = discarding_ = false;
}

size_t ChatStream::Pending() const { return depth_ > 0 && !discarding_ ? buffer_.size() - start_ : 0; }

bool ChatStream::TakeOpen(std::string& out, size_t limit) {
  if (discarding_ || Pending() > limit) return false;
  if (depth_ > 0) out.append(buffer_, start_, buffer_.size() - start_);
  buffer_.clear();
  objects_.clear();
  scanned_ = start_ = 0;
  depth_ = 0;
  inString_ = escaped_ = false;
  return true;
}
