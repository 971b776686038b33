/*
 * Keeps the table of translated texts and fills in their placeholders. A lookup that finds nothing
 * returns the key itself and records it for MissedKeys, so even reading a text can change shared
 * state. Format walks a pattern once, ReadPlaceholder takes each opening brace apart, and
 * FormatArg writes the argument, with numbers going through Decimal so that rounding works on
 * decimal digits. The table and the missed keys are function-local statics; Clear empties the
 * first, Reset both.
 */
#include "state/language.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <set>
#include <unordered_map>

namespace {

// With std::equal_to<> this lets the table be searched by a string_view without building a
// std::string. It relies on a string and a view of the same characters having equal hashes.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using Table = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

Table& Translation() {
  static Table table;
  return table;
}

std::set<std::string, std::less<>>& Missed() {
  static std::set<std::string, std::less<>> keys;
  return keys;
}

std::string Missing(std::string_view key) {
  // The search comes first because emplace could build a string even for a key already in the set.
  if (Missed().find(key) == Missed().end()) Missed().emplace(key);
  return std::string(key);
}

struct BuiltInText {
  const char* key;
  const char* text;
};
constexpr BuiltInText kBuiltInTexts[] = {
    {"Welcome.Message", "Loading game data..."},
    {"Welcome.Info",
     "A stable Internet connection is required, to load more data.\nThe game starts as soon as all data has been "
     "loaded!"},
    {"MessagePanel.Continue", "Continue"},
    {"Error.Headline", "Error Message"},
    {"Welcome.Login", "Login"},
    {"LoadingAssetsPanel.Headline", "Required Data"},
    {"All.Continue", "Continue"},
    {"LoadingAssetsPanel.Info.Text",
     "<b>Varnhold</b> requires additional data. {1} MB will be downloaded as soon as <b>{0}</b> is pressed."},
};

// A number as its sign and its decimal digits ("1234.5"), without exponent. Floats keep the
// shortest digits that read back as the same float, so 0.1f is "0.1", not 0.100000001.
struct Decimal {
  bool negative = false;
  std::string intDigits;   // at least one digit
  std::string fracDigits;  // may be empty
};

template <class F>
Decimal ToDecimal(F value) {
  Decimal d;
  if (!std::isfinite(value)) {
    // The sign is part of the word here. FormatArg recognises these words by their first character
    // not being a digit and skips the number formats.
    d.intDigits = std::isnan(value) ? "NaN" : (value < 0 ? "-Infinity" : "Infinity");
    return d;
  }
  // signbit is also set for -0.0; Join leaves the sign out for a zero.
  d.negative = std::signbit(value);
  // In fixed notation the largest double has 309 digits before the point and the smallest about
  // 324 after it, so 400 is enough.
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
  std::string_view s(buf, ec == std::errc() ? end - buf : 0);
  size_t dot = s.find('.');
  d.intDigits = std::string(s.substr(0, dot));
  if (dot != std::string_view::npos) d.fracDigits = std::string(s.substr(dot + 1));
  if (d.intDigits.empty()) d.intDigits.assign(1, '0');
  return d;
}

Decimal ToDecimal(int64_t value) {
  Decimal d;
  d.negative = value < 0;
  uint64_t magnitude = d.negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  d.intDigits = std::to_string(magnitude);
  return d;
}

bool IsZero(const Decimal& d) {
  return d.intDigits.find_first_not_of('0') == std::string::npos &&
         d.fracDigits.find_first_not_of('0') == std::string::npos;
}

// Rounds to `places` decimals, a half away from zero (as the texts' formats expect of "0.0").
void RoundTo(Decimal& d, size_t places) {
  if (d.fracDigits.size() <= places) return;
  // The first dropped digit decides alone. As the digits are the shortest ones, 2.675 at two
  // places gives 2.68, although the stored double lies slightly below 2.675.
  bool up = d.fracDigits[places] >= '5';
  d.fracDigits.resize(places);
  if (!up) return;
  // Joined so that a carry can cross the point: 9.96 at one place makes "99", which becomes "100"
  // and splits into 10 and 0.
  std::string digits = d.intDigits + d.fracDigits;
  size_t i = digits.size();
  while (i > 0) {
    --i;
    if (digits[i] != '9') {
      ++digits[i];
      break;
    }
    digits[i] = '0';
    if (i == 0) digits.insert(digits.begin(), '1');
  }
  // Counting from the end stays right when the carry has put a 1 in front.
  d.intDigits = digits.substr(0, digits.size() - places);
  d.fracDigits = digits.substr(digits.size() - places);
}

// Strips leading zeros, then pads back to minInt digits: 7 with minInt 2 gives 07. With
// dropZeroInt a zero integer part may vanish, so 0.5 under "#.##" is ".5".
std::string Join(Decimal d, size_t minInt, bool dropZeroInt) {
  d.intDigits.erase(0, std::min(d.intDigits.find_first_not_of('0'), d.intDigits.size()));
  if (d.intDigits.empty() && !dropZeroInt) d.intDigits.assign(1, '0');
  if (d.intDigits.size() < minInt) d.intDigits.insert(0, minInt - d.intDigits.size(), '0');
  // Callers round beforehand, so -0.04 at one place prints as 0.0 without a minus.
  std::string out = (d.negative && !IsZero(d)) ? "-" : "";
  out += d.intDigits;
  if (!d.fracDigits.empty()) out += "." + d.fracDigits;
  return out;
}

// "0", "00", "#.##", "0.0": zeros are digits always written, hashes digits written when they
// carry value; text before and after the placeholders is kept.
std::string FormatCustom(Decimal d, std::string_view format) {
  size_t first = format.find_first_of("0#.");
  size_t last = format.find_last_of("0#.");
  // Without a placeholder the format itself is the result and the number is not written.
  if (first == std::string_view::npos) return std::string(format);
  std::string_view body = format.substr(first, last - first + 1);
  size_t dot = body.find('.');
  std::string_view intPart = body.substr(0, dot);
  std::string_view fracPart = dot == std::string_view::npos ? std::string_view() : body.substr(dot + 1);
  // The leftmost zero sets how many integer digits are always written.
  size_t zero = intPart.find('0');
  // "00" gives 2, "#0" gives 1 and "##" gives 0.
  size_t minInt = zero == std::string_view::npos ? 0 : intPart.size() - zero;
  size_t maxFrac = 0, minFrac = 0;
  for (size_t i = 0; i < fracPart.size(); ++i) {
    if (fracPart[i] == '0' || fracPart[i] == '#') ++maxFrac;
    // A zero also makes the hashes before it mandatory: ".#0" always writes two decimals.
    if (fracPart[i] == '0') minFrac = maxFrac;
  }
  // Rounding to the most places has to precede the trimming, since it can create new zeros: 1.999
  // under "0.##" becomes 2.00 and then 2.
  RoundTo(d, maxFrac);
  while (d.fracDigits.size() > minFrac && d.fracDigits.back() == '0') d.fracDigits.pop_back();
  if (d.fracDigits.size() < minFrac) d.fracDigits.append(minFrac - d.fracDigits.size(), '0');
  return std::string(format.substr(0, first)) + Join(d, minInt, true) + std::string(format.substr(last + 1));
}

std::string FormatNumber(Decimal d, std::string_view format, bool integral) {
  if (format.empty()) return Join(d, 1, false);
  // Clearing this bit turns a lower-case letter into upper case, so "d2" and "D2" are the same.
  char kind = static_cast<char>(format[0] & ~0x20);
  std::string_view rest = format.substr(1);
  size_t precision = 0;
  // An empty rest passes as well: from_chars stops where it started and precision stays 0.
  bool standard = (kind == 'D' || kind == 'F') && rest.size() <= 2 &&
                  std::from_chars(rest.data(), rest.data() + rest.size(), precision).ptr == rest.data() + rest.size();
  // The precision is a minimum digit count: 7 with "D3" gives 007.
  if (standard && kind == 'D' && integral) return Join(d, std::max<size_t>(precision, 1), false);
  if (standard && kind == 'F') {
    if (rest.empty()) precision = 2;
    RoundTo(d, precision);
    // RoundTo only shortens, so missing zeros are added here: 3.5 with "F2" gives 3.50.
    d.fracDigits.resize(precision, '0');
    return Join(d, 1, false);
  }
  return FormatCustom(std::move(d), format);
}

std::string FormatArg(const Language::Arg& arg, std::string_view format) {
  if (const auto* text = std::get_if<std::string_view>(&arg)) return std::string(*text);
  if (const auto* whole = std::get_if<int64_t>(&arg)) return FormatNumber(ToDecimal(*whole), format, true);
  Decimal d = std::holds_alternative<float>(arg) ? ToDecimal(std::get<float>(arg)) : ToDecimal(std::get<double>(arg));
  if (!std::isdigit(static_cast<unsigned char>(d.intDigits[0]))) return d.intDigits;  // NaN, infinities
  return FormatNumber(std::move(d), format, false);
}

constexpr int kMaxAlignment = 1000;

// Reads "{index[,alignment][:format]}" starting at the opening brace; false when it is not one.
bool ReadPlaceholder(std::string_view s, size_t open, size_t& close, size_t& index, int& align,
                     std::string_view& format) {
  // The first closing brace ends the placeholder, so a format cannot contain one.
  close = s.find('}', open);
  if (close == std::string_view::npos) return false;
  std::string_view inner = s.substr(open + 1, close - open - 1);
  size_t colon = inner.find(':');
  format = colon == std::string_view::npos ? std::string_view() : inner.substr(colon + 1);
  std::string_view head = inner.substr(0, colon);
  size_t comma = head.find(',');
  std::string_view number = head.substr(0, comma);
  // A number too large for its type is a broken placeholder too, not argument 0.
  auto whole = [](std::string_view text, auto& value) {
    const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && ptr == text.data() + text.size();
  };
  // "{}", "{x}" and "{-1}" fail here, and Format copies them as plain text. The alignment below is
  // as strict: a blank after the comma fails too.
  if (!whole(number, index)) return false;
  align = 0;
  if (comma != std::string_view::npos) {
    if (!whole(head.substr(comma + 1), align)) return false;
    // Downloaded texts set the width; no line of the game is this wide, and a huge one would
    // exhaust the memory.
    if (align > kMaxAlignment || align < -kMaxAlignment) return false;
  }
  return true;
}

}  // namespace

