/*
 * Converts JSON values to integers, doubles, texts and times where the inline readers in the
 * header leave off. SplitNumber takes a text apart into sign, whole digits and fraction; integers
 * are then built in 64 bits with overflow checks and narrowed last. A failed read travels as an
 * empty optional and becomes 0 only at the end. The Get overloads sit on top and write their
 * target only when the key is present.
 */
#include "state/json_read.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

using platform::JsonType;
using platform::JsonValue;

namespace {

// A number written in the en-US form, taken apart (views into the text).
struct NumberText {
  bool negative = false;
  std::string_view whole;     // integer digits and their separators, may be empty (".5")
  size_t wholeDigits = 0;     // digits in `whole`
  std::string_view fraction;  // digits after the point
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::optional<NumberText> SplitNumber(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  NumberText n;
  // Just one sign is taken, in front or behind. In "-5-" the second one is left over and fails the
  // length check at the end.
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    n.negative = s.front() == '-';
    s.remove_prefix(1);
  } else if (!s.empty() && (s.back() == '+' || s.back() == '-')) {
    n.negative = s.back() == '-';
    s.remove_suffix(1);
  }
  size_t i = 0;
  // Separators are not held to groups of three: "1,50" reads as 150.
  for (; i < s.size(); ++i) {
    if (IsDigit(s[i])) {
      ++n.wholeDigits;
    } else if (s[i] != ',' || n.wholeDigits == 0) {
      break;  // a separator needs a digit before it
    }
  }
  n.whole = s.substr(0, i);
  if (i < s.size() && s[i] == '.') {
    size_t start = ++i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    n.fraction = s.substr(start, i - start);
  }
  // Leftover characters or a lack of any digit make the text no number: "5." passes with an empty
  // fraction, "." does not.
  if (i != s.size() || (n.wholeDigits == 0 && n.fraction.empty())) return std::nullopt;
  return n;
}

// The whole number in a text, or nothing when it has a non-zero fraction or exceeds 64 bits.
std::optional<int64_t> WholeFromText(std::string_view text) {
  // Most texts are plain digits, some with a leading minus ("1500", "-20"): read them at once.
  if (!text.empty() && text.size() <= 18) {
    const bool minus = text[0] == '-';
    int64_t plain = 0;
    size_t i = minus ? 1 : 0;
    const size_t first = i;
    for (; i < text.size() && IsDigit(text[i]); ++i) plain = plain * 10 + (text[i] - '0');
    // The second test keeps a lone minus from passing as the number 0.
    if (i == text.size() && i > first) return minus ? -plain : plain;
  }
  auto n = SplitNumber(text);
  if (!n || n->fraction.find_first_not_of('0') != std::string_view::npos) return std::nullopt;
  if (n->wholeDigits == 0) return 0;  // ".0"
  // Unsigned, so that 2^63, the magnitude of the smallest int64_t, can be held until the sign is
  // considered.
  uint64_t magnitude = 0;
  for (char c : n->whole) {
    if (c == ',') continue;
    if (__builtin_mul_overflow(magnitude, uint64_t{10}, &magnitude) ||
        __builtin_add_overflow(magnitude, static_cast<uint64_t>(c - '0'), &magnitude))
      return std::nullopt;
  }
  constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  if (n->negative) {
    if (magnitude > kMax + 1) return std::nullopt;
    return static_cast<int64_t>(0 - magnitude);  // wraps exactly onto the minimum for kMax + 1
  }
  if (magnitude > kMax) return std::nullopt;
  return static_cast<int64_t>(magnitude);
}

// 2^63 is exactly representable; the range is [-2^63, 2^63).
std::optional<int64_t> WholeOfDouble(double d) {
  // NaN fails the first comparison, since it differs even from itself, and the infinities fail the
  // range tests. The cast below is defined only for values within the range.
  if (std::trunc(d) != d || d < -9223372036854775808.0 || d >= 9223372036854775808.0) return std::nullopt;
  return static_cast<int64_t>(d);
}

// "whole.fraction0" with the separators left out ("0" for no whole digits), read as a double.
double DoubleFromText(const NumberText& n) {
  char small[128];
  std::string large;
  // Whole digits or a single 0, the point, the fraction and the closing 0: "1,234.5" needs 4 + 1 +
  // 1 + 1 = 7.
  const size_t size = (n.wholeDigits == 0 ? 1 : n.wholeDigits) + 1 + n.fraction.size() + 1;
  char* out = small;
  if (size > sizeof small) {
    large.resize(size);
    out = large.data();
  }
  char* at = out;
  if (n.wholeDigits == 0) *at++ = '0';
  for (char c : n.whole)
    if (c != ',') *at++ = c;
  *at++ = '.';
  for (char c : n.fraction) *at++ = c;
  *at++ = '0';
  double d = 0;
  // from_chars ignores the process locale, so the point is the decimal sign everywhere.
  auto res = std::from_chars(out, at, d);
  // A number too large for a double gives 0, not infinity.
  if (res.ec != std::errc() || !std::isfinite(d)) return 0;
  return n.negative ? -d : d;
}

}  // namespace

