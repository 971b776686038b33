/*
 * Works out what the player owns, what an item is worth, how long selling and crafting take and
 * which slot an item fits. Ids 1 to 5 are currencies held in their own Data fields, and
 * GetItemAmount hides that difference, so the key and recipe checks go through it. Values and
 * durations start from a Base row or a recipe and are scaled by item quality or by the craftsman's
 * reputation or speed.
 */
#include <cmath>

#include "state/base.h"
#include "state/clamped_int.h"
#include "state/client_log.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

namespace {

// These ids must stay consecutive from 1, because GetItemIcon uses the id minus 1 as an index and
// the range checks rely on it.
constexpr int32_t kGold = 1, kCash = 2, kGuildCoins = 3, kHealing = 4, kGuildBuffPoints = 5;

// Null when the player has no such craftsman; the callers then count reputation or speed as 0.
std::shared_ptr<DataCraftsman> FindCraftsman(int32_t baseId) {
  for (const auto& [id, craftsman] : Data::m_Craftsman) {
    if (craftsman->m_BaseId == baseId) return craftsman;
  }
  return nullptr;
}

// The quality factor of owned items, in single precision like the server's previews.
float QualityFactor(int32_t quality) { return 0.8f + static_cast<float>(quality) * 0.0001f; }

// An item missing from Base has type 0, which matches no slot and no two-handed type.
int32_t ItemType(const DataItem& item) {
  auto base = Base::m_Item.Find(item.m_BaseId);
  return base ? base->m_Type : 0;
}

}  // namespace

Image Helper::GetItemIcon(int32_t baseId) {
  static constexpr std::string_view kCurrencyIcons[] = {"gold", "cash", "gcoin", "healing", "buffexp"};
  if (baseId >= kGold && baseId <= kGuildBuffPoints) return BaseItem::GetIconByName(kCurrencyIcons[baseId - 1]);
  if (auto base = Base::m_Item.Find(baseId)) return base->GetIcon();
  return assets::Resource(assets::kQuestion);
}

Image Helper::GetItemBackground(int32_t baseId) {
  if (baseId >= kGold && baseId <= kHealing) return GetQualityBackground(0);
  if (baseId == kGuildBuffPoints) return assets::Resource("gbg");
  if (auto base = Base::m_Item.Find(baseId)) return GetQualityBackground(base->m_Quality);
  ClientLog::LogWarning("BaseItem[" + std::to_string(baseId) + "] does not exist!");
  return GetQualityBackground(0);
}

int32_t Helper::GetItemAmount(int32_t baseId) {
  switch (baseId) {
    case kGold:
      return Data::m_Gold;
    case kCash:
      return Data::m_Cash;
    case kGuildCoins:
      return Data::m_GuildCoins;
    case kHealing:
      return Data::m_Hp;
    case kGuildBuffPoints:
      // A player without a guild has no guild record, so the pointer is checked first.
      return Data::m_Guild ? Data::m_Guild->m_BuffPoints : 0;
  }
  for (const auto& [id, item] : Data::m_Item) {
    if (item->m_BaseId == baseId) return item->m_Amount;
  }
  return 0;
}

std::string Helper::GetItemAmountFormatted(int32_t baseId) {
  int32_t amount = GetItemAmount(baseId);
  if (amount < 10000) return std::to_string(amount);
  return Language::Format("{0}k", amount / 1000);
}

bool Helper::IsKeysMax(int32_t max) {
  for (int32_t key = 21; key <= 24; ++key) {
    if (GetItemAmount(key) >= max) return true;
  }
  return false;
}

// The 1000 lifts a masterpiece above plain items: one of quality 1 rates 1001, a plain one of
// quality 900 rates 900.
int32_t Helper::GetItemRating(const DataItem& item) { return item.m_Quality + (item.m_Masterpiece != 0 ? 1000 : 0); }

