#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <bit>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// The JSON library stays behind json.cpp: most of the tree includes this header, and the
// library's own header is large.
namespace simdjson::dom {
class parser;
}

namespace platform {

enum class JsonType { Missing, Null, Bool, Int64, Uint64, Double, String, Array, Object };

class JsonKeyIndex;
class JsonKeyOrder;
class JsonMember;
struct JsonTapeAccess;
class JsonValue;

namespace detail {
// The parsed document as the library lays it out: one 64-bit word per value (its kind in the top
// byte; a number's value in the word after it; an object's or array's word holds the index just
// past its end), texts in a buffer of their own, each after its 32-bit length. The readers walk
// it inline; json.cpp checks the layout against the library.
struct JsonTape {
  const uint64_t* words = nullptr;
  const uint8_t* strings = nullptr;
  const void* document = nullptr;  // the library's document
};

// A place in a parsed document: the document and the index of a value's word.
struct JsonRef {
  const JsonTape* doc = nullptr;
  size_t index = 0;
};

inline constexpr uint64_t kTapePayload = 0x00FFFFFFFFFFFFFFull;
inline char TapeKind(uint64_t word) { return static_cast<char>(word >> 56); }

// The index of the word after the value at `index`, whose word is `word`.
__attribute__((always_inline)) inline size_t TapeAfterWord(uint64_t word, size_t index) {
  switch (TapeKind(word)) {
    case '[':
    case '{': return static_cast<uint32_t>(word);
    case 'l':
    case 'u':
    case 'd': return index + 2;
    default: return index + 1;
  }
}
__attribute__((always_inline)) inline size_t TapeAfter(const uint64_t* words, size_t index) {
  return TapeAfterWord(words[index], index);
}

inline std::string_view TapeString(const JsonTape* doc, uint64_t word) {
  const uint8_t* at = doc->strings + (word & kTapePayload);
  uint32_t size;
  std::memcpy(&size, at, sizeof size);
  return {reinterpret_cast<const char*>(at + sizeof size), size};
}
}  // namespace detail

// One scalar read in a single look at the value: its type and, for that type, its value.
struct JsonScalar {
  JsonType type = JsonType::Missing;
  int64_t int64 = 0;    // Int64
  uint64_t uint64 = 0;  // Uint64
  double number = 0;    // Int64, Uint64 and Double, as a double
  std::string_view text;  // String
};

// The members of an object in document order, walked without copying them out.
class JsonMemberRange {
 public:
  class iterator {
   public:
    inline JsonMember operator*() const;
    iterator& operator++() {
      at_.index = detail::TapeAfter(at_.doc->words, at_.index + 1);
      return *this;
    }
    bool operator!=(const iterator& other) const { return at_.index != other.at_.index; }
    bool operator==(const iterator& other) const { return at_.index == other.at_.index; }

   private:
    friend class JsonMemberRange;
    friend class JsonValue;
    detail::JsonRef at_;
  };
  iterator begin() const { return begin_; }
  iterator end() const { return end_; }
  bool empty() const { return begin_ == end_; }

 private:
  friend class JsonValue;
  iterator begin_, end_;
};

// The elements of an array in order, walked without copying them out.
class JsonItemRange {
 public:
  class iterator {
   public:
    inline JsonValue operator*() const;
    iterator& operator++() {
      at_.index = detail::TapeAfter(at_.doc->words, at_.index);
      return *this;
    }
    bool operator!=(const iterator& other) const { return at_.index != other.at_.index; }
    bool operator==(const iterator& other) const { return at_.index == other.at_.index; }

   private:
    friend class JsonItemRange;
    friend class JsonValue;
    detail::JsonRef at_;
  };
  iterator begin() const { return begin_; }
  iterator end() const { return end_; }
  bool empty() const { return begin_ == end_; }

 private:
  friend class JsonValue;
  iterator begin_, end_;
};

// A view of one value inside a JsonDocument; valid while that document lives and is not parsed
// again. A default-made value is Missing: it stands for an absent key or a wrong index, and
// every query on it answers "no" or empty.
class JsonValue {
 public:
  JsonValue() = default;

  inline JsonType Type() const;
  bool IsMissing() const { return !present_; }
  explicit operator bool() const { return present_; }
  bool IsNull() const { return Type() == JsonType::Null; }
  bool IsBool() const { return Type() == JsonType::Bool; }
  bool IsNumber() const;
  bool IsString() const { return Type() == JsonType::String; }
  bool IsArray() const { return Type() == JsonType::Array; }
  bool IsObject() const { return Type() == JsonType::Object; }

