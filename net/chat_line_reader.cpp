#include "net/chat_line_reader.h"

#include <array>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "net/chat_stream.h"
#include "net/core_msg_type.h"
#include "state/utf8.h"
#include "state/json_read.h"

using Result = ChatLineReader::Result;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// The first byte from `p` on that ends plain text inside a JSON text: a quote, a backslash, a
// control character or a byte beyond ASCII; `end` when there is none. With kCopy, the bytes passed
// are copied to `out`, which ends past them and has room for 16 bytes more than these.
template <bool kCopy>
[[gnu::always_inline]] inline const char* ScanToSpecial(const char* p, const char* end, char*& out) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i space = _mm_set1_epi8(0x20);
  while (end - p >= 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if constexpr (kCopy) _mm_storeu_si128(reinterpret_cast<__m128i*>(out), x);
    // Signed, so that bytes beyond ASCII count as below the space too.
    const __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, backslash)), _mm_cmplt_epi8(x, space));
    if (const int mask = _mm_movemask_epi8(hit)) {
      const unsigned plain = static_cast<unsigned>(__builtin_ctz(static_cast<unsigned>(mask)));
      if constexpr (kCopy) out += plain;
      return p + plain;
    }
    p += 16;
    if constexpr (kCopy) out += 16;
  }
#endif
  for (; p < end; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) return p;
    if constexpr (kCopy) *out++ = static_cast<char>(c);
  }
  return end;
}

[[gnu::always_inline]] inline const char* NextSpecial(const char* p, const char* end) {
  char* none = nullptr;
  return ScanToSpecial<false>(p, end, none);
}

const char* CopyToSpecial(const char* p, const char* end, char*& out) { return ScanToSpecial<true>(p, end, out); }

