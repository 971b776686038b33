/*
 * Shows the guild shop's offers, buys them and renews them after a rewarded video. Loading,
 * renewing and buying use the same request, told apart by its two numbers, and each answer comes
 * to RequestGuildShop(), which redraws the rows from Data::m_GuildShop. m_Loaded records that a
 * first answer succeeded; from then on Update() keeps the refresh button and its countdown
 * current.
 */
#include "guild/guild_shop_panel.h"

#include <chrono>
#include <string>

#include "ads/ads_controller.h"
#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "platform/engine/clock.h"
#include "platform/engine/registry.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(GuildShopPanel);

namespace {
constexpr const char* kPlacement = "rvGuildShop";

// A missing root or path is skipped, so a row template may lack some of these parts.
void SetShown(const platform::GameObject* root, std::string_view path, bool on) {
  if (platform::GameObject* go = root ? root->TryFind(path) : nullptr) go->SetActive(on);
}
}  // namespace

// Reads the guild record without a check, so Data::m_Guild must be set before this is called.
bool GuildShopPanel::IsRefreshActive() { return Data::m_Guild->IsShopRefreshDue(); }

GuildShopPanel* GuildShopPanel::Show() { return Open(); }

void GuildShopPanel::Configure(const platform::Properties& p) {
  const std::string path = p.String("templateGuildShopListElement");
  m_TemplateGuildShopListElement = path.empty() ? nullptr : platform::LoadTemplate(path);
}

void GuildShopPanel::DeclareParts(platform::Parts& parts) {
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Operation("ClickButtonAds", [this] { ClickButtonAds(); });
  parts.Bind(m_InfoControl, "Panel/InfoControl");
  parts.Bind(m_OfferList, "Panel/OfferControl");
}

void GuildShopPanel::Awake() {
  PreparePanel(this, false);
  // Still covering the screen while the shop is awaited.
  if (auto* group = GetComponent<platform::CanvasGroup>()) group->blocksRaycasts = group->coversWhenClear = true;
  const platform::GameObject* panel = Object()->TryFind("Panel");
  ui::SetText(panel, "Headline/Text", Language::Get("GuildShopPanel.Headline"));
  ui::SetText(panel, "HeadlineOffer/Text", Language::Get("GuildShopPanel.Offer.Headline"));
  if (platform::GameObject* info = m_InfoControl.Get()) {
    ui::SetText(info, "Text", Language::Get("GuildShopPanel.Info.Text"));
    ui::SetText(info, "Button/Text", Language::Get("GuildShopPanel.Info.Button"));
  }
}

void GuildShopPanel::Start() {
  // The video's completion is bound before any click can start one; it is what triggers the
  // renewal.
  AdsController::BindRewardedVideo(this, [this] { OnAdsComplete(); });
  RequestFactory::GuildShop(platform::Bind(this, &GuildShopPanel::RequestGuildShop), 0, 0);
}

void GuildShopPanel::RequestGuildShop(bool result) {
  if (!result) {
    // A refused purchase or refresh keeps the shop as it is; the request layer showed why.
    if (!m_Loaded) ClosePanel();
    return;
  }
  // From now on a refusal leaves the panel open, and Update() may draw the countdown.
  m_Loaded = true;
  Refresh();
}

