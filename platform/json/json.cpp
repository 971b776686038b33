/*
 * Parses with simdjson and publishes the place of its tape, so that the inline readers in the
 * header can walk it without the library. After each successful parse, RootOfParser refreshes the
 * JsonTape record that the views point to; a view is this record plus an index. The typed getters
 * here go the other way, turning a view back into a library element. The static_asserts tie the
 * header's own reading of the tape to the library's layout and must hold for either path to work.
 * JsonNode and JsonWriterImpl form a separate writing side.
 */
#include "platform/json/json.h"
#include "platform/json/json_tape.h"

#include <simdjson.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <charconv>
#include <cmath>

namespace platform {

namespace dom = simdjson::dom;

namespace {

// Mirrors the library element so that bits can be cast both ways: Element builds one from a view,
// and RootOfParser reads the index out of one. JsonRef can't be cast directly, because its pointer
// leads to a JsonTape and not to the library's document.
struct ElementRef {
  const dom::document* doc;
  size_t index;
};
static_assert(sizeof(dom::element) == sizeof(ElementRef) && std::is_trivially_copyable_v<dom::element>);
// The inline readers of json.h decode the tape by these marks.
static_assert(static_cast<char>(simdjson::internal::tape_type::START_OBJECT) == '{' &&
              static_cast<char>(simdjson::internal::tape_type::START_ARRAY) == '[' &&
              static_cast<char>(simdjson::internal::tape_type::STRING) == '"' &&
              static_cast<char>(simdjson::internal::tape_type::INT64) == 'l' &&
              static_cast<char>(simdjson::internal::tape_type::UINT64) == 'u' &&
              static_cast<char>(simdjson::internal::tape_type::DOUBLE) == 'd' &&
              static_cast<char>(simdjson::internal::tape_type::TRUE_VALUE) == 't' &&
              static_cast<char>(simdjson::internal::tape_type::FALSE_VALUE) == 'f' &&
              static_cast<char>(simdjson::internal::tape_type::NULL_VALUE) == 'n');
// The header masks a string's word with this value to get its offset in the string buffer; a
// different split between kind and payload would send TapeString to the wrong place.
static_assert(simdjson::internal::JSON_VALUE_MASK == detail::kTapePayload);
// The text buffer is sized for the worst case plus this padding, so a reader may load the first
// bytes of any text at once (JsonKeyOrder eight, the definitions tables sixteen).
static_assert(simdjson::SIMDJSON_PADDING >= 8 && simdjson::SIMDJSON_PADDING >= JsonTapeAccess::kStringLoad);

// The library's element for a place on the tape.
dom::element Element(const detail::JsonRef& at) {
  // Reads through at.doc, which is null in a Missing value, so callers test present_ first.
  return std::bit_cast<dom::element>(ElementRef{static_cast<const dom::document*>(at.doc->document), at.index});
}

}  // namespace

bool JsonValue::IsNumber() const {
  JsonType t = Type();
  return t == JsonType::Int64 || t == JsonType::Uint64 || t == JsonType::Double;
}

// In this and the next getters, get(v) returns an error code that is true on failure; v has a
// value only once that test has passed.
std::optional<bool> JsonValue::GetBool() const {
  bool v;
  if (!present_ || Element(at_).get_bool().get(v)) return std::nullopt;
  return v;
}

// Integers beyond the signed range and numbers stored as doubles give nullopt; 3.0 is a double
// here, not 3.
std::optional<int64_t> JsonValue::GetInt64() const {
  int64_t v;
  if (!present_ || Element(at_).get_int64().get(v)) return std::nullopt;
  return v;
}

// Also accepts a value stored as signed if it is not negative: 7 gives 7, while -7 gives nullopt.
std::optional<uint64_t> JsonValue::GetUint64() const {
  uint64_t v;
  if (!present_ || Element(at_).get_uint64().get(v)) return std::nullopt;
  return v;
}

// Converts either integer kind as well; above 2^53 the result may be rounded.
std::optional<double> JsonValue::GetDouble() const {
  double v;
  if (!present_ || Element(at_).get_double().get(v)) return std::nullopt;
  return v;
}

std::optional<std::string_view> JsonValue::GetString() const {
  std::string_view v;
  if (!present_ || Element(at_).get_string().get(v)) return std::nullopt;
  return v;
}




// Reads the count stored in the container's own word, without a walk. It has 24 bits and stops at
// 16777215, so treat it as a lower bound for huge containers. It sits above the 32-bit end index,
// which is why the header casts that word to uint32_t.
size_t JsonValue::Size() const {
  dom::array array;
  dom::object object;
  if (!present_) return 0;
  const auto element = Element(at_);
  if (!element.get_array().get(array)) return array.size();
  if (!element.get_object().get(object)) return object.size();
  return 0;
}

// Counts down while walking from the start: At(2) sees index as 2, 1, then 0, and returns the
// third element. A non-array gives an empty range and falls through to Missing. The cost grows
// with the index, so use EachItem to visit everything.
JsonValue JsonValue::At(size_t index) const {
  for (const JsonValue item : EachItem())
    if (index-- == 0) return item;
  return {};
}

std::vector<JsonValue> JsonValue::Items() const {
  std::vector<JsonValue> items;
  // EachItem would be empty for a non-array anyway, but Size also counts object members, so
  // without this test an object would reserve room for nothing.
  if (!IsArray()) return items;
  items.reserve(Size());
  for (const JsonValue item : EachItem()) items.push_back(item);
  return items;
}

std::vector<JsonMember> JsonValue::Members() const {
  std::vector<JsonMember> members;
  if (!IsObject()) return members;
  members.reserve(Size());
  for (const JsonMember member : EachMember()) members.push_back(member);
  return members;
}

std::string JsonValue::ToJson() const { return present_ ? simdjson::minify(Element(at_)) : std::string(); }

// The record starts with null pointers, which is harmless because root_ is Missing until the first
// successful parse.
JsonDocument::JsonDocument()
    : parser_(std::make_unique<dom::parser>()), tape_(std::make_unique<detail::JsonTape>()) {}
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

// The header can't see the library's padding, so it states its own number and this check compares
// them. If the padding were larger, a text parsed in place could be read past its capacity.
static_assert(JsonDocument::kReadRoom >= simdjson::SIMDJSON_PADDING);

// With inPlace, the caller vouches for kReadRoom readable bytes after the text. The library
// unescapes strings into its own buffer, so even then the text is needed only during the call.
bool JsonDocument::Parse(std::string_view text, bool inPlace) {
  root_ = {};
  error_.clear();
  dom::element root;
  // Unless it has room past its end, the parser copies the text into its own padded buffer; the
  // document lives in the parser.
  if (auto err = parser_->parse(text.data(), text.size(), !inPlace).get(root)) {
    error_ = simdjson::error_message(err);
    return false;
  }
  root_ = RootOfParser();
  return true;
}

// Must run after every successful parse and before any view is handed out. It overwrites the
// record without moving it, so older views now look into the new tape with their old index and
// must not be used.
JsonValue JsonDocument::RootOfParser() {
  // The parser may move its buffers on every parse.
  const dom::document& document = parser_->doc;
  *tape_ = {document.tape.get(), document.string_buf.get(), &document};
  return JsonValue(detail::JsonRef{tape_.get(), std::bit_cast<ElementRef>(document.root()).index});
}

// Returns npos when the callback stops the run as well as when the texts are used up; an empty
// Error doesn't tell these apart. A failure to start the stream gives 0, the same result as a bad
// first text.
size_t JsonDocument::ParseEach(std::string_view text, bool inPlace, EachFn each, void* context) {
  root_ = {};
  error_.clear();
  // One padded copy for the whole run of texts, unless it has room of its own; the batch holds
  // the largest text there can be.
  const char* bytes = text.data();
  // The stream reads from these bytes during the whole run. When they are the caller's own, the
  // callback must not change or free that string.
  if (!inPlace) {
    if (padded_.size() < text.size() + simdjson::SIMDJSON_PADDING) padded_.resize(text.size() + simdjson::SIMDJSON_PADDING);
    std::memcpy(padded_.data(), text.data(), text.size());
    // Clears what a longer text from an earlier call may have left after the new one.
    std::memset(padded_.data() + text.size(), 0, simdjson::SIMDJSON_PADDING);
    bytes = padded_.data();
  }
  // No single text can be longer than the whole input, so a batch of at least that length never
  // proves too small for one; short inputs get 1 MiB.
  constexpr size_t kMinBatch = size_t{1} << 20;
  dom::document_stream stream;
  if (auto err = parser_->parse_many(bytes, text.size(), std::max(kMinBatch, text.size())).get(stream)) {
    error_ = simdjson::error_message(err);
    return 0;
  }
  for (auto it = stream.begin(); it != stream.end(); ++it) {
    const size_t offset = it.current_index();
    dom::element root;
    if (auto err = (*it).get(root)) {
      error_ = simdjson::error_message(err);
      return offset;
    }
    // The tape record is refreshed for each text, since the stream parses them one after another
    // into the same parser. The root passed here goes stale as soon as the loop advances.
    if (!each(context, RootOfParser(), offset, it.source().size())) return std::string_view::npos;
  }
  return std::string_view::npos;
}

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
  // Assigning a fresh object discards everything the node held, including array elements.
  if (kind_ != Kind::Object) *this = Object();
  for (auto& member : members_) {
    if (member.first == key) {
      // The member keeps its position, so setting a, b, then a again still writes a first.
      member.second = std::move(value);
      return *this;
    }
  }
  members_.emplace_back(std::string(key), std::move(value));
  return *this;
}