  // Each answers only for a value of exactly that kind (no conversion between numbers and texts).
  std::optional<bool> GetBool() const;
  std::optional<int64_t> GetInt64() const;    // a JSON integer that fits
  std::optional<uint64_t> GetUint64() const;  // a non-negative JSON integer that fits
  std::optional<double> GetDouble() const;    // any JSON number
  std::optional<std::string_view> GetString() const;
  // The type and the value of a number or a text at once; other types carry only their type.
  inline JsonScalar Scalar() const;
  // A JSON integer held as a signed 64-bit one, read at once; false for any other value.
  bool ReadInt64(int64_t& out) const {
    if (!present_ || detail::TapeKind(Word()) != 'l') return false;
    out = static_cast<int64_t>(at_.doc->words[at_.index + 1]);
    return true;
  }
  // A JSON text, read at once; false for any other value.
  bool ReadString(std::string_view& out) const {
    if (!present_ || detail::TapeKind(Word()) != '"') return false;
    out = detail::TapeString(at_.doc, Word());
    return true;
  }

  // Object member by key (the first one of that name), Missing when absent or not an object.
  inline JsonValue operator[](std::string_view key) const;
  bool Has(std::string_view key) const { return !(*this)[key].IsMissing(); }
  // Array element by index, Missing when out of range or not an array.
  JsonValue At(size_t index) const;
  // Number of array elements or object members; 0 for anything else.
  size_t Size() const;

  // The array's elements in order; empty for anything else.
  std::vector<JsonValue> Items() const;
  // The object's members in document order; empty for anything else.
  std::vector<JsonMember> Members() const;
  // The same without copying them out.
  inline JsonItemRange EachItem() const;
  inline JsonMemberRange EachMember() const;

  // The value written back as compact JSON text ("" for Missing).
  std::string ToJson() const;

 private:
  friend class JsonDocument;
  friend class JsonKeyIndex;
  friend class JsonKeyOrder;
  friend class JsonMemberRange;
  friend class JsonItemRange;
  friend struct JsonTapeAccess;
  explicit JsonValue(detail::JsonRef at) : at_(at), present_(true) {}
  uint64_t Word() const { return at_.doc->words[at_.index]; }
  detail::JsonRef at_;
  bool present_ = false;
};

class JsonMember {
 public:
  std::string_view key;
  JsonValue value;
};

inline JsonMember JsonMemberRange::iterator::operator*() const {
  return {detail::TapeString(at_.doc, at_.doc->words[at_.index]), JsonValue({at_.doc, at_.index + 1})};
}

inline JsonValue JsonItemRange::iterator::operator*() const { return JsonValue(at_); }

inline JsonType JsonValue::Type() const {
  if (!present_) return JsonType::Missing;
  switch (detail::TapeKind(Word())) {
    case '{': return JsonType::Object;
    case '[': return JsonType::Array;
    case 'l': return JsonType::Int64;
    case 'u': return JsonType::Uint64;
    case 'd': return JsonType::Double;
    case '"': return JsonType::String;
    case 't':
    case 'f': return JsonType::Bool;
    case 'n': return JsonType::Null;
  }
  return JsonType::Missing;
}

inline JsonScalar JsonValue::Scalar() const {
  JsonScalar s;
  if (!present_) return s;
  const uint64_t* word = at_.doc->words + at_.index;
  switch (detail::TapeKind(*word)) {
    case 'l':
      s.type = JsonType::Int64;
      s.int64 = static_cast<int64_t>(word[1]);
      s.number = static_cast<double>(s.int64);
      break;
    case 'u':
      s.type = JsonType::Uint64;
      s.uint64 = word[1];
      s.number = static_cast<double>(s.uint64);
      break;
    case 'd':
      s.type = JsonType::Double;
      s.number = std::bit_cast<double>(word[1]);
      break;
    case '"':
      s.type = JsonType::String;
      s.text = detail::TapeString(at_.doc, *word);
      break;
    case '[': s.type = JsonType::Array; break;
    case '{': s.type = JsonType::Object; break;
    case 't':
    case 'f': s.type = JsonType::Bool; break;
    case 'n': s.type = JsonType::Null; break;
  }
  return s;
}

inline JsonItemRange JsonValue::EachItem() const {
  JsonItemRange range;
  if (!present_) return range;
  const uint64_t word = Word();
  if (detail::TapeKind(word) != '[') return range;
  range.begin_.at_ = {at_.doc, at_.index + 1};
  range.end_.at_ = {at_.doc, static_cast<uint32_t>(word) - size_t{1}};
  return range;
}

inline JsonMemberRange JsonValue::EachMember() const {
  JsonMemberRange range;
  if (!present_) return range;
  const uint64_t word = Word();
  if (detail::TapeKind(word) != '{') return range;
  range.begin_.at_ = {at_.doc, at_.index + 1};
  range.end_.at_ = {at_.doc, static_cast<uint32_t>(word) - size_t{1}};
  return range;
}

inline JsonValue JsonValue::operator[](std::string_view key) const {
  for (const JsonMember member : EachMember())
    if (member.key == key) return member.value;
  return {};
}

// A parsed JSON text. The document owns the parsed copy of the text, so the caller's buffer may
// go away after Parse. Parsing never throws: broken, empty or truncated text gives false, an
// error text and a Missing root. A document parsed again reuses its buffers.
class JsonDocument {
 public:
  JsonDocument();
  ~JsonDocument();
  JsonDocument(JsonDocument&&) noexcept;
  JsonDocument& operator=(JsonDocument&&) noexcept;

