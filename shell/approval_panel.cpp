/*
 * Fills a cost dialog from the player's state and hands the decision back through two events.
 * Awake empties both lists and wires the buttons, so tiles and prices have to be added after it. A
 * price that is not covered clears m_IsRequiredAvailable, which Start reads once to set the
 * approve button. A price added after Start still turns red but no longer changes the button.
 */
#include "shell/approval_panel.h"

#include "shell/ui.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(ApprovalPanel);

namespace {
constexpr int32_t kGold = 1, kCash = 2, kGuildBuffPoints = 5;

std::shared_ptr<const platform::Template> TemplateOf(const platform::Properties& p, std::string_view key) {
  std::string path = p.String(key);
  // An empty path gives a null template; AddItem and AddPrice then return without adding an entry.
  return path.empty() ? nullptr : platform::LoadTemplate(path);
}
}  // namespace

void ApprovalPanel::Configure(const platform::Properties& p) {
  m_TemplateItem = TemplateOf(p, "templateItem");
  m_TemplateCurrency = TemplateOf(p, "templateCurrency");
}

void ApprovalPanel::SetHeadline(std::string s) { ui::SetText(m_Headline, std::move(s)); }
void ApprovalPanel::SetContent(std::string s) { ui::SetText(m_Content, std::move(s)); }

int32_t ApprovalPanel::GetAmount(int32_t baseId) {
  // These three balances are fields of Data or of the guild; any other id is counted through
  // Helper as an item.
  switch (baseId) {
    case kGold:
      return Data::m_Gold;
    case kCash:
      return Data::m_Cash;
    case kGuildBuffPoints:
      return Data::m_Guild ? Data::m_Guild->m_BuffPoints : 0;
    default:
      return Helper::GetItemAmount(baseId);
  }
}

int32_t ApprovalPanel::GetGuildAmount(int32_t baseId) {
  // Gold is the one guild balance known here. Any other id, or a player without a guild, counts as
  // 0, so a positive price is then a shortfall.
  return baseId == kGold && Data::m_Guild ? Data::m_Guild->m_Gold : 0;
}

std::string ApprovalPanel::GetAmountFormatted(int32_t baseId) {
  int32_t amount = GetAmount(baseId);
  // Integer division drops the remainder, so the text does not overstate the holding: 9999 stays
  // "9999" and 12999 becomes "12k".
  return amount < 10000 ? std::to_string(amount) : Language::Format("{0}k", amount / 1000);
}

void ApprovalPanel::AddItem(int32_t baseId) {
  platform::GameObject* list = m_ItemList.Get();
  if (!list || !m_TemplateItem) return;
  platform::GameObject* tile = platform::Instantiate(*m_TemplateItem, list);
  ui::SetImage(tile->Find<platform::Image>("Background"), Helper::GetItemBackground(baseId));
  ui::SetImage(tile->Find<platform::Image>("Icon"), Helper::GetItemIcon(baseId));
  ui::SetText(tile, "Amount", GetAmountFormatted(baseId));
}

void ApprovalPanel::AddCurrency(int32_t baseId, int32_t reqAmount) { AddPrice(baseId, reqAmount, GetAmount(baseId)); }

void ApprovalPanel::AddGuildCurrency(int32_t baseId, int32_t reqAmount) {
  AddPrice(baseId, reqAmount, GetGuildAmount(baseId));
}

void ApprovalPanel::AddPrice(int32_t baseId, int32_t reqAmount, int32_t held) {
  platform::GameObject* list = m_CurrencyList.Get();
  if (!list || !m_TemplateCurrency) return;
  platform::GameObject* entry = platform::Instantiate(*m_TemplateCurrency, list);
  ui::SetImage(entry->Find<platform::Image>("Icon"), Helper::GetItemIcon(baseId));
  std::string amount = Helper::NumberFormatter(reqAmount);
  // Holding exactly the price is enough: 500 held covers 500, 499 does not. The flag is only ever
  // cleared here, so one shortfall blocks approval however many later prices are covered.
  if (held < reqAmount) {
    amount = Language::Format(kShortfallFormat, amount);
    m_IsRequiredAvailable = false;
  }
  ui::SetText(entry, "Amount", std::move(amount));
}

void ApprovalPanel::ApproveButtonOnClick() {
  // Listeners run before the panel is closed, so they can still read it.
  OnApprove.Invoke();
  ClosePanel();
}

void ApprovalPanel::CancelButtonOnClick() {
  OnCancel.Invoke();
  ClosePanel();
}

void ApprovalPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_Content, "Panel/Content");
  parts.Bind(m_ItemList, "Panel/ItemList");
  parts.Bind(m_CurrencyList, "Panel/Button/CurrencyList");
  parts.Bind(m_Approve, "Panel/Button");
  parts.Bind(m_Cancel, "Panel/ButtonCancel");
}

void ApprovalPanel::Awake() {
  PreparePanel(this, true);
  // Children that came with the panel are removed, leaving just the entries added at run time.
  for (const platform::ObjectRef& list : {m_ItemList, m_CurrencyList})
    if (platform::GameObject* go = list.Get()) Helper::DestroyChilds(go);
  ui::OnClick(m_Approve, this, [this] { ApproveButtonOnClick(); });
  ui::OnClick(m_Cancel, this, [this] { CancelButtonOnClick(); });
  if (platform::Button* cancel = m_Cancel.Get()) ui::SetText(cancel->Object(), "Text", Language::Get("All.Cancel"));
}

void ApprovalPanel::Start() {
  if (platform::Button* approve = m_Approve.Get()) approve->interactable = m_IsRequiredAvailable;
}
