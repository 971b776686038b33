/*
 * Fills a scrolling list with one entry per base hero of quality 1 or lower and turns a tap on a
 * buy button into a hire request. Start settles once whether a slot is free, and both the buttons
 * and the click handler go by that answer. The chosen id waits in m_HireHeroBaseId while the
 * approval dialog is open, and the request goes out from the dialog's approve event. A successful
 * answer refreshes the heroes scene and closes the panel, while a refused one leaves it open.
 */
#include "heroes/hero_market_panel.h"

#include "heroes/hero_panel.h"
#include "heroes/heroes_controller.h"
#include "net/request_factory.h"
#include "net/server.h"
#include "platform/engine/callback.h"
#include "shell/approval_panel.h"
#include "shell/message_panel.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(HeroMarketPanel);

void HeroMarketPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_List, "Panel/Scrollable/Rect/Content");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void HeroMarketPanel::Awake() {
  PreparePanel(this, true);
  m_Template = platform::LoadTemplate("prefab/HeroMarketElement");
  ui::SetText(m_Headline, Language::Get("HeroMarketPanel.Headline"));
}

void HeroMarketPanel::Start() {
  Helper::DestroyChilds(m_List.Get());
  // Compares the size of the hero map with the slots owned: 3 entries and 4 slots allow hiring, 4
  // and 4 do not. AddMarketHero reads the result, so it has to be set before the loop.
  m_FreeSlot = static_cast<int32_t>(Data::m_Hero.size()) < Data::m_HeroSlot;
  for (const auto& [id, hero] : Base::m_Hero) {
    if (hero && hero->m_Quality <= 1) AddMarketHero(*hero);
  }
}

void HeroMarketPanel::AddMarketHero(const BaseHero& hero) {
  if (!m_Template || !m_List) return;
  platform::GameObject* entry = platform::Instantiate(*m_Template, m_List.Get());
  // The listeners below capture this copy of the id and not the hero reference, so a later tap
  // looks the row up again.
  const int32_t id = hero.m_Id;
  ui::SetImage(entry->Find<platform::Image>("Hero/Background"), Helper::GetHeroBackground(id));
  ui::SetImage(entry->Find<platform::Image>("Hero/Background/Icon"), Helper::GetHeroIcon(id));
  ui::SetText(entry, "Skills", Language::Get(hero.m_Quality == 1 ? "HeroDetailsPanel.Info.Skill1" : "HeroDetailsPanel.Info.Skill0"));
  ui::SetText(entry, "Class", Language::Get(Language::Format("BaseHero:{0}", id)));
  ui::SetText(entry, "Damage", std::to_string(hero.m_Damage));
  ui::SetText(entry, "Armor", std::to_string(hero.m_Armor));
  ui::SetText(entry, "Life", std::to_string(hero.m_Life));
  ui::SetText(entry, "DamageLevel", Language::Get("HeroDetailsPanel.Info.PerLevel", hero.m_DamageLevel));
  ui::SetText(entry, "ArmorLevel", Language::Get("HeroDetailsPanel.Info.PerLevel", hero.m_ArmorLevel));
  ui::SetText(entry, "LifeLevel", Language::Get("HeroDetailsPanel.Info.PerLevel", hero.m_LifeLevel));
  // A cash price above 0 wins over gold: m_Cash 50 with m_Gold 900 shows 50 and the icon of item
  // 2, while m_Cash 0 shows 900 and the icon of item 1. ButtonHeroHireOnClick makes the same
  // choice for the approval dialog, so change both together.
  const bool cash = hero.m_Cash > 0;
  ui::SetText(entry, "ButtonBuy/Amount", Helper::NumberFormatter(cash ? hero.m_Cash : hero.m_Gold));
  ui::SetImage(entry->Find<platform::Image>("ButtonBuy/Icon"), Helper::GetItemIcon(cash ? 2 : 1));
  ui::SetText(entry, "ButtonBuy/Text", Language::Get("HeroMarketElement.Buy"));
  ui::SetText(entry, "ButtonDetails/Text", Language::Get("HeroMarketElement.Details"));
  auto* buy = entry->Find<platform::Button>("ButtonBuy");
  auto* details = entry->Find<platform::Button>("ButtonDetails");
  auto* picture = entry->Find<platform::Button>("Hero");
  for (platform::Button* button : {buy, details, picture}) {
    if (button) button->onClick.RemoveAllListeners();
  }
  if (buy) {
    buy->interactable = m_FreeSlot;
    buy->onClick.AddListener(this, [this, id] { ButtonHeroHireOnClick(id); });
  }
  if (details) details->onClick.AddListener(this, [this, id] { ButtonHeroDetailsOnClick(id); });
  if (picture) picture->onClick.AddListener(this, [this, id] { ButtonHeroDetailsOnClick(id); });
}

void HeroMarketPanel::ButtonHeroHireOnClick(int32_t heroBaseId) {
  if (!m_FreeSlot) {
    MessagePanel::Show(Language::Get("HeroMarketPanel.NoSlot"));
    return;
  }
  auto hero = Base::m_Hero.Find(heroBaseId);
  if (!hero) return;
  // ButtonHeroHireApprove takes no argument and reads the id from here, so it must be stored
  // before the player can approve.
  m_HireHeroBaseId = heroBaseId;
  ApprovalPanel* approval = ApprovalPanel::Show();
  if (!approval) return;
  approval->SetHeadline(Language::Get(Language::Format("BaseHero:{0}", heroBaseId)));
  approval->SetContent(Language::Get("ApprovalPanel.HeroMarket.Content"));
  approval->OnApprove.AddListener(this, [this] { ButtonHeroHireApprove(); });
  if (hero->m_Cash > 0) approval->AddCurrency(2, hero->m_Cash);
  else approval->AddCurrency(1, hero->m_Gold);
}

void HeroMarketPanel::ButtonHeroDetailsOnClick(int32_t heroBaseId) {
  HeroDetailsPanel::Show(heroBaseId);
}

void HeroMarketPanel::ButtonHeroHireApprove() {
  RequestFactory::HeroHire(platform::Bind(this, &HeroMarketPanel::RequestHeroHire), m_HireHeroBaseId);
}

void HeroMarketPanel::RequestHeroHire(bool result) {
  if (!result) return;
  if (HeroesController* scene = HeroesController::Instance.Get()) scene->Refresh();
  ClosePanel();
}