std::string Language::Format(std::string_view pattern, std::initializer_list<Arg> args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    // Tested before placeholders, so "{{0}}" gives the literal {0} and not the argument.
    if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    size_t close = 0, index = 0;
    int align = 0;
    std::string_view format;
    // An index past the arguments is treated like a broken placeholder: its text stays visible in
    // the result.
    if (c != '{' || !ReadPlaceholder(pattern, i, close, index, align, format) || index >= args.size()) {
      out += c;
      continue;
    }
    std::string text = FormatArg(args.begin()[index], format);
    size_t width = static_cast<size_t>(align < 0 ? -static_cast<int64_t>(align) : align);
    // A positive alignment pads in front, a negative one behind: 42 under "{0,5}" gets three
    // leading blanks. The width counts bytes, so a two-byte UTF-8 letter counts twice, and longer
    // text is not cut.
    if (text.size() < width) text.insert(align > 0 ? 0 : text.size(), width - text.size(), ' ');
    out += text;
    // The loop's own increment then steps past the closing brace.
    i = close;
  }
  return out;
}

std::string Language::Get(std::string_view key) {
  auto it = Translation().find(key);
  return it == Translation().end() ? Missing(key) : it->second;
}

// For a missing key the arguments are dropped and the bare key comes back.
std::string Language::GetFormatted(std::string_view key, std::initializer_list<Arg> args) {
  auto it = Translation().find(key);
  return it == Translation().end() ? Missing(key) : Format(it->second, args);
}

bool Language::Exists(std::string_view key) { return Translation().find(key) != Translation().end(); }

// A later text for the same key replaces the earlier one.
void Language::Add(std::string key, std::string text) { Translation().insert_or_assign(std::move(key), std::move(text)); }

void Language::Clear() { Translation().clear(); }

// The language is an entry of the table like any other; without it the result is "Lang.Version"
// and the key counts as missed.
std::string Language::GetLanguage() { return Get("Lang.Version"); }

// Replaces the whole table, so any other key counts as missed until more texts are added.
void Language::LoadBuiltInTexts() {
  Clear();
  for (const auto& entry : kBuiltInTexts) Add(entry.key, entry.text);
}

// Refers to the live set, which grows with later misses and is emptied by Reset.
const std::set<std::string, std::less<>>& Language::MissedKeys() { return Missed(); }

void Language::Reset() {
  Clear();
  Missed().clear();
}