  bool Parse(std::string_view text) { return Parse(text, false); }
  // A text held with room for the parser to read past its end (kReadRoom bytes of capacity
  // beyond its size) is parsed where it is; any other is copied first.
  template <class S>
    requires std::is_same_v<S, std::string>
  bool Parse(const S& text) {
    return Parse(text, text.capacity() - text.size() >= kReadRoom);
  }
  static constexpr size_t kReadRoom = 64;
  // Parses the texts that follow one another in `text` (blanks between them allowed) and calls
  // `each(root, offset)` for each in turn, with the text's offset in `text` (or
  // `each(root, offset, size)`, with its size too, up to its last byte); the root is valid during
  // the call only, and `each` returns false to stop. Returns the offset of the first text that
  // does not parse (Error tells why), or npos; a text cut off at the end is not parsed, and
  // leaves npos.
  template <class Each>
  size_t ParseEach(std::string_view text, Each&& each) {
    return ParseEach(text, false, Adapt<Each>(), &each);
  }
  using EachFn = bool (*)(void* context, const JsonValue& root, size_t offset, size_t size);
  size_t ParseEach(std::string_view text, EachFn each, void* context) { return ParseEach(text, false, each, context); }
  // The same for a text with room past its end, parsed where it is (see Parse).
  template <class S, class Each>
    requires std::is_same_v<S, std::string>
  size_t ParseEach(const S& text, Each&& each) {
    return ParseEach(std::string_view(text), text.capacity() - text.size() >= kReadRoom, Adapt<Each>(), &each);
  }
  bool Ok() const { return !root_.IsMissing(); }
  const std::string& Error() const { return error_; }
  JsonValue Root() const { return root_; }

 private:
  bool Parse(std::string_view text, bool inPlace);
  size_t ParseEach(std::string_view text, bool inPlace, EachFn each, void* context);
  template <class Each>
  static EachFn Adapt() {
    return [](void* context, const JsonValue& root, size_t offset, size_t size) {
      auto& fn = *static_cast<std::remove_reference_t<Each>*>(context);
      if constexpr (std::is_invocable_v<decltype(fn), const JsonValue&, size_t, size_t>) {
        return static_cast<bool>(fn(root, offset, size));
      } else {
        (void)size;
        return static_cast<bool>(fn(root, offset));
      }
    };
  }
  // The root of the document just parsed, with the tape's places read from the parser.
  JsonValue RootOfParser();
  std::unique_ptr<simdjson::dom::parser> parser_;
  // Apart from the document, so that values keep pointing at it when the document moves.
  std::unique_ptr<detail::JsonTape> tape_;
  JsonValue root_;
  std::string error_;
  std::string padded_;  // the texts of ParseEach with the room the parser reads past their end
};

// A value to be written: built in memory, then turned into text by WriteJson.
class JsonNode {
 public:
  JsonNode() = default;  // null
  JsonNode(std::nullptr_t) {}
  JsonNode(bool v) : kind_(Kind::Bool), int_(v) {}
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_signed_v<T>)
  JsonNode(T v) : kind_(Kind::Int), int_(v) {}
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_unsigned_v<T>)
  JsonNode(T v) : kind_(Kind::Uint), uint_(v) {}
  JsonNode(float v) : kind_(Kind::Float), double_(v) {}
  JsonNode(double v) : kind_(Kind::Double), double_(v) {}
  JsonNode(const char* v) : kind_(Kind::String), text_(v) {}
  JsonNode(std::string_view v) : kind_(Kind::String), text_(v) {}
  JsonNode(std::string v) : kind_(Kind::String), text_(std::move(v)) {}

  static JsonNode Object();
  static JsonNode Array();

  // Object: sets a member. A new key goes last; a key set again keeps its place and takes the
  // new value. A node that is no object becomes one first.
  JsonNode& Set(std::string_view key, JsonNode value);
  // Array: appends an element. A node that is no array becomes one first.
  JsonNode& Add(JsonNode value);

 private:
  friend class JsonWriterImpl;
  enum class Kind { Null, Bool, Int, Uint, Float, Double, String, Array, Object };
  Kind kind_ = Kind::Null;
  int64_t int_ = 0;
  uint64_t uint_ = 0;
  double double_ = 0;
  std::string text_;
  std::vector<std::pair<std::string, JsonNode>> members_;  // object members, or array elements (empty keys)
};

struct JsonWriteOptions {
  // Writes every number and boolean as a JSON string ("10", "true"); null stays null.
  bool scalarsAsStrings = false;
  // Written between the members of an object and the elements of an array.
  std::string separator = ",";
  // What opens and closes an array ("[ " and " ]" give an empty one as "[  ]").
  std::string arrayOpen = "[";
  std::string arrayClose = "]";
};

// Compact JSON text. Strings are escaped (quote, backslash, control characters; UTF-8 is passed
// through). Floats are written with up to 7 significant digits, doubles in their shortest exact
// form; a value that is not finite is written as null.
std::string WriteJson(const JsonNode& node, const JsonWriteOptions& options = {});

}  // namespace platform