// The length of the UTF-8 sequence at `p` (a byte of 0x80 or more), 0 when it is none, or -1 when
// the bytes end inside it.
int SequenceLength(const unsigned char* p, const unsigned char* end) {
  const unsigned char c = p[0];
  int length;
  unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (int i = 1; i < length; ++i) {
    if (p + i >= end) return -1;
    const unsigned char next = p[i];
    if (i == 1 ? next < low || next > high : next < 0x80 || next > 0xBF) return 0;
  }
  return length;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A member's value as far as a line needs it.
struct Scalar {
  bool isText = false;
  int64_t number = 0;
  std::string_view text;
};

// The keys of a line: "msg" and the fields, each of which may come once.
// "r" is the message's list.
enum Key { kMsg, kUid, kId, kName, kText, kInfo, kP1, kP2, kTs, kR, kUnknown };

// A short key's bytes as one number, the first in the lowest byte.
constexpr uint32_t Packed(std::string_view key) {
  uint32_t packed = 0;
  for (size_t i = key.size(); i-- > 0;) packed = packed << 8 | static_cast<unsigned char>(key[i]);
  return packed;
}

// A key as the quick path meets it: its bytes, the closing quote and the colon, read as one
// little-endian number from the byte after the opening quote.
constexpr uint64_t KeyColon(uint32_t packed, size_t size) { return packed | uint64_t{':' << 8 | '"'} << (8 * size); }
constexpr uint64_t KeyColon(std::string_view key) { return KeyColon(Packed(key), key.size()); }

struct QuickKeySlot {
  uint64_t bytes = 0;  // never a key's, which holds a quote
  Key key = kUnknown;
};
// A multiply sends each known key to a slot of its own among 16, so one compare tells it.
constexpr uint64_t kQuickKeyHash = 0x35bf992dc9e9c617ull;
constexpr size_t QuickKeySlotOf(uint64_t bytes) { return static_cast<size_t>(bytes * kQuickKeyHash >> 60); }
constexpr std::pair<std::string_view, Key> kKnown[] = {{"msg", kMsg}, {"uid", kUid}, {"id", kId}, {"name", kName},
                                                       {"text", kText}, {"info", kInfo}, {"p1", kP1}, {"p2", kP2},
                                                       {"ts", kTs}, {"r", kR}};
constexpr std::array<QuickKeySlot, 16> QuickKeySlots() {
  std::array<QuickKeySlot, 16> slots{};
  for (const auto& [name, key] : kKnown) {
    QuickKeySlot& slot = slots[QuickKeySlotOf(KeyColon(name))];
    if (slot.key != kUnknown) throw "two known keys share a slot";
    slot = {KeyColon(name), key};
  }
  return slots;
}
constexpr std::array<QuickKeySlot, 16> kQuickKeys = QuickKeySlots();

// A line's field between two others, as the server writes it: the comma, the key with its quotes
// and the colon, as one little-endian number (no key is longer than 4 bytes, so it fits).
struct FieldStart {
  uint64_t bytes = 0;
  uint8_t length = 0;
};
constexpr std::array<FieldStart, kR> FieldStarts() {
  std::array<FieldStart, kR> starts{};
  for (const auto& [name, key] : kKnown) {
    if (key < kR) starts[key] = {uint64_t{'"' << 8 | ','} | KeyColon(name) << 16, static_cast<uint8_t>(name.size() + 4)};
  }
  return starts;
}
constexpr std::array<FieldStart, kR> kFieldStarts = FieldStarts();

// Eight digits, the first in the lowest byte, as a number. Only each byte's low half counts, so
// zero bytes before the first digit read as leading zeros.
[[gnu::always_inline]] inline uint32_t EightDigits(uint64_t v) {
  v = (v & 0x0F0F0F0F0F0F0F0Full) * 2561 >> 8;
  v = (v & 0x00FF00FF00FF00FFull) * 6553601 >> 16;
  return static_cast<uint32_t>((v & 0x0000FFFF0000FFFFull) * 42949672960001ull >> 32);
}

Key KeyOf(std::string_view key) {
  if (key.empty() || key.size() > 4) return kUnknown;
  uint32_t packed = 0;
  std::memcpy(&packed, key.data(), key.size());
  if constexpr (std::endian::native != std::endian::little) packed = Packed(key);
  const uint64_t bytes = KeyColon(packed, key.size());
  const QuickKeySlot& slot = kQuickKeys[QuickKeySlotOf(bytes)];
  return slot.bytes == bytes ? slot.key : kUnknown;
}

[[gnu::always_inline]] inline int32_t IntOf(const Scalar& v) {
  if (v.isText) return JsonRead::IntOfText(v.text);
  return v.number >= INT32_MIN && v.number <= INT32_MAX ? static_cast<int32_t>(v.number) : 0;
}

}  // namespace

// One pass over a message. Every step answers Read to go on, or Cut / Other to stop there.
class ChatLineScan {
 public:
  ChatLineScan(ChatLineReader& reader, std::string_view bytes)
      : reader_(reader), begin_(bytes.data()), p_(bytes.data()), end_(bytes.data() + bytes.size()) {}

  [[gnu::always_inline]] Result Message(size_t& size) {
    reader_.count_ = 0;
    reader_.textsUsed_ = 0;
    ++p_;  // the opening brace
    bool sawList = false;
    if (Result r = Blanks(); r != Result::Read) return r;
    if (*p_ == '}') return Result::Other;  // no "r"
    for (;;) {
      Key key;
      if (Result r = KeyAndColon(key, nullptr); r != Result::Read) return r;
      if (key == kR) {
        if (sawList) return Result::Other;
        sawList = true;
        if (Result r = List(); r != Result::Read) return r;
      } else {
        Scalar ignored;
        if (Result r = Value(ignored); r != Result::Read) return r;
      }
      bool more = false;
      if (Result r = Separator('}', more); r != Result::Read) return r;
      if (!more) break;
    }
    if (!sawList) return Result::Other;
    size = static_cast<size_t>(p_ - begin_);
    if (size > ChatStream::kMaxObject) return Result::Other;
    return Result::Read;
  }

