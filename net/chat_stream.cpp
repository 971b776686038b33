#include "net/chat_stream.h"

#include <string>

#include "platform/log.h"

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

  size_t stray = 0;
  for (size_t i = scanned_; i < buffer_.size(); ++i) {
    const char c = buffer_[i];
    if (depth_ == 0) {
      if (c == '{') {
        depth_ = 1;
        start_ = i;
      } else if (!IsBlank(c)) {
        ++stray;
      }
      continue;
    }
    if (inString_) {
      if (escaped_) {
        escaped_ = false;
      } else if (c == '\\') {
        escaped_ = true;
      } else if (c == '"') {
        inString_ = false;
      }
    } else if (c == '"') {
      inString_ = true;
    } else if (c == '{') {
      ++depth_;
    } else if (c == '}' && --depth_ == 0) {
      if (discarding_) {
        platform::log::Warning("Socket: dropped a message longer than " + std::to_string(kMaxObject) + " bytes");
        discarding_ = false;
      } else {
        objects_.emplace_back(buffer_.data() + start_, i + 1 - start_);
      }
      continue;
    }
    if (!discarding_ && i + 1 - start_ > kMaxObject) discarding_ = true;
  }
  scanned_ = buffer_.size();
  if (stray > 0) platform::log::Warning("Socket: skipped " + std::to_string(stray) + " bytes outside any message");
  return objects_;
}

void ChatStream::Reset() {
  buffer_.clear();
  objects_.clear();
  scanned_ = start_ = 0;
  depth_ = 0;
  inString_ = escaped_ = discarding_ = false;
}

size_t ChatStream::Pending() const { return depth_ > 0 && !discarding_ ? buffer_.size() - start_ : 0; }
