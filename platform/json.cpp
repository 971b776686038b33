/*
 * Wraps simdjson's DOM in small value types and, apart from that, turns a tree of nodes into JSON
 * text. JsonDocument parses into its own parser, and the JsonValue views it hands out hold only a
 * document pointer and an index; a query turns this pair back into a library object, asks it, and
 * maps failure to an empty answer. The views point into the parser's buffers, so another parse on
 * the same document ends the life of earlier ones. For writing, JsonNode builds the tree and
 * JsonWriterImpl walks it recursively, appending to a single string.
 */
#include "platform/json.h"

#include <simdjson.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <charconv>
#include <cmath>

namespace platform {

namespace dom = simdjson::dom;

namespace {

// std::bit_cast needs equal sizes and trivially copyable types, so a library whose layout no
// longer fits stops the build here. The checks don't cover field order, on which the header's
// iterators also depend: they compare at_.index, so the index has to stay the second member.
static_assert(sizeof(dom::element) == sizeof(detail::JsonRef) && std::is_trivially_copyable_v<dom::element>);
static_assert(sizeof(dom::object::iterator) == sizeof(detail::JsonRef) &&
              std::is_trivially_copyable_v<dom::object::iterator>);
static_assert(sizeof(dom::array::iterator) == sizeof(detail::JsonRef) &&
              std::is_trivially_copyable_v<dom::array::iterator>);

// Rebuilds the library object from the stored bits. JsonRef doesn't record what it was made from,
// so the caller must name the same type that Ref was given.
template <class T>
T As(const detail::JsonRef& at) {
  return std::bit_cast<T>(at);
}
template <class T>
detail::JsonRef Ref(const T& value) {
  return std::bit_cast<detail::JsonRef>(value);
}

}  // namespace

// The key is a view into the parser's string buffer and is not copied, so it lives no longer than
// the value beside it.
JsonMember JsonMemberRange::iterator::operator*() const {
  const dom::key_value_pair pair = *As<dom::object::iterator>(at_);
  return {pair.key, JsonValue(Ref(pair.value))};
}

// The library iterator does the stepping because one member can span many tape entries: the key,
// then a value with everything nested inside it. The index therefore doesn't simply grow by one.
JsonMemberRange::iterator& JsonMemberRange::iterator::operator++() {
  auto it = As<dom::object::iterator>(at_);
  ++it;
  at_ = Ref(it);
  return *this;
}

JsonValue JsonItemRange::iterator::operator*() const { return JsonValue(Ref(*As<dom::array::iterator>(at_))); }

JsonItemRange::iterator& JsonItemRange::iterator::operator++() {
  auto it = As<dom::array::iterator>(at_);
  ++it;
  at_ = Ref(it);
  return *this;
}

// The presence test must come first: a Missing value has a null document pointer, which the
// library would read through.
JsonType JsonValue::Type() const {
  if (!present_) return JsonType::Missing;
  switch (As<dom::element>(at_).type()) {
    case dom::element_type::ARRAY: return JsonType::Array;
    case dom::element_type::OBJECT: return JsonType::Object;
    case dom::element_type::INT64: return JsonType::Int64;
    case dom::element_type::UINT64: return JsonType::Uint64;
    case dom::element_type::DOUBLE: return JsonType::Double;
    case dom::element_type::STRING: return JsonType::String;
    case dom::element_type::BOOL: return JsonType::Bool;
    case dom::element_type::NULL_VALUE: return JsonType::Null;
  }
  return JsonType::Missing;
}

bool JsonValue::IsNumber() const {
  JsonType t = Type();
  return t == JsonType::Int64 || t == JsonType::Uint64 || t == JsonType::Double;
}

// get(v) returns an error code that counts as true on failure, and v is filled only on success.
// This is why v can start uninitialised and is read only after the test; the other getters follow
// the same pattern.
std::optional<bool> JsonValue::GetBool() const {
  bool v;
  if (!present_ || As<dom::element>(at_).get_bool().get(v)) return std::nullopt;
  return v;
}

// 5 gives 5, but 5.0 gives nullopt because it is stored as a double, and so does
// 9223372036854775808, which is one past the signed range.
std::optional<int64_t> JsonValue::GetInt64() const {
  int64_t v;
  if (!present_ || As<dom::element>(at_).get_int64().get(v)) return std::nullopt;
  return v;
}

// Small integers are stored as signed, and the library still converts them here when they are not
// negative: 7 gives 7, -7 gives nullopt.
std::optional<uint64_t> JsonValue::GetUint64() const {
  uint64_t v;
  if (!present_ || As<dom::element>(at_).get_uint64().get(v)) return std::nullopt;
  return v;
}

// Integers are converted too, so magnitudes above 2^53 may be rounded.
std::optional<double> JsonValue::GetDouble() const {
  double v;
  if (!present_ || As<dom::element>(at_).get_double().get(v)) return std::nullopt;
  return v;
}

std::optional<std::string_view> JsonValue::GetString() const {
  std::string_view v;
  if (!present_ || As<dom::element>(at_).get_string().get(v)) return std::nullopt;
  return v;
}

// Looks up the type once and fills only the matching fields, which spares callers a chain of
// getters. A boolean gets its type but not its value; that needs GetBool.
JsonScalar JsonValue::Scalar() const {
  JsonScalar s;
  if (!present_) return s;
  const auto element = As<dom::element>(at_);
  switch (element.type()) {
    case dom::element_type::INT64:
      s.type = JsonType::Int64;
      // value_unsafe skips the error check, which is allowed only because the case label has
      // already settled the type.
      s.int64 = element.get_int64().value_unsafe();
      // The double may lose digits that int64 keeps: 9007199254740993 becomes 9007199254740992
      // here.
      s.number = static_cast<double>(s.int64);
      break;
    case dom::element_type::UINT64:
      s.type = JsonType::Uint64;
      s.uint64 = element.get_uint64().value_unsafe();
      s.number = static_cast<double>(s.uint64);
      break;
    case dom::element_type::DOUBLE:
      s.type = JsonType::Double;
      s.number = element.get_double().value_unsafe();
      break;
    case dom::element_type::STRING:
      s.type = JsonType::String;
      s.text = element.get_string().value_unsafe();
      break;
    case dom::element_type::ARRAY: s.type = JsonType::Array; break;
    case dom::element_type::OBJECT: s.type = JsonType::Object; break;
    case dom::element_type::BOOL: s.type = JsonType::Bool; break;
    case dom::element_type::NULL_VALUE: s.type = JsonType::Null; break;
  }
  return s;
}

// Failure at any step gives a Missing value, so lookups can be chained: v["a"]["b"] is simply
// Missing when "a" is absent. The library scans the members one by one, so the cost grows with the
// size of the object.
JsonValue JsonValue::operator[](std::string_view key) const {
  dom::object object;
  dom::element member;
  if (!present_ || As<dom::element>(at_).get_object().get(object) || object.at_key(key).get(member)) return {};
  return JsonValue(Ref(member));
}

// The library walks from the first element to reach the index, so a loop over At takes quadratic
// time; EachItem visits the same elements in one pass.
JsonValue JsonValue::At(size_t index) const {
  dom::array array;
  dom::element item;
  if (!present_ || As<dom::element>(at_).get_array().get(array) || array.at(index).get(item)) return {};
  return JsonValue(Ref(item));
}

// The library keeps this count in 24 bits and stops at 16777215, so for larger containers the
// result is a lower bound.
size_t JsonValue::Size() const {
  dom::array array;
  dom::object object;
  if (!present_) return 0;
  const auto element = As<dom::element>(at_);
  if (!element.get_array().get(array)) return array.size();
  if (!element.get_object().get(object)) return object.size();
  return 0;
}

std::vector<JsonValue> JsonValue::Items() const {
  std::vector<JsonValue> items;
  dom::array array;
  if (!present_ || As<dom::element>(at_).get_array().get(array)) return items;
  // Only a hint for the allocation; the loop below follows the real end of the array, whatever the
  // count says.
  items.reserve(array.size());
  for (dom::element item : array) items.push_back(JsonValue(Ref(item)));
  return items;
}

std::vector<JsonMember> JsonValue::Members() const {
  std::vector<JsonMember> members;
  dom::object object;
  if (!present_ || As<dom::element>(at_).get_object().get(object)) return members;
  members.reserve(object.size());
  for (dom::key_value_pair pair : object) members.push_back({pair.key, JsonValue(Ref(pair.value))});
  return members;
}

// A default range has two equal iterators, both with index 0, so for a Missing value or a
// non-array the loop ends before anything is dereferenced.
JsonItemRange JsonValue::EachItem() const {
  JsonItemRange range;
  dom::array array;
  if (!present_ || As<dom::element>(at_).get_array().get(array)) return range;
  range.begin_.at_ = Ref(array.begin());
  range.end_.at_ = Ref(array.end());
  return range;
}

JsonMemberRange JsonValue::EachMember() const {
  JsonMemberRange range;
  dom::object object;
  if (!present_ || As<dom::element>(at_).get_object().get(object)) return range;
  range.begin_.at_ = Ref(object.begin());
  range.end_.at_ = Ref(object.end());
  return range;
}

std::string JsonValue::ToJson() const { return present_ ? simdjson::minify(As<dom::element>(at_)) : std::string(); }

// The header only forward-declares the parser, and unique_ptr needs the full type to delete it, so
// the destructor and moves are defined here. The parser sits on the heap and keeps its address
// when the document is moved, so existing views stay valid. A moved-from document has no parser
// and must be assigned a new one before it parses again.
JsonDocument::JsonDocument() : parser_(std::make_unique<dom::parser>()) {}
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

bool JsonDocument::Parse(std::string_view text) {
  // Cleared before parsing, so that after a failure the root is Missing instead of a view into
  // overwritten buffers.
  root_ = {};
  error_.clear();
  dom::element root;
  // The parser copies the text into its own padded buffer; the document lives in the parser.
  if (auto err = parser_->parse(text.data(), text.size()).get(root)) {
    error_ = simdjson::error_message(err);
    return false;
  }
  root_ = JsonValue(Ref(root));
  return true;
}

// Calls back once per text and returns npos both when all texts were read and when the callback
// stopped the run. For `{"a":1} {"a" 2} {"a":3}` the callback runs once, then the result is 8,
// where the second text starts. root_ stays Missing, so Ok() is false even after a good run.
size_t JsonDocument::ParseEach(std::string_view text, EachFn each, void* context) {
  root_ = {};
  error_.clear();
  // One padded copy for the whole run of texts; the batch holds the largest text there can be.
  if (padded_.size() < text.size() + simdjson::SIMDJSON_PADDING) padded_.resize(text.size() + simdjson::SIMDJSON_PADDING);
  std::memcpy(padded_.data(), text.data(), text.size());
  // The buffer never shrinks and may still hold a longer text from an earlier call, so the bytes
  // after the new text are cleared every time.
  std::memset(padded_.data() + text.size(), 0, simdjson::SIMDJSON_PADDING);
  // A text larger than the batch would be refused, so the batch is at least as long as the input:
  // 300 bytes use the 1 MiB minimum, 5 MiB use 5 MiB.
  constexpr size_t kMinBatch = size_t{1} << 20;
  dom::document_stream stream;
  if (auto err = parser_->parse_many(padded_.data(), text.size(), std::max(kMinBatch, text.size())).get(stream)) {
    error_ = simdjson::error_message(err);
    return 0;
  }
  // Each step parses the next text into the same parser and overwrites the previous one, so a root
  // must not be kept after its callback.
  for (auto it = stream.begin(); it != stream.end(); ++it) {
    const size_t offset = it.current_index();
    dom::element root;
    if (auto err = (*it).get(root)) {
      error_ = simdjson::error_message(err);
      return offset;
    }
    if (!each(context, JsonValue(Ref(root)), offset)) return std::string_view::npos;
  }
  return std::string_view::npos;
}

// Needed for an empty object: a default node is written as null, this one as {}.
JsonNode JsonNode::Object() {
  JsonNode n;
  n.kind_ = Kind::Object;
  return n;
}

JsonNode JsonNode::Array() {
  JsonNode n;
  n.kind_ = Kind::Array;
  return n;
}

JsonNode& JsonNode::Set(std::string_view key, JsonNode value) {
  // Replaces the whole node, so an earlier text or earlier array elements are dropped and not
  // mixed with the members.
  if (kind_ != Kind::Object) *this = Object();
  for (auto& member : members_) {
    if (member.first == key) {
      member.second = std::move(value);
      return *this;
    }
  }
  // Reached only when no member has this key, which keeps keys unique. The search is linear, so
  // building a very large object this way gets slow.
  members_.emplace_back(std::string(key), std::move(value));
  return *this;
}

// Returns this node, not the new element, so Add(1).Add(2) builds [1,2] and not a nested array.
JsonNode& JsonNode::Add(JsonNode value) {
  if (kind_ != Kind::Array) *this = Array();
  members_.emplace_back(std::string(), std::move(value));
  return *this;
}

// Write and Container call each other for nested nodes, so stack use grows with the depth of the
// tree.
class JsonWriterImpl {
 public:
  JsonWriterImpl(const JsonWriteOptions& options, std::string& out) : options_(options), out_(out) {}