 private:
  [[gnu::always_inline]] Result Blanks() {
    // Mostly there are none: no blank is above the space.
    if (p_ < end_ && static_cast<unsigned char>(*p_) > ' ') [[likely]] return Result::Read;
    while (p_ < end_ && IsBlank(*p_)) ++p_;
    return p_ < end_ ? Result::Read : Result::Cut;
  }

  // After a member or element: a comma and the blanks before the next one (`more`), or the
  // closing bracket.
  [[gnu::always_inline]] Result Separator(char close, bool& more) {
    // Mostly a comma straight before the next thing, or the bracket.
    if (end_ - p_ >= 2) [[likely]] {
      if (*p_ == ',' && static_cast<unsigned char>(p_[1]) > ' ') {
        ++p_;
        more = true;
        return Result::Read;
      }
      if (*p_ == close) {
        ++p_;
        more = false;
        return Result::Read;
      }
    }
    if (Result r = Blanks(); r != Result::Read) return r;
    if (*p_ == ',') {
      ++p_;
      more = true;
      return Blanks();
    }
    if (*p_ != close) return Result::Other;
    ++p_;
    more = false;
    return Result::Read;
  }

  // `p_` on the first thing after the colon's blanks.
  [[gnu::always_inline]] Result KeyAndColon(Key& key, ChatLineReader::KeyGuess* guess) {
    if (*p_ != '"') return Result::Other;
    if (QuickKey(key, guess)) return AfterQuickColon();
    std::string_view name;
    bool escaped = false;
    if (Result r = Text(name, escaped); r != Result::Read) return r;
    if (escaped) return Result::Other;
    key = KeyOf(name);
    if (Result r = Blanks(); r != Result::Read) return r;
    if (*p_ != ':') return Result::Other;
    ++p_;
    return Blanks();
  }

  // The blanks after a colon the quick path took, which keeps short of the end.
  [[gnu::always_inline]] Result AfterQuickColon() {
    if (static_cast<unsigned char>(*p_) > ' ') [[likely]] return Result::Read;
    return Blanks();
  }

  // After a line's value: the comma and the next known key, with its colon, as `guess` has them;
  // false, with `p_` as it was, for anything else.
  [[gnu::always_inline]] bool GuessedField(const ChatLineReader::KeyGuess& guess, Key& key) {
    if constexpr (std::endian::native != std::endian::little) return false;
    if (end_ - p_ < 9) return false;
    uint64_t w;
    std::memcpy(&w, p_, 8);
    if ((w & guess.mask) != guess.bytes) return false;
    key = static_cast<Key>(guess.key);
    p_ += guess.length;
    return true;
  }

