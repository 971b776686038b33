/*
 * Draws the player's level, progress and three amounts from the values in Data. Start writes them
 * once; after that the bar listens for merged answers and calls Refresh when one carries the user
 * record. Refresh redraws the level at once but leaves the amounts to an EffectTop on each text.
 */
#include "shell/top_menu.h"

#include <cmath>

#include "net/answer_merged.h"
#include "platform/engine/registry.h"
#include "platform/ui/widgets.h"
#include "shell/effects.h"
#include "shell/ui.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(TopMenu);

namespace {
struct Amount {
  const char* text;
  const int32_t* value;
};
// Holds pointers, so each draw reads the current value. Entry i belongs to m_Amounts[i]; a new
// amount needs a place in both.
const Amount kAmounts[] = {{"Gold/Text", &Data::m_Gold}, {"Cash/Text", &Data::m_Cash}, {"Coin/Text", &Data::m_GuildCoins}};
}  // namespace

void TopMenu::DeclareParts(platform::Parts& parts) {
  static_assert(std::size(kAmounts) == std::tuple_size_v<decltype(m_Amounts)>);
  parts.Bind(m_Filler, "Rank/Filler");
  parts.Bind(m_Percent, "Rank/Text");
  parts.Bind(m_Level, "Rank/Icon/Level");
  for (size_t i = 0; i < m_Amounts.size(); ++i) parts.Bind(m_Amounts[i], kAmounts[i].text);
}

void TopMenu::Awake() {
  Instance = this;
  BindParts("prefab/TopMenu");
  // Level, experience and the three amounts all come with the user record.
  AnswerMerged::Merged.AddListener(this, [this](const AnswerMerged& answer) {
    if (answer.Has("User")) Refresh();
  });
}

void TopMenu::OnDestroy() {
  // A bar that ends after a newer one has woken must not clear the newer one's Instance.
  if (Instance == platform::Ref<TopMenu>(this)) Instance = {};
}

void TopMenu::Start() {
  DrawLevel();
  for (size_t i = 0; i < m_Amounts.size(); ++i) ui::SetText(m_Amounts[i], Helper::NumberFormatter(*kAmounts[i].value));
}

void TopMenu::Refresh() {
  DrawLevel();
  for (size_t i = 0; i < m_Amounts.size(); ++i)
    if (platform::Text* text = m_Amounts[i].Get()) text->Object()->AddComponent<EffectTop>()->m_ValueEnd = *kAmounts[i].value;
}

void TopMenu::DrawLevel() {
  // A level table row that asks for no experience shows an empty bar rather than a division by 0.
  int32_t need = Helper::GetUserExp(Data::m_Level);
  // Rounded down, so 100% does not show early: 199 of 200 gives 99.5, which shows as 99% and fills
  // 0.99 of the bar.
  int percent = need > 0 ? static_cast<int>(std::floor(static_cast<double>(Data::m_Exp) / need * 100)) : 0;
  if (platform::Image* filler = m_Filler.Get()) filler->SetFillAmount(percent * 0.01f);
  ui::SetText(m_Percent, Language::Format("{0}%", percent));
  ui::SetText(m_Level, std::to_string(Data::m_Level));
}