JsonNode& JsonNode::Add(JsonNode value) {
  if (kind_ != Kind::Array) *this = Array();
  // Arrays share the member list with objects; the empty key only fills the pair and is never
  // written.
  members_.emplace_back(std::string(), std::move(value));
  return *this;
}

// Appends to the caller's string and keeps references only, so it must stay within one WriteJson
// call. Nested nodes recurse, and stack use follows the depth of the tree.
class JsonWriterImpl {
 public:
  JsonWriterImpl(const JsonWriteOptions& options, std::string& out) : options_(options), out_(out) {}

  void Write(const JsonNode& n) {
    using Kind = JsonNode::Kind;
    switch (n.kind_) {
      // Bypasses Scalar, so null stays unquoted even when scalarsAsStrings is set.
      case Kind::Null: out_ += "null"; return;
      case Kind::Bool: Scalar(n.int_ ? "true" : "false"); return;
      case Kind::Int: Number(n.int_); return;
      case Kind::Uint: Number(n.uint_); return;
      case Kind::Float: Floating(static_cast<float>(n.double_)); return;
      case Kind::Double: Floating(n.double_); return;
      case Kind::String: String(n.text_); return;
      case Kind::Array:
      case Kind::Object: Container(n, n.kind_ == Kind::Object); return;
    }
  }