  // `guess` takes the field of `key` when it starts at `at` as the server writes it.
  void LearnField(ChatLineReader::KeyGuess& guess, const char* at, Key key) const {
    if constexpr (std::endian::native != std::endian::little) return;
    if (key >= kR || end_ - at < 9) return;
    const FieldStart start = kFieldStarts[key];
    const uint64_t mask = start.length == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * start.length)) - 1;
    uint64_t w;
    std::memcpy(&w, at, 8);
    if ((w & mask) == start.bytes) guess = {start.bytes, mask, static_cast<uint8_t>(key), start.length};
  }

  // A known key and its colon written tightly, as the server writes them, told from one load of
  // the bytes after the quote, first by `guess` (which then learns it), if any; false, with `p_`
  // as it was, for any other.
  [[gnu::always_inline]] bool QuickKey(Key& key, ChatLineReader::KeyGuess* guess) {
    if constexpr (std::endian::native != std::endian::little) return false;
    if (end_ - p_ < 9) return false;
    uint64_t w;
    std::memcpy(&w, p_ + 1, 8);
    if (guess && (w & guess->mask) == guess->bytes) {
      key = static_cast<Key>(guess->key);
      p_ += guess->length;
      return true;
    }
    // The first quote: the lowest byte that the xor makes zero; its top bit, 64 for none.
    const uint64_t x = w ^ 0x2222222222222222ull;
    const int quote = std::countr_zero((x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull);
    if (quote > 8 * 4 + 7) return false;  // longer than any known key
    // The key, its quote and the colon. Known keys are letters and digits, so a match is the
    // whole key, with nothing to undo, and no key padded with zero bytes passes for a shorter one.
    const uint64_t mask = (uint64_t{1} << (quote + 9)) - 1;
    const uint64_t bytes = w & mask;
    const QuickKeySlot& slot = kQuickKeys[QuickKeySlotOf(bytes)];
    if (slot.bytes != bytes) return false;
    key = slot.key;
    const auto length = static_cast<uint8_t>(quote / 8 + 3);
    if (guess) *guess = {bytes, mask, static_cast<uint8_t>(key), length};
    p_ += length;
    return true;
  }

  // The list of "r": lines only.
  [[gnu::always_inline]] Result List() {
    if (*p_ != '[') return Result::Other;
    ++p_;
    if (Result r = Blanks(); r != Result::Read) return r;
    if (*p_ == ']') {
      ++p_;
      return Result::Read;
    }
    for (;;) {
      if (Result r = Line(); r != Result::Read) return r;
      bool more = false;
      if (Result r = Separator(']', more); r != Result::Read) return r;
      if (!more) return Result::Read;
    }
  }

  [[gnu::always_inline]] Result Line() {
    if (*p_ != '{') return Result::Other;
    ++p_;
    if (Result r = Blanks(); r != Result::Read) return r;
    if (*p_ == '}') return Result::Other;  // no "msg"
    if (reader_.count_ == reader_.lines_.size()) reader_.lines_.emplace_back();
    ChatLineReader::Line& line = reader_.lines_[reader_.count_];
    line.msg = line.uid = line.id = line.info = 0;
    line.ts = 0;
    // One at a time: a chained assignment reads each view back from the one just stored.
    line.name = {};
    line.text = {};
    line.p1 = {};
    line.p2 = {};
    unsigned seen = 0;
    Key key;
    if (Result r = KeyAndColon(key, &reader_.guesses_[0]); r != Result::Read) return r;
    for (size_t member = 1;; ++member) {
      Result r;
      switch (key) {
        case kMsg: r = Whole(line.msg); break;
        case kUid: r = Whole(line.uid); break;
        case kId: r = Whole(line.id); break;
        case kInfo: r = Whole(line.info); break;
        case kTs: r = Whole(line.ts); break;
        case kName: r = Field(line.name); break;
        case kText: r = Field(line.text); break;
        case kP1: r = Field(line.p1); break;
        case kP2: r = Field(line.p2); break;
        case kR:  // not a field of a line
        case kUnknown: {
          Scalar ignored;
          r = Value(ignored);
          break;
        }
      }
      if (r != Result::Read) return r;
      if (key < kR) {
        if (seen & (1u << key)) return Result::Other;  // the general reader takes the first
        seen |= 1u << key;
      }
      // The next field, mostly told with its comma by one compare.
      ChatLineReader::KeyGuess* guess = member < ChatLineReader::kGuessedMembers ? &reader_.guesses_[member] : nullptr;
      if (guess && GuessedField(*guess, key)) {
        if (Result b = AfterQuickColon(); b != Result::Read) return b;
        continue;
      }
      const char* separator = p_;
      bool more = false;
      if (Result s = Separator('}', more); s != Result::Read) return s;
      if (!more) break;
      if (Result k = KeyAndColon(key, nullptr); k != Result::Read) return k;
      if (guess) LearnField(*guess, separator, key);
    }
    if (!(seen & (1u << kMsg))) return Result::Other;
    if (line.msg != CoreMsgType::RESPONSE_CHAT_GLOBAL && line.msg != CoreMsgType::RESPONSE_CHAT_GUILD &&
        line.msg != CoreMsgType::RESPONSE_CHAT_NOTIFICATION)
      return Result::Other;
    ++reader_.count_;
    return Result::Read;
  }

  // An integer field: a number or a text holding one, by the text rules.
  template <class Int>
  [[gnu::always_inline]] Result Whole(Int& field) {
    if (int64_t n; QuickDigits(n)) {
      field = static_cast<Int>(n);  // nine digits fit
      return Result::Read;
    }
    Scalar v;
    if (Result r = Value(v); r != Result::Read) return r;
    if constexpr (sizeof(Int) == sizeof(int64_t)) {
      field = v.isText ? JsonRead::Int64OfText(v.text) : v.number;
    } else {
      field = IntOf(v);
    }
    return Result::Read;
  }

  // A text field; any other value is for the general parser.
  [[gnu::always_inline]] Result Field(std::string_view& field) {
    Scalar v;
    if (Result r = Value(v); r != Result::Read) return r;
    if (!v.isText) return Result::Other;
    field = v.text;
    return Result::Read;
  }

  // A text of one to nine digits, perhaps after a minus, as most numbers come, read while it is
  // scanned, to what the text rules make of it; false, with `p_` as it was, for any other value.
  [[gnu::always_inline]] bool QuickDigits(int64_t& out) {
    if constexpr (std::endian::native != std::endian::little) return false;
    if (*p_ != '"') return false;
    const char* q = p_ + 1;
    if (end_ - q < 11) return false;  // room for a minus, nine digits and the quote
    const bool minus = *q == '-';
    q += minus;
    // Eight bytes at once. A digit's high half is 3, and stays 3 when 6 is added; a carry out of
    // a byte comes only from one that is no digit, and changes only the bytes above it.
    uint64_t w;
    std::memcpy(&w, q, 8);
    constexpr uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ull, kThree = 0x3030303030303030ull;
    const uint64_t other = ((w & kHigh) ^ kThree) | (((w + 0x0606060606060606ull) & kHigh) ^ kThree);
    uint32_t n;
    if (other != 0) {
      const int digits = std::countr_zero(other) / 8;
      if (digits == 0) return false;
      n = EightDigits(w << (64 - 8 * digits));
      q += digits;
    } else {
      n = EightDigits(w);
      q += 8;
      if (const unsigned ninth = static_cast<unsigned char>(*q) - unsigned{'0'}; ninth <= 9) {
        n = n * 10 + ninth;
        ++q;
      }
    }
    if (*q != '"') return false;
    out = minus ? -static_cast<int64_t>(n) : static_cast<int64_t>(n);
    p_ = q + 1;
    return true;
  }

  // A text or an integer; anything else is for the general parser.
  [[gnu::always_inline]] Result Value(Scalar& v) {
    if (*p_ == '"') {
      v.isText = true;
      bool escaped = false;
      return Text(v.text, escaped);
    }
    return Integer(v.number);
  }

  // -?(0|[1-9][0-9]*) of up to 18 digits, so that it fits, ended by a blank or a delimiter. The
  // library reads "-0" as a fraction; it is left to it, as are fractions and exponents.
  [[gnu::always_inline]] Result Integer(int64_t& out) {
    const bool minus = *p_ == '-';
    if (minus && ++p_ == end_) return Result::Cut;
    const char* first = p_;
    uint64_t n = 0;  // wraps harmlessly past 19 digits, which are refused
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9') n = n * 10 + static_cast<uint64_t>(*p_++ - '0');
    const size_t digits = static_cast<size_t>(p_ - first);
    if (p_ == end_) return digits <= 18 ? Result::Cut : Result::Other;
    if (digits == 0 || digits > 18 || (*first == '0' && (digits > 1 || minus))) return Result::Other;
    const char c = *p_;
    if (c != ',' && c != '}' && c != ']' && !IsBlank(c)) return Result::Other;
    out = minus ? -static_cast<int64_t>(n) : static_cast<int64_t>(n);
    return Result::Read;
  }

  // The text whose opening quote is at `p_`; `p_` ends past its closing quote.
  [[gnu::always_inline]] Result Text(std::string_view& out, bool& escaped) {
    const char* start = ++p_;
    for (;;) {
      p_ = NextSpecial(p_, end_);
      if (p_ == end_) return Result::Cut;
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out = std::string_view(start, static_cast<size_t>(p_ - start));
        ++p_;
        return Result::Read;
      }
      if (c == '\\') {
        escaped = true;
        // Room for all such texts of this Read, and for the copy's last 16 bytes, made before the
        // first goes in.
        std::string& texts = reader_.texts_;
        if (const size_t room = static_cast<size_t>(end_ - begin_) + 16; texts.size() < room) texts.resize(room);
        char* const first = texts.data() + reader_.textsUsed_;
        char* last = first;
        const char* after = nullptr;
        const Result r = Unescaped(start, end_, last, after);
        p_ = after;
        if (r == Result::Read) {
          reader_.textsUsed_ += static_cast<size_t>(last - first);
          out = std::string_view(first, static_cast<size_t>(last - first));
        }
        return r;
      }
      if (Result r = Sequence(p_, end_); r != Result::Read) return r;
    }
  }

  // The UTF-8 sequence at `p_` (a byte beyond ASCII or a control character), skipped.
  static Result Sequence(const char*& p_, const char* end_) {
    if (static_cast<unsigned char>(*p_) < 0x20) return Result::Other;
    const int length =
        SequenceLength(reinterpret_cast<const unsigned char*>(p_), reinterpret_cast<const unsigned char*>(end_));
    if (length < 0) return Result::Cut;
    if (length == 0) return Result::Other;
    p_ += length;
    return Result::Read;
  }

  // The text from `start`, which has a backslash, undone at `out`, which ends past it; `after` is
  // where the text ends. Apart from the scan, whose cursor then stays in a register.
  [[gnu::noinline]] static Result Unescaped(const char* start, const char* end, char*& out, const char*& after) {
    const char* p = start;
    char* text = out;
    const Result r = UnescapedTo(p, end, text);
    after = p;
    out = text;
    return r;
  }
  // From the start again: copied while it is scanned, the plain part costs no more.
  static Result UnescapedTo(const char*& p_, const char* end_, char*& text) {
    for (;;) {
      p_ = CopyToSpecial(p_, end_, text);
      if (p_ == end_) return Result::Cut;
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return Result::Read;
      }
      if (c != '\\') {
        const char* sequence = p_;
        if (Result r = Sequence(p_, end_); r != Result::Read) return r;
        std::memcpy(text, sequence, static_cast<size_t>(p_ - sequence));
        text += p_ - sequence;
        continue;
      }
      if (end_ - p_ < 2) return Result::Cut;
      char simple;
      switch (p_[1]) {
        case '"': simple = '"'; break;
        case '\\': simple = '\\'; break;
        case '/': simple = '/'; break;
        case 'b': simple = '\b'; break;
        case 'f': simple = '\f'; break;
        case 'n': simple = '\n'; break;
        case 'r': simple = '\r'; break;
        case 't': simple = '\t'; break;
        case 'u': {
          unsigned code = 0;
          for (int i = 0; i < 4; ++i) {
            if (p_ + 2 + i >= end_) return Result::Cut;
            const int digit = HexDigit(p_[2 + i]);
            if (digit < 0) return Result::Other;
            code = code << 4 | static_cast<unsigned>(digit);
          }
          // Surrogate halves are the library's to pair or refuse.
          if (code >= 0xD800 && code <= 0xDFFF) return Result::Other;
          WriteUtf8(text, code);
          p_ += 6;
          continue;
        }
        default: return Result::Other;
      }
      *text++ = simple;
      p_ += 2;
    }
  }

  ChatLineReader& reader_;
  const char* begin_;
  const char* p_;
  const char* end_;
};

Result ChatLineReader::Read(std::string_view bytes, size_t& size) {
  if (bytes.empty() || bytes[0] != '{') return Result::Other;
  return ChatLineScan(*this, bytes).Message(size);
}