int32_t Helper::GetItemValue(const DataItem& item) {
  auto base = Base::m_Item.Find(item.m_BaseId);
  if (!base) return 0;
  // A cash value takes precedence over the gold value.
  int32_t value = base->m_ValueCash > 0 ? base->m_ValueCash : base->m_ValueGold;
  // Quality 0 means the plain value, not the factor 0.8 that the formula would give.
  if (item.m_Quality == 0) return value;
  float factor = QualityFactor(item.m_Quality);
  if (item.m_Masterpiece != 0) factor *= 1.2f;
  // Rounded down: quality 1000 gives 0.9, a masterpiece 1.08, so a value of 505 becomes 545.
  return ClampedInt(std::floor(factor * static_cast<float>(value)));
}

int32_t Helper::GetQualityValue(int32_t value, int32_t quality) {
  if (quality == 0) return value;
  return ClampedInt(std::floor(QualityFactor(quality) * static_cast<float>(value)));
}

// The pieces meet at their borders (0.8 at level 20, 0.7 at 40, 0.6 at 80), so the factor falls
// without jumps and ever more slowly. From level 480 on it stays at 0.2.
double Helper::GetArtisanReputationMultiply(int32_t level) {
  double factor;
  if (level <= 20) {
    factor = 1.0 - 0.01 * level;
  } else if (level <= 40) {
    factor = 0.8 - 0.005 * (level - 20);
  } else if (level <= 80) {
    factor = 0.7 - 0.0025 * (level - 40);
  } else {
    factor = 0.6 - 0.001 * (level - 80);
  }
  return std::max(factor, 0.2);
}

int32_t Helper::GetSellDuration(const DataItem& item) {
  auto base = Base::m_Item.Find(item.m_BaseId);
  if (!base) return 0;
  auto recipe = Base::m_Recipe.Find(item.m_BaseId);
  // Without a recipe there is no craftsman whose reputation could shorten the sale.
  if (!recipe) return base->m_Selling;
  auto craftsman = FindCraftsman(recipe->m_Craftsman);
  float factor = static_cast<float>(GetArtisanReputationMultiply(craftsman ? craftsman->m_Reputation : 0));
  // Rounded up: reputation 30 gives the factor 0.75, so a base time of 101 becomes 76.
  return ClampedInt(std::ceil(factor * static_cast<float>(base->m_Selling)));
}

int32_t Helper::GetRecipeDuration(const BaseRecipe& recipe) {
  auto craftsman = FindCraftsman(recipe.m_Craftsman);
  float speed = static_cast<float>(craftsman ? craftsman->m_Speed : 0);
  // Each point of speed takes off 0.2 percent. Speed 50 gives 0.9, so a duration of 101 becomes
  // 90.9 and is rounded up to 91.
  return ClampedInt(std::ceil((1.0f + speed * -0.002f) * static_cast<float>(recipe.m_Duration)));
}

bool Helper::IsRecipeCraftable(int32_t baseId) {
  auto recipe = Base::m_Recipe.Find(baseId);
  if (!recipe) return false;
  // Item ids and amounts are parallel lists: the same index must describe the same ingredient in
  // both.
  for (size_t slot = 0; slot < recipe->m_RequiredItemId.size(); ++slot) {
    // An unused slot holds zero in both lists.
    if (recipe->m_RequiredItemId[slot] == 0 && recipe->m_RequiredItemAmount[slot] == 0) continue;
    if (GetItemAmount(recipe->m_RequiredItemId[slot]) < recipe->m_RequiredItemAmount[slot]) return false;
  }
  return true;
}

int32_t Helper::GetItemSlot(const DataItem& item) {
  struct TypeSlot {
    int32_t type, slot;
  };
  // Types from 121 and from 131 on are parallel series: 121 and 131 both go to slot 2, 126 and 136
  // both to slot 9.
  static constexpr TypeSlot kSlots[] = {{121, 2}, {122, 4}, {123, 3}, {124, 7}, {125, 8}, {126, 9},
                                        {131, 2}, {132, 4}, {133, 3}, {134, 7}, {135, 8}, {136, 9},
                                        {141, 1}, {151, 5}, {152, 6}};
  int32_t type = ItemType(item);
  for (const auto& entry : kSlots) {
    if (entry.type == type) return entry.slot;
  }
  return 0;
}

bool Helper::IsItem2HSlot(const DataItem& item) {
  int32_t type = ItemType(item);
  return type == 112 || type == 113 || type == 114;
}
