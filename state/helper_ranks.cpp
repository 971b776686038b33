/*
 * Maps duel points, competition places, guild data and shop offers to ranks, names, colors and
 * limits. The answers come from small fixed tables, switches and integer arithmetic, and most
 * input outside the known range falls back to a default. Names are built as keys and resolved
 * through Language, so they follow the loaded translation. The duel point methods share one table,
 * in which a rank is its row index plus one.
 */
#include "state/base.h"
#include "state/helper.h"
#include "state/language.h"

namespace {

struct DuelRank {
  int32_t lowest, highest;
};
// Ranks 1 to 12.
constexpr DuelRank kDuelRanks[] = {{0, 49},      {50, 99},     {100, 199},   {200, 349},
                                   {350, 549},   {550, 799},   {800, 1099},  {1100, 1399},
                                   {1400, 1899}, {1900, 2499}, {2500, 3499}, {3500, 9999}};
constexpr int32_t kDuelRankCount = static_cast<int32_t>(std::size(kDuelRanks));

bool IsDuelRank(int32_t rank) { return rank >= 1 && rank <= kDuelRankCount; }

struct TaskKind {
  int32_t kind;
  std::string_view key;
};
// The kind is an item's base id divided by 100, so ids 1100 to 1199 are all kind 11.
constexpr TaskKind kTaskKinds[] = {
    {11, "CompetitionTaskType:Melee1H"},        {12, "CompetitionTaskType:Melee2H"},
    {13, "CompetitionTaskType:Magic"},          {14, "CompetitionTaskType:Ranged"},
    {15, "CompetitionTaskType:LightBody"},      {16, "CompetitionTaskType:LightHead"},
    {17, "CompetitionTaskType:LightLegs"},      {18, "CompetitionTaskType:LightFeet"},
    {19, "CompetitionTaskType:LightShoulders"}, {20, "CompetitionTaskType:LightHands"},
    {21, "CompetitionTaskType:HeavyBody"},      {22, "CompetitionTaskType:HeavyHead"},
    {23, "CompetitionTaskType:HeavyLegs"},      {24, "CompetitionTaskType:HeavyFeet"},
    {25, "CompetitionTaskType:HeavyShoulders"}, {26, "CompetitionTaskType:HeavyHands"},
    {27, "CompetitionTaskType:Shield"},         {31, "CompetitionTaskType:NecklaceDamage"},
    {32, "CompetitionTaskType:NecklaceArmor"},  {33, "CompetitionTaskType:NecklaceLife"},
    {41, "CompetitionTaskType:RingDamage"},     {42, "CompetitionTaskType:RingArmor"},
    {43, "CompetitionTaskType:RingLife"},
};

// GetGuildRankColor singles out the same three ranks, so a new named rank has to be added in both
// places.
bool IsNamedGuildRank(int32_t rank) { return rank == 5 || rank == 8 || rank == 9; }

}  // namespace

int32_t Helper::GetDuelRank(int32_t points) {
  int32_t rank = 1;
  for (int32_t r = 1; r <= kDuelRankCount; ++r) {
    // The rows ascend, so the last lower bound reached wins: 120 points pass rows 1 to 3 and give
    // rank 3. The upper bounds play no part, so points above 9999 stay at rank 12, and negative
    // points keep the initial 1.
    if (kDuelRanks[r - 1].lowest <= points) rank = r;
  }
  return rank;
}

int32_t Helper::GetDuelRankPointsMin(int32_t rank) { return IsDuelRank(rank) ? kDuelRanks[rank - 1].lowest : 0; }

// The fallback is the upper end of rank 1, matching the 0 from GetDuelRankPointsMin.
int32_t Helper::GetDuelRankPointsMax(int32_t rank) { return IsDuelRank(rank) ? kDuelRanks[rank - 1].highest : 49; }

Image Helper::GetDuelRankIcon(int32_t rank) { return assets::Resource(Language::Format("duel/rank{0}", rank)); }

int32_t Helper::GetCompetitionRank(int32_t rank, int32_t count) {
  static constexpr int32_t kTopFive[] = {1, 2, 2, 3, 3};
  // Settled before the count is looked at, so the first five places rank the same in a field of
  // any size.
  if (rank >= 1 && rank <= 5) return kTopFive[rank - 1];
  // Both limits round down. With 87 entrants they are 8 and 21: places 6 to 8 give 4, places 9 to
  // 21 give 5, later ones 6.
  if (rank <= count / 10) return 4;
  if (rank > count / 4) return 6;
  return 5;
}

std::string Helper::GetCompetitionTaskName(int32_t baseId) {
  std::string name;
  for (const auto& entry : kTaskKinds) {
    // A base id of no listed kind leaves the name empty, and the result then starts with the blank
    // before the quality.
    if (entry.kind == baseId / 100) name = Language::Get(entry.key);
  }
  auto base = Base::m_Item.Find(baseId);
  std::string quality = Language::Get(Language::Format("CompetitionTaskQuality:{0}", base ? base->m_Quality : 0));
  return Language::Format("{0} ({1})", name, quality);
}

std::string Helper::GetGuildRankName(int32_t rank) {
  return Language::Get(Language::Format("GuildRank:{0}", IsNamedGuildRank(rank) ? rank : 1));
}

Color32 Helper::GetGuildRankColor(int32_t rank) {
  switch (rank) {
    case 5:
      return {50, 100, 0, 255};
    case 8:
      return {180, 80, 0, 255};
    case 9:
      return {180, 0, 0, 255};
    default:
      return {90, 90, 90, 255};
  }
}

std::string Helper::GetGuildMode(int32_t mode) {
  return Language::Get(Language::Format("GuildMode:{0}", mode == 1 || mode == 2 ? mode : 0));
}

int32_t Helper::GetGuildMemberMax(int32_t level) {
  if (level < 5) return 10;
  if (level >= 40) return 50;
  // Grows by 5 at every fifth level: level 17 gives 10 + 3 * 5 = 25.
  return 10 + level / 5 * 5;
}

int32_t Helper::GetShopOfferLevel(int32_t id) {
  switch (id) {
    case 1:
    case 2:
      return 1;
    case 3:
      return 10;
    case 4:
      return 20;
    case 5:
      return 30;
    case 6:
      return 40;
    default:
      return 50;
  }
}
