#include "platform/json_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/json.h"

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
