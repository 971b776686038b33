/*
 * Covers the static text table of Language and the placeholder formatting behind Get and Format.
 * Get looks up a key and fills in the arguments only if the key has a text and arguments were
 * passed; a missing key comes back untouched. Format takes its pattern directly, so its cases need
 * no table. The fixture resets the table before and after each test because it outlives them.
 */
#include "state/language.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

class LanguageTest : public ::testing::Test {
 protected:
  void SetUp() override { Language::Reset(); }
  void TearDown() override { Language::Reset(); }
};

TEST_F(LanguageTest, MissingKeyComesBackAsTheKeyWithOrWithoutArguments) {
  EXPECT_EQ(Language::Get("Welcome.Message"), "Welcome.Message");
  EXPECT_EQ(Language::Get("BaseItem:{0}", 7), "BaseItem:{0}");
  EXPECT_EQ(Language::Get("X", 1, 2, 3, 4), "X");
  EXPECT_FALSE(Language::Exists("X"));
}

TEST_F(LanguageTest, StoredTextKeepsItsBracesWithoutArgumentsAndIsFilledWithThem) {
  Language::Add("Sell", "Sell {0} for {{gold}}");
  // Without arguments the text is not parsed at all, so the doubled braces stay doubled; with one
  // they become single braces.
  EXPECT_EQ(Language::Get("Sell"), "Sell {0} for {{gold}}");
  EXPECT_EQ(Language::Get("Sell", "sword"), "Sell sword for {gold}");
  Language::Add("Sell", "second");
  EXPECT_EQ(Language::Get("Sell"), "second");
  EXPECT_TRUE(Language::Exists("Sell"));
  EXPECT_FALSE(Language::Exists("sell"));
  Language::Clear();
  EXPECT_EQ(Language::Get("Sell"), "Sell");
}

TEST_F(LanguageTest, TimeFormatPadsEachFieldToTwoDigits) {
  Language::Add("Time", "{0:00}:{1:00}:{2:00}");
  EXPECT_EQ(Language::Get("Time", 1, 5, 7), "01:05:07");
  // The zeros set a minimum width and cut nothing: 125 keeps its three digits.
  EXPECT_EQ(Language::Get("Time", 125, 0, 59), "125:00:59");
  Language::Add("Left", "{0}d {1:00}h {2:00}m {3:00}s");
  EXPECT_EQ(Language::Get("Left", 2, 3, 4, 5), "2d 03h 04m 05s");
}

struct FormatCase {
  const char* pattern;
  Language::Arg arg;
  const char* expected;
};

TEST_F(LanguageTest, FormatsArgumentsByTheirPlaceholder) {
  // Halves round away from zero (2.25 gives 2.3), and a result that rounds to zero loses its minus
  // sign. A placeholder that cannot be filled, through a bad index, a missing brace or too wide an
  // alignment, is left as written.
  const FormatCase cases[] = {
      {"{0}", int64_t{-42}, "-42"},
      {"{0:00}", int64_t{-5}, "-05"},
      {"{0:000}", int64_t{1234}, "1234"},
      {"{0:D3}", int64_t{7}, "007"},
      {"{0}", 12.5f, "12.5"},
      {"{0}", 0.1f, "0.1"},
      {"{0}", 3.0f, "3"},
      {"{0}", 1000000.0f, "1000000"},
      {"{0}", -0.0f, "0"},
      {"{0}", 0.735, "0.735"},
      {"{0:0.0}", 2.25f, "2.3"},
      {"{0:0.0}", 9.96f, "10.0"},
      {"{0:0.##}", 1.5f, "1.5"},
      {"{0:0.##}", -0.001f, "0"},
      {"{0:#.#}", 0.5f, ".5"},
      {"{0:F1}", 2.0f, "2.0"},
      {"{0:F}", 1.0 / 3, "0.33"},
      {"{0:0}%", 12.4f, "12%"},
      {"[{0,4}]", int64_t{7}, "[   7]"},
      {"[{0,-4}]", std::string_view("ab"), "[ab  ]"},
      {"{0:00}", std::string_view("text"), "text"},
      {"{1}", int64_t{1}, "{1}"},
      {"{0", int64_t{1}, "{0"},
      {"{x}", int64_t{1}, "{x}"},
      {"a}b", int64_t{1}, "a}b"},
      {"}}{{{0}}}", int64_t{1}, "}{1}"},
      // A downloaded text cannot make a line of gigabytes: too wide an alignment stays as written.
      {"{0,2147483647}", int64_t{7}, "{0,2147483647}"},
      {"{0,-2147483648}", std::string_view("x"), "{0,-2147483648}"},
      {"[{0,1001}]", int64_t{7}, "[{0,1001}]"},
      {"{0,99999999999}", int64_t{7}, "{0,99999999999}"},
      {"{99999999999999999999999}", int64_t{7}, "{99999999999999999999999}"},
  };
  for (const auto& c : cases) EXPECT_EQ(Language::Format(c.pattern, {c.arg}), c.expected) << c.pattern;
  // 1000 is the widest alignment accepted. The width includes the value, hence 999 blanks and one
  // digit.
  EXPECT_EQ(Language::Format("{0,1000}", {int64_t{7}}), std::string(999, ' ') + "7");
  EXPECT_EQ(Language::Format("{0,-1000}", {int64_t{7}}), "7" + std::string(999, ' '));
}

TEST_F(LanguageTest, NumbersIgnoreTheProcessLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // The returned pointer may become invalid with the next setlocale call, so the name is copied
  // before the locale changes.
  std::string saved = previous ? previous : "C";
  // German writes a decimal comma, so formatting through the C locale would give "12,5". If
  // neither name is installed the locale stays as it was and the check still holds.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "de_DE");
  Language::Add("Value", "{0} / {1:0.00}");
  EXPECT_EQ(Language::Get("Value", 12.5f, 1.25f), "12.5 / 1.25");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST_F(LanguageTest, BuiltInTextsReplaceTheTable) {
  Language::Add("Other", "gone");
  Language::LoadBuiltInTexts();
  EXPECT_FALSE(Language::Exists("Other"));
  EXPECT_EQ(Language::Get("Welcome.Message"), "Loading game data...");
  EXPECT_EQ(Language::Get("Error.Headline"), "Error Message");
  EXPECT_NE(Language::Get("Welcome.Info").find("data.\nThe game"), std::string::npos);
  EXPECT_EQ(Language::Get("LoadingAssetsPanel.Info.Text", "Continue", "12.0"),
            "<b>Varnhold</b> requires additional data. 12.0 MB will be downloaded as soon as <b>Continue</b> is "
            "pressed.");
  // The built-in texts have no entry for this key, so the key itself comes back until one is
  // added.
  EXPECT_EQ(Language::GetLanguage(), "Lang.Version");
  Language::Add("Lang.Version", "3");
  EXPECT_EQ(Language::GetLanguage(), "3");
}

}  // namespace