void GuildShopPanel::Refresh() {
  SetVisible(true);
  platform::GameObject* list = m_OfferList.Get();
  if (list) Helper::DestroyChilds(list);
  // Drawing the offers counts as having seen them, so the mark for a new shop is cleared.
  Data::m_NewGuildShop = false;
  const int32_t guildLevel = Data::m_Guild->m_Level;
  for (const auto& offer : Data::m_GuildShop) {
    // Without a list or a row template no rows are made, but the loop still ends normally and the
    // refresh button is updated.
    if (!offer || !list || !m_TemplateGuildShopListElement) continue;
    platform::GameObject* row = platform::Instantiate(*m_TemplateGuildShopListElement, list);
    const auto item = Base::m_Item.Find(offer->m_BaseId);
    const int32_t itemLevel = item ? item->m_Level : 0;
    const int32_t quality = item ? item->m_Quality : 0;
    ui::SetImage(row->Find<platform::Image>("Item/Background"), Helper::GetItemBackground(offer->m_BaseId));
    ui::SetImage(row->Find<platform::Image>("Item/Icon"), Helper::GetItemIcon(offer->m_BaseId));
    SetShown(row, "Level", itemLevel > 0);
    if (itemLevel > 0) ui::SetText(row, "Level", Language::Get("All.Level", itemLevel));
    const std::string name = Language::Get(Language::Format("BaseItem:{0}", offer->m_BaseId));
    // An amount below 1 marks an item sold singly with random attributes: its name stands alone
    // and the info line gives quality + 1, so quality 2 shows 3. An amount of 5 instead puts "5"
    // before the name and hides the info.
    SetShown(row, "Info", offer->m_Amount < 1);
    if (offer->m_Amount < 1) {
      ui::SetText(row, "Name", name);
      ui::SetText(row, "Info", Language::Get("RecipePanel.Crafting.RandomAttributes", quality + 1));
    } else {
      ui::SetText(row, "Name", Language::Format("{0} {1}", offer->m_Amount, name));
    }
    auto* button = row->TryFind("Button") ? row->TryFind("Button")->GetComponent<platform::Button>() : nullptr;
    if (button) button->onClick.RemoveAllListeners();
    const int32_t needed = Helper::GetShopOfferLevel(offer->m_OfferId);
    const bool locked = guildLevel < needed;
    // The level is checked before the sale: a guild of level 3 sees the needed level on an offer
    // for level 4, even if that offer is also sold. Text and price share the button, so just one
    // of them is shown.
    const bool buyable = !locked && offer->m_Sold == 0;
    SetShown(row, "Button/Text", !buyable);
    SetShown(row, "Button/Coins", buyable);
    SetShown(row, "Button/Coins/Icon", buyable);
    if (locked) ui::SetText(row, "Button/Text", Language::Get("GuildShopPanel.Offer.Available", needed));
    else if (!buyable) ui::SetText(row, "Button/Text", Language::Get("GuildShopPanel.Offer.Sold"));
    else ui::SetText(row, "Button/Coins", Helper::NumberFormatter(offer->m_Price));
    if (button) {
      button->interactable = buyable;
      // The offer's id is copied, because the next answer may replace the offers while this row's
      // handler still exists.
      if (buyable) button->onClick.AddListener(this, [this, id = offer->m_OfferId] { ClickBuyOffer(id); });
    }
  }
  RefreshButton();
}

void GuildShopPanel::RefreshButton() {
  platform::GameObject* info = m_InfoControl.Get();
  if (!info) return;
  auto* button = info->TryFind("Button") ? info->TryFind("Button")->GetComponent<platform::Button>() : nullptr;
  const bool due = IsRefreshActive();
  if (button) button->interactable = due;
  if (due) {
    ui::SetText(info, "Button/Text", Language::Get("GuildShopPanel.Info.Button"));
    return;
  }
  const auto next = Data::m_Guild->m_ShopTimestamp + DataGuild::kShopRefreshEvery;
  // The time left is split into hours, minutes and seconds: 3725 seconds give 1, 2 and 5.
  const auto left = std::chrono::duration_cast<std::chrono::seconds>(next - platform::clock::Now()).count();
  ui::SetText(info, "Button/Text",
              Language::Get("GuildShopPanel.Info.Timer", (left / 3600) % 24, (left / 60) % 60, left % 60));
}

void GuildShopPanel::Update() {
  // Runs each frame, so the button unlocks by itself once the refresh falls due. Before the first
  // answer there is no timer to draw.
  if (m_Loaded) RefreshButton();
}

void GuildShopPanel::ClickButtonAds() {
  // Only starts the video. The shop is renewed in OnAdsComplete(), so a video that doesn't
  // complete changes nothing.
  if (AdsController* ads = AdsController::Agent.Get()) ads->ShowRewardedVideo(kPlacement);
}

void GuildShopPanel::OnAdsComplete() {
  // The 1 asks for a renewal and no offer is named; the first load in Start() sends 0 for both.
  RequestFactory::GuildShop(platform::Bind(this, &GuildShopPanel::RequestGuildShop), 1, 0);
}

// The number is the offer's id, not its row in the list. The 0 before it means that no renewal is
// asked for.
void GuildShopPanel::ClickBuyOffer(int32_t i) {
  RequestFactory::GuildShop(platform::Bind(this, &GuildShopPanel::RequestGuildShop), 0, i);
}
