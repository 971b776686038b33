#include "shell/top_menu.h"

#include <cmath>

#include "platform/registry.h"
#include "platform/widgets.h"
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
const Amount kAmounts[] = {{"Gold/Text", &Data::m_Gold}, {"Cash/Text", &Data::m_Cash}, {"Coin/Text", &Data::m_GuildCoins}};
}  // namespace

void TopMenu::Awake() { Instance = this; }

void TopMenu::OnDestroy() {
  if (Instance == platform::Ref<TopMenu>(this)) Instance = {};
}

void TopMenu::Start() {
  DrawLevel();
  for (const Amount& a : kAmounts) ui::SetText(Object(), a.text, Helper::NumberFormatter(*a.value));
}

void TopMenu::Refresh() {
  DrawLevel();
  for (const Amount& a : kAmounts) {
    platform::GameObject* text = Find(a.text);
    if (!text) continue;
    text->AddComponent<EffectTop>()->m_ValueEnd = *a.value;
  }
}

void TopMenu::DrawLevel() {
  // A level table row that asks for no experience shows an empty bar rather than a division by 0.
  int32_t need = Helper::GetUserExp(Data::m_Level);
  int percent = need > 0 ? static_cast<int>(std::floor(static_cast<double>(Data::m_Exp) / need * 100)) : 0;
  if (auto* filler = Find<platform::Image>("Rank/Filler")) filler->SetFillAmount(percent * 0.01f);
  ui::SetText(Object(), "Rank/Text", Language::Format("{0}%", percent));
  ui::SetText(Object(), "Rank/Icon/Level", std::to_string(Data::m_Level));
}
