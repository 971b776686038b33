/*
 * Fills a strip with a badge for each running buff that matters to its screen, then lets the
 * badges count themselves down. BuffList::Start goes once through two sources, the arrays of
 * personal buffs and the map of guild buffs, filters them by the strip's kind and hands the hits
 * to AddBadge. From there a BuffElement is on its own: it keeps its end time, redraws its filler
 * and destroys its object when the time is up. The list holds no reference to its badges.
 */
#include "heroes/buff_list.h"

#include <chrono>
#include <vector>

#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "shell/ui.h"
#include "state/data.h"
#include "state/helper.h"

VARNHOLD_COMPONENT(BuffList);
VARNHOLD_COMPONENT(BuffElement);

namespace {

// The order given here is the order in which the badges are added. An unknown kind yields nothing,
// and IsVisible refuses it too, so such a strip stays empty.
std::vector<int32_t> PersonalBuffs(int32_t listType) {
  switch (listType) {
    case BuffList::BUFF_LIST_MISSION:
      return {BuffType::STABLEMASTER_MOUNT, BuffType::POTION_HERO_DAMAGE, BuffType::POTION_HERO_ARMOR, BuffType::POTION_HERO_EXP};
    case BuffList::BUFF_LIST_ARTISAN:
      return {BuffType::POTION_ARTISAN_PRECISION, BuffType::POTION_ARTISAN_SPEED, BuffType::POTION_ARTISAN_EXP};
    case BuffList::BUFF_LIST_RAID:
    case BuffList::BUFF_LIST_DUEL:
    case BuffList::BUFF_LIST_ADVENTURE:
      return {BuffType::POTION_HERO_DAMAGE, BuffType::POTION_HERO_ARMOR, BuffType::POTION_HERO_EXP};
    default:
      return {};
  }
}

double SecondsLeft(platform::WallTime end) {
  return std::chrono::duration<double>(end - platform::clock::Now()).count();
}

}  // namespace

// "type" names the component itself in a template, so the kind goes by "listType".
void BuffList::Configure(const platform::Properties& p) { m_Type = static_cast<int32_t>(p.Number("listType", m_Type)); }

// Filters the guild buffs only. The ranges include both ends and rely on the guild ids being
// consecutive: missions take 101 to 106, while raid, duel and adventure take 101 to 104.
bool BuffList::IsVisible(int32_t baseId) const {
  switch (m_Type) {
    case BUFF_LIST_MISSION:
      return baseId >= BuffType::GUILD_HERO_DAMAGE && baseId <= BuffType::GUILD_MERC_DURATION;
    case BUFF_LIST_ARTISAN:
      return baseId == BuffType::GUILD_ARTISAN_EXP;
    case BUFF_LIST_RAID:
    case BUFF_LIST_DUEL:
    case BUFF_LIST_ADVENTURE:
      return baseId >= BuffType::GUILD_HERO_DAMAGE && baseId <= BuffType::GUILD_HERO_EXP;
    default:
      return false;
  }
}

void BuffList::Start() {
  const auto now = platform::clock::Now();
  for (int32_t kind : PersonalBuffs(m_Type)) {
    // Kinds count from 1 and the arrays from 0, so kind 5 is read at index 4.
    const auto index = static_cast<size_t>(kind - 1);
    if (Data::m_BuffTimestamp[index] > now)
      AddBadge(kind, Data::m_BuffTimestamp[index], static_cast<float>(Data::m_BuffValue[index]));
  }
  for (const auto& [id, buff] : Data::m_Buff) {
    if (!buff || buff->m_TimestampEnd < now || !IsVisible(buff->m_BaseId)) continue;
    AddBadge(buff->m_BaseId, buff->m_TimestampEnd, Helper::GetBuffValue(buff->m_BaseId, buff->m_Level));
  }
}

void BuffList::AddBadge(int32_t buffType, platform::WallTime timestamp, float value) {
  platform::GameObject* copy = platform::Instantiate("prefab/BuffElement", Object());
  if (BuffElement* badge = copy ? copy->GetComponent<BuffElement>() : nullptr) badge->Initialize(buffType, timestamp, value);
}

void BuffElement::Awake() { m_Filler = Object()->Find<platform::Image>("Filler"); }

void BuffElement::Initialize(int32_t buffType, platform::WallTime timestamp, float value) {
  m_Timestamp = timestamp;
  m_BuffType = buffType;
  m_Duration = static_cast<float>(Helper::GetBuffDuration(buffType));
  if (auto* frame = GetComponent<platform::Image>()) frame->color = ui::ToPlatform(Helper::GetBuffBorderColor(buffType));
  ui::SetImage(Object()->Find<platform::Image>("Icon"), Helper::GetBuffIcon(buffType));
  ui::SetText(Object(), "Value", Helper::GetBuffInfoShort(buffType, value));
  // Drawn at once, so the badge does not show the template's filler until its first Update.
  DrawFiller(SecondsLeft(m_Timestamp));
}

// The filler shows the part used up: with 900 of 3600 seconds left, 2700 / 3600 fills it to 0.75.
void BuffElement::DrawFiller(double secondsLeft) {
  platform::Image* filler = m_Filler.Get();
  if (!filler) return;
  if (m_BuffType == BuffType::STABLEMASTER_MOUNT) filler->SetFillAmount(0);
  else filler->SetFillAmount((m_Duration - static_cast<float>(secondsLeft)) / m_Duration);
}

void BuffElement::Update() {
  const double left = SecondsLeft(m_Timestamp);
  if (left > 0) DrawFiller(left);
  else platform::Destroy(Object());
}
