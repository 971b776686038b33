#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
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
class JsonMember;
class JsonValue;

namespace detail {
// A place in a parsed document: the document and an index into it. Copies of the library's
// element and iterators, which are laid out the same way.
struct JsonRef {
  const void* doc = nullptr;
  size_t index = 0;
};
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
    JsonMember operator*() const;
    iterator& operator++();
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
    JsonValue operator*() const;
    iterator& operator++();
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

  JsonType Type() const;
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
  JsonScalar Scalar() const;

  // Object member by key (the first one of that name), Missing when absent or not an object.
  JsonValue operator[](std::string_view key) const;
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
  JsonItemRange EachItem() const;
  JsonMemberRange EachMember() const;

  // The value written back as compact JSON text ("" for Missing).
  std::string ToJson() const;

 private:
  friend class JsonDocument;
  friend class JsonKeyIndex;
  friend class JsonMemberRange;
  friend class JsonItemRange;
  explicit JsonValue(detail::JsonRef at) : at_(at), present_(true) {}
  detail::JsonRef at_;
  bool present_ = false;
};

class JsonMember {
 public:
  std::string_view key;
  JsonValue value;
};

// A parsed JSON text. The document owns the parsed copy of the text, so the caller's buffer may
// go away after Parse. Parsing never throws: broken, empty or truncated text gives false, an
// error text and a Missing root. A document parsed again reuses its buffers.
class JsonDocument {
 public:
  JsonDocument();
  ~JsonDocument();
  JsonDocument(JsonDocument&&) noexcept;
  JsonDocument& operator=(JsonDocument&&) noexcept;

  bool Parse(std::string_view text);
  // Parses the texts that follow one another in `text` (blanks between them allowed) and calls
  // `each(root, offset)` for each in turn, with the text's offset in `text`; the root is valid
  // during the call only, and `each` returns false to stop. Returns the offset of the first text
  // that does not parse (Error tells why), or npos.
  template <class Each>
  size_t ParseEach(std::string_view text, Each&& each) {
    using Fn = std::remove_reference_t<Each>;
    return ParseEach(
        text,
        [](void* context, const JsonValue& root, size_t offset) {
          return static_cast<bool>((*static_cast<Fn*>(context))(root, offset));
        },
        &each);
  }
  using EachFn = bool (*)(void* context, const JsonValue& root, size_t offset);
  size_t ParseEach(std::string_view text, EachFn each, void* context);
  bool Ok() const { return !root_.IsMissing(); }
  const std::string& Error() const { return error_; }
  JsonValue Root() const { return root_; }

 private:
  std::unique_ptr<simdjson::dom::parser> parser_;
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
};

// Compact JSON text. Strings are escaped (quote, backslash, control characters; UTF-8 is passed
// through). Floats are written with up to 7 significant digits, doubles in their shortest exact
// form; a value that is not finite is written as null.
std::string WriteJson(const JsonNode& node, const JsonWriteOptions& options = {});

}  // namespace platform
