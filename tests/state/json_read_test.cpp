/*
 * Fixes how JsonRead turns loosely typed JSON into C++ values, where numbers may arrive as texts
 * and texts as numbers. The first two tests convert single values, with unreadable ones giving 0
 * instead of an error. The last one covers Get, which returns whether the key is present and
 * writes to its target only then. Times are read as seconds relative to the virtual clock, which
 * stands still during the test, so they can be compared exactly.
 */
#include "state/json_read.h"

#include <gtest/gtest.h>

#include "state_fixture.h"

namespace {

using platform::JsonDocument;

// Parses `{"v": <json>}` and hands back the value; the document stays alive in the fixture.
class JsonReadTest : public StateTest {
 protected:
  // EXPECT_TRUE is used because the ASSERT macros need a function that returns void. Growing docs_
  // can relocate the earlier documents, so use each value before asking for the next.
  platform::JsonValue Value(const std::string& json) {
    docs_.emplace_back();
    EXPECT_TRUE(docs_.back().Parse("{\"v\":" + json + "}")) << json;
    return docs_.back().Root()["v"];
  }
  std::vector<JsonDocument> docs_;
};

// One row shows where the two widths part: 2147483648 reads as 0 in 32 bits, neither clamped nor
// wrapped, and in full in 64 bits.
struct IntCase {
  const char* json;
  int64_t int32;  // JsonRead::Int
  int64_t int64;  // JsonRead::Int64
};

TEST_F(JsonReadTest, IntegersFromNumbersAndTexts) {
  // In a text the sign may lead or trail but not both, and a fraction is accepted only when it is
  // zero: "1.00" is 1, "1.5" is 0. An exponent works in a JSON number but not in a text.
  const IntCase cases[] = {
      {"7", 7, 7},
      {"-7", -7, -7},
      {"\"42\"", 42, 42},
      {"\" 42 \"", 42, 42},
      {"\"+5\"", 5, 5},
      {"\"5-\"", -5, -5},
      {"\"-1\"", -1, -1},
      {"\"1,000\"", 1000, 1000},
      {"\"1,234,567\"", 1234567, 1234567},
      {"\"1.00\"", 1, 1},
      {"1.0", 1, 1},
      {"1e3", 1000, 1000},
      {"\"1.5\"", 0, 0},
      {"1.5", 0, 0},
      {"\"-0.5\"", 0, 0},
      {"\"abc\"", 0, 0},
      {"\"\"", 0, 0},
      {"\"12abc\"", 0, 0},
      {"\"1 2\"", 0, 0},
      {"\",5\"", 0, 0},
      {"\"--5\"", 0, 0},
      {"\"+5-\"", 0, 0},
      {"\"1,5\"", 15, 15},  // en-US: the comma only groups digits
      {"\"1e3\"", 0, 0},
      {"null", 0, 0},
      {"true", 0, 0},
      {"[1]", 0, 0},
      {"{\"a\":1}", 0, 0},
      {"2147483647", 2147483647, 2147483647},
      {"-2147483648", -2147483648LL, -2147483648LL},
      {"2147483648", 0, 2147483648LL},
      {"\"-2147483649\"", 0, -2147483649LL},
      {"9223372036854775807", 0, 9223372036854775807LL},
      {"\"-9223372036854775808\"", 0, std::numeric_limits<int64_t>::min()},
      {"\"9223372036854775808\"", 0, 0},
      {"18446744073709551615", 0, 0},
      {"1e30", 0, 0},
  };
  for (const auto& c : cases) {
    auto v = Value(c.json);
    EXPECT_EQ(JsonRead::Int(v), c.int32) << c.json;
    EXPECT_EQ(JsonRead::Int64(v), c.int64) << c.json;
  }
}

TEST_F(JsonReadTest, FloatsTextsAndFlags) {
  struct Case {
    const char* json;
    double number;
    const char* text;
    bool flag;
  };
  // Text keeps the source spelling, blanks and "1.0" included, while the number ignores outer
  // blanks. Flag goes by the numeric value 1, so a JSON true reads as false.
  const Case cases[] = {
      {"1", 1, "1", true},
      {"\"1\"", 1, "1", true},
      {"\"1.0\"", 1, "1.0", true},
      {"1.0", 1, "1.0", true},
      {"true", 0, "true", false},
      {"2", 2, "2", false},
      {"\"0.75\"", 0.75, "0.75", false},
      {"\" -1,250.5 \"", -1250.5, " -1,250.5 ", false},
      {"\".5\"", 0.5, ".5", false},
      {"\"3.\"", 3, "3.", false},
      {"\"2.5-\"", -2.5, "2.5-", false},
      {"-0.25", -0.25, "-0.25", false},
      {"\"1,5\"", 15, "1,5", false},
      {"\"abc\"", 0, "abc", false},
      {"\".\"", 0, ".", false},
      {"\"NaN\"", 0, "NaN", false},
      {"\"inf\"", 0, "inf", false},
      {"null", 0, "null", false},
      {"[1,2]", 0, "[1,2]", false},
  };
  for (const auto& c : cases) {
    auto v = Value(c.json);
    EXPECT_DOUBLE_EQ(JsonRead::Double(v), c.number) << c.json;
    EXPECT_FLOAT_EQ(JsonRead::Float(v), static_cast<float>(c.number)) << c.json;
    EXPECT_EQ(JsonRead::Text(v), c.text) << c.json;
    EXPECT_EQ(JsonRead::Flag(v), c.flag) << c.json;
  }
}

TEST_F(JsonReadTest, PresentOnlyReadsLeaveAbsentTargetsAlone) {
  JsonDocument doc;
  ASSERT_TRUE(doc.Parse(R"({"i":"12","id":-1,"d":"0.5","f":2,"s":17,"n":null,"flag":"1","ts":-30})"));
  auto o = doc.Root();

  // The targets start away from what a failed read would give, such as 99 instead of 0 and true
  // instead of false, so that a stray write to an absent key's target shows.
  int32_t i = 99, missingInt = 99;
  int64_t id = 99;
  double d = 9;
  float f = 9;
  std::string s = "old", n = "old", missingText = "old";
  bool flag = false, missingFlag = true;
  platform::WallTime ts{}, missingTs = platform::WallTime::min();

  EXPECT_TRUE(JsonRead::Get(o, "i", i));
  EXPECT_TRUE(JsonRead::Get(o, "id", id));
  EXPECT_TRUE(JsonRead::Get(o, "d", d));
  EXPECT_TRUE(JsonRead::Get(o, "f", f));
  EXPECT_TRUE(JsonRead::Get(o, "s", s));
  // A null counts as present, so it replaces the old text with the word "null".
  EXPECT_TRUE(JsonRead::Get(o, "n", n));
  EXPECT_TRUE(JsonRead::Get(o, "flag", flag));
  EXPECT_TRUE(JsonRead::Get(o, "ts", ts));
  EXPECT_FALSE(JsonRead::Get(o, "nope", missingInt));
  EXPECT_FALSE(JsonRead::Get(o, "nope", missingText));
  EXPECT_FALSE(JsonRead::Get(o, "nope", missingFlag));
  EXPECT_FALSE(JsonRead::Get(o, "nope", missingTs));
  // Reading from something that is no object finds nothing.
  EXPECT_FALSE(JsonRead::Get(o["i"], "i", missingInt));

  EXPECT_EQ(i, 12);
  EXPECT_EQ(id, -1);
  EXPECT_DOUBLE_EQ(d, 0.5);
  EXPECT_FLOAT_EQ(f, 2);
  EXPECT_EQ(s, "17");
  EXPECT_EQ(n, "null");
  EXPECT_TRUE(flag);
  EXPECT_EQ(ts, kStart - std::chrono::seconds(30));
  EXPECT_EQ(missingInt, 99);
  EXPECT_EQ(missingText, "old");
  EXPECT_TRUE(missingFlag);
  EXPECT_EQ(missingTs, platform::WallTime::min());

  // A present null or a text without a number still overwrites: with 0.
  JsonDocument other;
  ASSERT_TRUE(other.Parse(R"({"i":null,"ts":"soon"})"));
  EXPECT_TRUE(JsonRead::Get(other.Root(), "i", i));
  EXPECT_EQ(i, 0);
  // "soon" reads as 0 seconds, which makes the time the current one and not the epoch.
  EXPECT_TRUE(JsonRead::Get(other.Root(), "ts", ts));
  EXPECT_EQ(ts, kStart);
}

}  // namespace