  void Write(const JsonNode& n) {
    using Kind = JsonNode::Kind;
    switch (n.kind_) {
      case Kind::Null: out_ += "null"; return;
      case Kind::Bool: Scalar(n.int_ ? "true" : "false"); return;
      case Kind::Int: Number(n.int_); return;
      case Kind::Uint: Number(n.uint_); return;
      // The float was widened when stored, which is exact, so the cast restores it and picks the
      // 7-digit overload: 0.1f is written as 0.1, not 0.10000000149011612.
      case Kind::Float: Floating(static_cast<float>(n.double_)); return;
      case Kind::Double: Floating(n.double_); return;
      case Kind::String: String(n.text_); return;
      case Kind::Array:
      case Kind::Object: Container(n, n.kind_ == Kind::Object); return;
    }
  }

 private:
  void Container(const JsonNode& n, bool object) {
    out_ += object ? '{' : '[';
    for (size_t i = 0; i < n.members_.size(); ++i) {
      if (i) out_ += options_.separator;
      if (object) {
        String(n.members_[i].first);
        out_ += ':';
      }
      Write(n.members_[i].second);
    }
    out_ += object ? '}' : ']';
  }

  // Adds no escapes, so it must only get text that needs none, such as digits and true or false.
  void Scalar(std::string_view text) {
    if (options_.scalarsAsStrings) out_ += '"';
    out_ += text;
    if (options_.scalarsAsStrings) out_ += '"';
  }

