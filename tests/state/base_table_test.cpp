/*
 * Checks BaseTable with number and text keys by filling it through Set and comparing lookups, size
 * and enumeration with the keys used.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "state/base_table.h"

namespace {

// Returns the keys as iteration gives them, so one vector comparison checks both content and
// order.
std::vector<int32_t> Keys(const BaseTable<int32_t, std::string>& table) {
  std::vector<int32_t> keys;
  for (const auto& [key, record] : table) keys.push_back(key);
  return keys;
}

// Small keys, negative ones, far-away ones, and small ones arriving after the far ones: every
// key is found, replaced in its place, and enumerated in the order first added.
TEST(BaseTableTest, AnyMixOfKeysIsFoundAndKeepsItsOrder) {
  BaseTable<int32_t, std::string> table;
  const std::vector<int32_t> keys = {1 << 30, 5, -3, 0, 2, 1 << 20, 4000, 3, 70000, 1};
  for (int32_t key : keys) table.Set(key, std::make_shared<std::string>(std::to_string(key)));
  // Both keys are already present, so the size stays 10 and neither moves to the end.
  table.Set(5, std::make_shared<std::string>("five"));
  table.Set(1 << 30, std::make_shared<std::string>("far"));
  EXPECT_EQ(Keys(table), keys);
  for (int32_t key : keys) {
    ASSERT_TRUE(table.Contains(key)) << key;
    // The shift binds tighter than the comparison, so this tests key against 1073741824.
    EXPECT_EQ(*table.Find(key), key == 5 ? "five" : key == 1 << 30 ? "far" : std::to_string(key));
    EXPECT_TRUE(table.Contains(static_cast<int64_t>(key))) << key;
  }
  // These lie close to stored keys, such as 4 between 3 and 5, or 69999 just below 70000.
  for (int32_t absent : {4, 6, -1, 69999, 1 << 29}) EXPECT_FALSE(table.Contains(absent)) << absent;
  EXPECT_EQ(table.Size(), keys.size());

  table.Clear();
  EXPECT_FALSE(table.Contains(5));
  table.Set(5, std::make_shared<std::string>("again"));
  EXPECT_EQ(*table.Find(5), "again");
  // The order from before Clear must be gone too, not just the records.
  EXPECT_EQ(Keys(table), std::vector<int32_t>{5});
}

TEST(BaseTableTest, TextKeysAreFoundByAView) {
  BaseTable<std::string, int> table;
  table.Set("user_eyes_03", std::make_shared<int>(3));
  table.Set("user_hair_01", std::make_shared<int>(1));
  EXPECT_EQ(*table.Find(std::string_view("user_eyes_03")), 3);
  EXPECT_TRUE(table.Contains("user_hair_01"));
  EXPECT_FALSE(table.Contains("user_hair_02"));
}

}  // namespace
