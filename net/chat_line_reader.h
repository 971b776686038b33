#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The socket's usual message, {"r":[...]} with chat lines and announcements (21, 22, 23) whose
// values are texts and integers, read straight from the bytes without building a document. It
// takes only what it is sure of: any other message (another code, a nested value, a fraction, a
// key given twice, an escape it does not undo, bytes that are no JSON) is left to the general
// parser, which then says and does what it always did. What it reads, it reads by JsonRead's rules.
class ChatLineReader {
 public:
  struct Line {
    int32_t msg = 0;
    int32_t uid = 0;
    int32_t id = 0;
    int32_t info = 0;
    int64_t ts = 0;
    // Into the bytes read, or into the reader's own buffer where escapes were undone; valid until
    // the next Read.
    std::string_view name, text, p1, p2;
  };

  enum class Result {
    Read,   // a whole message of lines; `size` is its length
    Cut,    // what there is reads well so far, but the message goes on past the bytes
    Other,  // for the general parser
  };

  // The message whose opening brace is bytes[0].
  Result Read(std::string_view bytes, size_t& size);
  // The lines of the message just read, in order.
  std::span<const Line> Lines() const { return {lines_.data(), count_}; }

 private:
  std::vector<Line> lines_;
  size_t count_ = 0;
  // The key met last time at each of a line's first members, as the quick path matched it: the
  // server writes its lines alike, so the next one is mostly told by one compare. The first
  // member's is read from the byte after its opening quote, every other's from the comma before
  // it.
  struct KeyGuess {
    uint64_t bytes = 1;  // under `mask`, what the bytes from there are; none at first
    uint64_t mask = 0;
    uint8_t key = 0;
    uint8_t length = 0;  // to the byte after the colon
  };
  static constexpr size_t kGuessedMembers = 8;
  KeyGuess guesses_[kGuessedMembers];
  // Texts with escapes, undone, one after another. Made as long as the bytes of a Read before
  // its first such text, since none comes out longer than it was written, so it never moves
  // under the views into it.
  std::string texts_;
  size_t textsUsed_ = 0;
  friend class ChatLineScan;
};
