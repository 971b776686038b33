/*
 * Checks JSON in both directions. Trees of JsonNode, built with chained Set and Add calls, are
 * turned into text by WriteJson and compared with exact strings, so member order, escapes and
 * number format all count. For reading, JsonDocument parses a text and Root() gives the JsonValue
 * from which members and items are reached. A look-up that finds nothing yields a missing value or
 * an empty list, so look-ups can be chained without a check at each step.
 */
#include "platform/json/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using platform::JsonDocument;
using platform::JsonNode;
using platform::JsonType;
using platform::JsonValue;
using platform::WriteJson;

TEST(JsonWriter, NestedObjectWithEscapesKeepsKeyOrder) {
  JsonNode inner = JsonNode::Object();
  inner.Set("z", 1).Set("a", -2.5).Set("ok", true).Set("none", nullptr).Set("k\"\n", "v");
  JsonNode list = JsonNode::Array();
  list.Add("x").Add(uint64_t{18446744073709551615u}).Add(JsonNode::Object());
  JsonNode root = JsonNode::Object();
  // The blank after \x1f ends the hex escape; an e right behind it would be read as a further hex
  // digit.
  root.Set("text", std::string("say \"hi\"\\\n\r\t\b\f\x01\x1f end \xc3\xa4\xe2\x82\xac/"))
      .Set("inner", std::move(inner))
      .Set("list", std::move(list))
      .Set("f", 0.75f);

  EXPECT_EQ(WriteJson(root),
            R"({"text":"say \"hi\"\\\n\r\t\b\f\u0001\u001f end )"
            "\xc3\xa4\xe2\x82\xac/"
            R"(","inner":{"z":1,"a":-2.5,"ok":true,"none":null,"k\"\n":"v"},"list":["x",18446744073709551615,{}],"f":0.75})");

  // What we write, we read back the same.
  JsonDocument doc;
  ASSERT_TRUE(doc.Parse(WriteJson(root)));
  EXPECT_EQ(*doc.Root()["text"].GetString(), "say \"hi\"\\\n\r\t\b\f\x01\x1f end \xc3\xa4\xe2\x82\xac/");
}

TEST(JsonWriter, SettingAKeyAgainKeepsItsPlace) {
  JsonNode o = JsonNode::Object();
  o.Set("a", 1).Set("b", 2).Set("a", 3);
  EXPECT_EQ(WriteJson(o), R"({"a":3,"b":2})");
}

TEST(JsonWriter, ScalarsAsStringsWithSocketSeparator) {
  JsonNode msg = JsonNode::Object();
  msg.Set("msg", 10).Set("sid", "abc").Set("on", false).Set("vol", 0.5f).Set("one", 1.0f).Set("n", nullptr);
  JsonNode ids = JsonNode::Array();
  ids.Add(7).Add(8);
  msg.Set("ids", std::move(ids));
  // Null stays bare even when scalars are quoted, and the separator goes between members and items
  // but not after a colon.
  EXPECT_EQ(WriteJson(msg, {.scalarsAsStrings = true, .separator = ", "}),
            R"({"msg":"10", "sid":"abc", "on":"false", "vol":"0.5", "one":"1", "n":null, "ids":["7", "8"]})");
}

TEST(JsonWriter, FloatsAndNonFiniteNumbers) {
  JsonNode a = JsonNode::Array();
  a.Add(1.0f / 3.0f).Add(0.1).Add(1e300).Add(std::nan("")).Add(-std::numeric_limits<double>::infinity());
  // The float third is written with seven digits, not with those of the double it would widen to.
  // JSON has no NaN or infinity, so both become null.
  EXPECT_EQ(WriteJson(a), "[0.3333333,0.1,1e+300,null,null]");
}

TEST(JsonReader, TypesMembersAndArrays) {
  JsonDocument doc;
  ASSERT_TRUE(doc.Parse(R"({"b":true,"i":-5,"u":18446744073709551615,"d":1.5,"s":"t\u00e4","n":null,
                             "a":[1,"2",[3]],"o":{"y":1,"x":2},"b":false})"));
  JsonValue r = doc.Root();
  EXPECT_EQ(r.Type(), JsonType::Object);
  EXPECT_EQ(*r["b"].GetBool(), true);  // first of a repeated key
  EXPECT_EQ(*r["i"].GetInt64(), -5);
  EXPECT_EQ(r["u"].Type(), JsonType::Uint64);
  // 2^64 - 1 exceeds the int64 range, so the getter gives nothing instead of a wrapped -1.
  EXPECT_FALSE(r["u"].GetInt64());
  EXPECT_EQ(*r["u"].GetUint64(), 18446744073709551615u);
  EXPECT_FALSE(r["d"].GetInt64());
  EXPECT_DOUBLE_EQ(*r["d"].GetDouble(), 1.5);
  EXPECT_EQ(*r["s"].GetString(), "t\xc3\xa4");
  EXPECT_TRUE(r["n"].IsNull());
  EXPECT_FALSE(r["s"].GetInt64());
  EXPECT_TRUE(r["absent"].IsMissing());
  EXPECT_TRUE(r["a"]["x"].IsMissing());
  EXPECT_TRUE(r["s"].At(0).IsMissing());

  auto items = r["a"].Items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(*items[1].GetString(), "2");
  EXPECT_EQ(items[2].At(0).GetInt64(), 3);
  EXPECT_TRUE(r["a"].At(3).IsMissing());

  auto members = r["o"].Members();
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].key, "y");
  EXPECT_EQ(members[1].key, "x");
  EXPECT_EQ(r["o"].ToJson(), R"({"y":1,"x":2})");
  EXPECT_TRUE(r["i"].Items().empty());
  EXPECT_TRUE(r["a"].Members().empty());
  // Both members named b count, though a look-up reaches just the first.
  EXPECT_EQ(r.Size(), 9u);
}

TEST(JsonReader, BrokenInputIsReportedNotThrown) {
  const char* cases[] = {"", "   ", "{", R"({"a":1)", R"({"a":"unterminated)", "{\"a\":1}{\"b\":2}",
                         "[1,2,]", "{'a':1}", "nul", "\xff\xfe", R"({"a":1}})", "\"\\u12\""};
  for (const char* text : cases) {
    JsonDocument doc;
    EXPECT_FALSE(doc.Parse(text)) << text;
    EXPECT_FALSE(doc.Error().empty()) << text;
    EXPECT_TRUE(doc.Root().IsMissing()) << text;
    EXPECT_TRUE(doc.Root()["a"].IsMissing());
    EXPECT_TRUE(doc.Root().Items().empty());
  }
}

TEST(JsonReader, DocumentOwnsItsTextAndCanBeReused) {
  JsonDocument doc;
  {
    std::string text = R"({"name":"Anna"})";
    ASSERT_TRUE(doc.Parse(text));
    // Overwrites the characters at the same length, so a document still reading the caller's
    // buffer would see x's.
    text.assign(text.size(), 'x');
  }
  JsonDocument moved = std::move(doc);
  EXPECT_EQ(*moved.Root()["name"].GetString(), "Anna");
  // A failed parse also drops the earlier content; the next good one clears the error.
  EXPECT_FALSE(moved.Parse("[1"));
  EXPECT_TRUE(moved.Root().IsMissing());
  EXPECT_TRUE(moved.Parse("[1]"));
  EXPECT_TRUE(moved.Error().empty());
}

}  // namespace
