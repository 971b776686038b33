#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/repeated_warning.h"

// Cuts the socket's byte stream into whole top-level JSON objects. The server writes objects back
// to back with no separator and TCP may cut them anywhere, so the cut follows the brace depth
// outside strings (escapes honoured) and an unfinished object is carried over to the next Feed.
// Bytes between objects are skipped with a warning (the first of a run of reads with such bytes,
// then their count once a message comes); an object that grows beyond kMaxObject is dropped whole
// (its bytes are not kept) so a peer that never closes a brace cannot exhaust memory.
class ChatStream {
 public:
  static constexpr size_t kMaxObject = size_t{1} << 20;

  // The objects completed by `bytes`, in order. The views stay valid until the next Feed or Reset.
  const std::vector<std::string_view>& Feed(std::string_view bytes);
  // Forgets the carried-over tail (a new connection starts a new stream).
  void Reset();
  // Bytes of an unfinished object held for the next Feed.
  size_t Pending() const;
  // An object has grown beyond kMaxObject and its bytes are being skipped to its end.
  bool Oversized() const { return discarding_; }
  // Writes the count of the stray-byte warnings held back so far (a connection that ends).
  void EndWarnings() { stray_.End(); }
  // Hands the unfinished object over to `out` (appended) and starts afresh, so that a reader that
  // frames whole messages itself can go on with it; nothing when there is none. False, with
  // nothing done, while an oversized object is being dropped or the open object exceeds `limit`.
  bool TakeOpen(std::string& out, size_t limit);

 private:
  std::string buffer_;
  size_t scanned_ = 0;  // bytes of buffer_ already looked at
  size_t start_ = 0;    // start of the open object in buffer_ (depth_ > 0)
  int depth_ = 0;
  bool inString_ = false;
  bool escaped_ = false;
  bool discarding_ = false;
  std::vector<std::string_view> objects_;
  platform::RepeatedWarning stray_{"Socket: skipped bytes outside any message", "bytes"};
};