 private:
  // Only arrays have configurable brackets. With "[ ", " ]" and the separator ", ", the elements 1
  // and 2 give [ 1, 2 ]. The option texts are inserted as they are, so the output is valid JSON
  // only if they add nothing but whitespace to the usual marks.
  void Container(const JsonNode& n, bool object) {
    if (object)
      out_ += '{';
    else
      out_ += options_.arrayOpen;
    for (size_t i = 0; i < n.members_.size(); ++i) {
      if (i) out_ += options_.separator;
      if (object) {
        String(n.members_[i].first);
        out_ += ':';
      }
      Write(n.members_[i].second);
    }
    if (object)
      out_ += '}';
    else
      out_ += options_.arrayClose;
  }

  void Scalar(std::string_view text) {
    if (options_.scalarsAsStrings) out_ += '"';
    out_ += text;
    if (options_.scalarsAsStrings) out_ += '"';
  }

  template <class T>
  void Number(T v) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    Scalar(std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
  }

  void Floating(float v) {
    if (!std::isfinite(v)) return void(out_ += "null");
    char buf[48];
    // Seven significant digits don't always restore the float: 16777216 is written as
    // 1.677722e+07.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
    Scalar(std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
  }

  void Floating(double v) {
    // JSON has no infinity or NaN, so null takes their place.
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
          // The cast keeps UTF-8 bytes, which are negative where char is signed, from being taken
          // for control characters.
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

  const JsonWriteOptions& options_;
  std::string& out_;
};

std::string WriteJson(const JsonNode& node, const JsonWriteOptions& options) {
  std::string out;
  JsonWriterImpl(options, out).Write(node);
  return out;
}

}  // namespace platform