  template <class T>
  void Number(T v) {
    // The longest 64-bit integer takes 20 characters, so the conversion can't run out of room.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    Scalar(std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
  }

  void Floating(float v) {
    if (!std::isfinite(v)) return void(out_ += "null");
    char buf[48];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
    Scalar(std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
  }

  // Gives the shortest digits that read back as the same double. 2.0 becomes 2, which a later
  // parse reports as Int64.
  void Floating(double v) {
    if (!std::isfinite(v)) return void(out_ += "null");
    char buf[48];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    Scalar(std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
  }

  void String(std::string_view s) {
    out_ += '"';
    for (char c : s) {
      switch (c) {
        case '"': out_ += "\\\""; break;
        case '\\': out_ += "\\\\"; break;
        case '\n': out_ += "\\n"; break;
        case '\r': out_ += "\\r"; break;
        case '\t': out_ += "\\t"; break;
        case '\b': out_ += "\\b"; break;
        case '\f': out_ += "\\f"; break;
        default:
          // Where char is signed, UTF-8 bytes are negative and would pass for control characters
          // without the cast: 0xC3 would be -61.
          if (static_cast<unsigned char>(c) < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            out_ += "\\u00";
            out_ += kHex[(c >> 4) & 0xF];
            out_ += kHex[c & 0xF];
          } else {
            out_ += c;
          }
      }
    }
    out_ += '"';
  }

  // Both are references, so the writer must not outlive the call that supplies them.
  const JsonWriteOptions& options_;
  std::string& out_;
};

std::string WriteJson(const JsonNode& node, const JsonWriteOptions& options) {
  std::string out;
  JsonWriterImpl(options, out).Write(node);
  return out;
}

}  // namespace platform