namespace {
int32_t Narrow(std::optional<int64_t> n) {
  // Values outside 32 bits are not clamped: 3000000000 gives 0.
  if (!n || *n < std::numeric_limits<int32_t>::min() || *n > std::numeric_limits<int32_t>::max()) return 0;
  return static_cast<int32_t>(*n);
}
}  // namespace

int32_t JsonRead::IntOfOther(const JsonValue& v) {
  const platform::JsonScalar s = v.Scalar();
  if (s.type == JsonType::String) return IntOfText(s.text);
  return s.type == JsonType::Double ? IntOfDouble(s.number) : 0;
}

int64_t JsonRead::Int64OfOther(const JsonValue& v) {
  const platform::JsonScalar s = v.Scalar();
  if (s.type == JsonType::String) return Int64OfText(s.text);
  return s.type == JsonType::Double ? Int64OfDouble(s.number) : 0;
}

int32_t JsonRead::IntFromText(std::string_view text) { return Narrow(WholeFromText(text)); }
int32_t JsonRead::IntOfDouble(double d) { return Narrow(WholeOfDouble(d)); }
int64_t JsonRead::Int64OfDouble(double d) { return WholeOfDouble(d).value_or(0); }
int64_t JsonRead::Int64FromText(std::string_view text) { return WholeFromText(text).value_or(0); }

double JsonRead::DoubleFromText(std::string_view text) {
  auto n = SplitNumber(text);
  // The leading :: reaches the function above in the unnamed namespace; without it the name would
  // find this member, which takes a text.
  return n ? ::DoubleFromText(*n) : 0;
}

std::string JsonRead::Text(const JsonValue& v) {
  const platform::JsonScalar s = v.Scalar();
  switch (s.type) {
    case JsonType::String: return std::string(s.text);
    case JsonType::Null: return "null";
    // An absent value gives an empty text, unlike a JSON null.
    case JsonType::Missing: return {};
    default: return v.ToJson();  // numbers, booleans, arrays and objects as compact JSON
  }
}


// The clock is read at each call, so the same value read later gives a later time. A value holding
// no number means now.
platform::WallTime JsonRead::Time(const JsonValue& v) { return platform::clock::Now() + std::chrono::seconds(Int(v)); }

namespace {
template <class T, class Read>
bool ReadMember(const JsonValue& object, std::string_view key, T& target, Read read) {
  JsonValue v = object[key];
  // Has to come before the read, which would overwrite the target with 0 or an empty text for an
  // absent key.
  if (v.IsMissing()) return false;
  target = read(v);
  return true;
}
}  // namespace

// The target's type selects the overload and with it the rule: the text "1" becomes 1 in an
// int32_t, stays "1" in a std::string and is true in a bool.
bool JsonRead::Get(const JsonValue& o, std::string_view key, int32_t& t) { return ReadMember(o, key, t, Int); }
bool JsonRead::Get(const JsonValue& o, std::string_view key, int64_t& t) { return ReadMember(o, key, t, Int64); }
bool JsonRead::Get(const JsonValue& o, std::string_view key, double& t) { return ReadMember(o, key, t, Double); }
bool JsonRead::Get(const JsonValue& o, std::string_view key, float& t) { return ReadMember(o, key, t, Float); }
bool JsonRead::Get(const JsonValue& o, std::string_view key, std::string& t) { return ReadMember(o, key, t, Text); }
bool JsonRead::Get(const JsonValue& o, std::string_view key, bool& t) { return ReadMember(o, key, t, Flag); }
bool JsonRead::Get(const JsonValue& o, std::string_view key, platform::WallTime& t) { return ReadMember(o, key, t, Time); }
