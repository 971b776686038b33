#include "platform/json/json_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json/json.h"

namespace {

using platform::JsonKeyIndex;

std::vector<std::pair<size_t, std::string>> Known(std::string_view json, const JsonKeyIndex& index) {
  platform::JsonDocument document;
  EXPECT_TRUE(document.Parse(json));
  std::vector<std::pair<size_t, std::string>> seen;
  platform::ForEachKnownMember(document.Root(), index, [&](size_t position, const platform::JsonValue& v) {
    seen.emplace_back(position, v.ToJson());
  });
  return seen;
}

// Keys alike but for their length or one byte, a key named twice in the index, a member sent
// twice (the first one counts, as a look-up by key finds it), unknown members and non-objects.
TEST(JsonKeyIndexTest, FindsEachKeyAndTheFirstMemberOfAName) {
  const JsonKeyIndex index({"attr_id1", "attr_id2", "life", "life_max", "id", "", "a_very_long_key_of_many_bytes",
                            "id"});
  EXPECT_EQ(index.Find("attr_id2"), 1);
  EXPECT_EQ(index.Find("life_max"), 3);
  EXPECT_EQ(index.Find("lif"), -1);
  EXPECT_EQ(index.Find(""), 5);
  EXPECT_EQ(index.Find("a_very_long_key_of_many_bytez"), -1);
  EXPECT_EQ(index.Find("id"), 4);
  EXPECT_EQ(index.Next(4), 7);

  using Seen = std::vector<std::pair<size_t, std::string>>;
  EXPECT_EQ(Known(R"({"life":1,"x":2,"attr_id2":"3","life":9,"id":7,"a_very_long_key_of_many_bytes":null})", index),
            (Seen{{2, "1"}, {1, "\"3\""}, {4, "7"}, {7, "7"}, {6, "null"}}));
  EXPECT_TRUE(Known("[1,2]", index).empty());
  EXPECT_TRUE(Known("{}", index).empty());
}

// Takes the integers of positions not divisible by 3 at once, as a record reader takes its integer fields.
struct TakingIntegers {
  std::vector<std::pair<size_t, std::string>>* seen;
  void operator()(size_t position, const platform::JsonValue& v) const { seen->emplace_back(position, v.ToJson()); }
  bool Integer(size_t position, int64_t value) const {
    if (position % 3 == 0) return false;
    seen->emplace_back(position, std::to_string(value));
    return true;
  }
};

// The objects of a list read with the order learned over them call what each object read alone
// calls, also for a reader that takes integers at once: the same order, keys that differ only in
// one byte (in the middle of a long one too, in a short one, around 12 bytes), in their length or
// their place, fewer and more members than before, a member sent twice, unknown members, more
// members than the order keeps, and values that are no objects.
TEST(JsonKeyIndexTest, AnOrderLearnedOverAListCallsWhatTheWalkOfEachObjectCalls) {
  const JsonKeyIndex index({"id", "attr_id1", "attr_id2", "life", "life_max", "", "a_very_long_key_of_many_bytes",
                            "a_very_long_key_of_many_bytes_too", "id", "skill_level1", "skill_level11", "mp"});
  std::string many = "{";
  for (int i = 0; i < 40; ++i) many += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  many += "\"life\":5,\"id\":6}";
  const std::string list = R"([
    {"id":1,"attr_id1":2,"life":3},
    {"id":1,"attr_id1":2,"life":3},
    {"id":1,"attr_id2":2,"life":3},
    {"id":1,"attr_id2":2,"lifx":3},
    {"id":1,"attr_id2":2},
    {"id":1,"attr_id2":2,"life":3,"life_max":4,"":"e"},
    {"id":1,"attr_id2":2,"life":3,"life_max":4,"":"e","id":9},
    {"id":1,"attr_id2":2,"life":3,"life_max":4,"":"e","life":8},
    {"id":1,"attr_id2":2,"life":3,"life_max":4,"life":8,"id":9},
    {"a_very_long_key_of_many_bytes":1,"a_very_long_kez_of_many_bytes":2,"a_very_long_key_of_many_bytes_too":3},
    {"a_very_long_key_of_many_bytes":1,"a_very_long_key_of_many_bytes":2,"a_very_long_key_of_many_bytes_too":3},
    {"a_very_long_key_of_many_bytes":1,"a_very_long_kez_of_many_bytes":2,"a_very_long_key_of_many_bytez_too":3},
    {"life_max":{"id":1},"life":[1,2],"id":"7","x":null},
    {"life_max":{"id":1},"life":[1,2],"id":"7","x":null},
    )" + many + "," + many + R"(,
    {},
    [1,2],
    {"id":3,"attr_id1":2,"life":3},
    5,
    {"id":3,"attr_id1":2,"life":3,"attr_id1":4},
    {"mp":-1,"skill_level1":2,"skill_level11":3,"id":4},
    {"mp":-1,"skill_level1":2,"skill_level11":3,"id":4},
    {"mq":-1,"skill_levex1":2,"skill_lexel11":3,"ie":4},
    {"m":-1,"skill_level12":2,"skill_level1":3,"i":4},
    {"mp":9223372036854775807,"skill_level1":-9223372036854775808,"skill_level11":1.5,"id":18446744073709551615}
  ])";
  platform::JsonDocument document;
  ASSERT_TRUE(document.Parse(list));
  platform::JsonKeyOrder order(index), taking(index);
  size_t objects = 0;
  for (const platform::JsonValue object : document.Root().EachItem()) {
    std::vector<std::pair<size_t, std::string>> walked, ordered, taken;
    platform::ForEachKnownMember(object, index, [&](size_t position, const platform::JsonValue& v) {
      walked.emplace_back(position, v.ToJson());
    });
    order.ForEach(object, [&](size_t position, const platform::JsonValue& v) {
      ordered.emplace_back(position, v.ToJson());
    });
    taking.ForEach(object, TakingIntegers{&taken});
    EXPECT_EQ(ordered, walked) << object.ToJson();
    EXPECT_EQ(taken, walked) << object.ToJson();
    ++objects;
  }
  EXPECT_EQ(objects, 26u);
}

// Texts back to back or with blanks between them, each with its offset; a broken one stops
// the walk at its offset.
TEST(JsonKeyIndexTest, ParseEachWalksTextsThatFollowOneAnother) {
  platform::JsonDocument document;
  std::vector<std::pair<size_t, std::string>> seen;
  auto each = [&](const platform::JsonValue& root, size_t offset) {
    seen.emplace_back(offset, root.ToJson());
    return true;
  };
  EXPECT_EQ(document.ParseEach(R"({"a":1}{"b":"}{"} {"c":[2]})", each), std::string_view::npos);
  EXPECT_EQ(seen, (std::vector<std::pair<size_t, std::string>>{{0, R"({"a":1})"}, {7, R"({"b":"}{"})"}, {18, R"({"c":[2]})"}}));

  seen.clear();
  const size_t failed = document.ParseEach(R"({"a":1}{"b":}{"c":2})", each);
  EXPECT_EQ(failed, 7u);
  EXPECT_FALSE(document.Error().empty());
  EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
