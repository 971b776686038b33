#pragma once
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

// The texts of the current language, by key. Screens show what Get returns; a missing key comes
// back as the key itself so that untranslated texts stay visible.
class Language {
 public:
  // One argument of a composite format: a text, a whole number or a floating-point number.
  using Arg = std::variant<std::string_view, int64_t, float, double>;

  // The stored text unchanged (braces are not interpreted), or the key when it is missing.
  static std::string Get(std::string_view key);

  // The stored text as a composite format filled with the arguments, or the key unformatted.
  template <class... A>
    requires(sizeof...(A) >= 1 && sizeof...(A) <= 4)
  static std::string Get(std::string_view key, const A&... args) {
    return GetFormatted(key, {ToArg(args)...});
  }

  // Fills a composite format: "{0}", "{1,5}", "{0:00}", "{0:0.##}", "{0:D3}", "{0:F1}"; "{{" and
  // "}}" are single braces. Numbers never depend on the process locale ("." for decimals). A
  // placeholder naming an argument that was not given, or a broken one, stays as written; so
  // does one whose alignment is wider than 1000.
  static std::string Format(std::string_view pattern, std::initializer_list<Arg> args);
  template <class... A>
  static std::string Format(std::string_view pattern, const A&... args) {
    return Format(pattern, {ToArg(args)...});
  }

  static bool Exists(std::string_view key);
  // The keys Get was asked for and had no text for, since the process (or the last Reset)
  // began: what the screen gallery looks for among the drawn texts.
  static const std::set<std::string, std::less<>>& MissedKeys();
  // A key already present gets the new text.
  static void Add(std::string key, std::string text);
  static void Clear();
  // The text of "Lang.Version".
  static std::string GetLanguage();
  // Replaces the table by the English texts the start scene needs before any texts file is on
  // the device.
  static void LoadBuiltInTexts();
  // Back to the state of a fresh process (the shared test fixture calls it).
  static void Reset();

 private:
  static std::string GetFormatted(std::string_view key, std::initializer_list<Arg> args);

  template <class T>
  static Arg ToArg(const T& value) {
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
      return value;
    } else if constexpr (std::integral<T> && !std::is_same_v<T, bool>) {
      return static_cast<int64_t>(value);
    } else {
      static_assert(std::is_convertible_v<const T&, std::string_view>, "text, integer or float arguments only");
      return std::string_view(value);
    }
  }
};
