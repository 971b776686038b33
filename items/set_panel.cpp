/*
 * Fills a dialog with the pieces of one item set and its bonuses, for a given hero. Show stores
 * the two ids, and Start does the work once: it lists the pieces, counts the worn ones in m_Wear
 * through IsSetItemEquipped, and then compares that count with each bonus. The count must be
 * complete before the bonus text is built.
 */
#include "items/set_panel.h"

#include "shell/ui.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(SetPanel);

namespace {
// The same colour as the #008282 tag below, since 130 is hexadecimal 82; change both together so
// that worn pieces and reached bonuses match.
const platform::Color kWornName{0, 130 / 255.0f, 130 / 255.0f, 1};
constexpr const char* kReachedOpen = "<color=#008282>";
constexpr const char* kReachedClose = "</color>";
}  // namespace

// The ids are assigned after Open returns, so code that depends on them belongs in Start, not in
// Awake.
SetPanel* SetPanel::Show(int32_t setId, int64_t heroId) {
  SetPanel* panel = Open();
  if (!panel) return nullptr;
  panel->m_SetId = setId;
  panel->m_HeroId = heroId;
  return panel;
}

void SetPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_SetControl, "Panel/SetControl");
  parts.Bind(m_Name, "Panel/SetControl/Name");
  parts.Bind(m_SetList, "Panel/SetControl/List/Scrollable/Rect/Content");
  parts.Bind(m_BonusControl, "Panel/BonusControl");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void SetPanel::Awake() {
  PreparePanel(this, true);
  m_TemplateSetElement = platform::LoadTemplate("prefab/SetElement");
  ui::SetText(m_Headline, Language::Get("SetPanel.Headline"));
}

void SetPanel::Start() {
  auto set = Base::m_Set.Find(m_SetId);
  if (!set) {
    ClosePanel();
    return;
  }
  Helper::DestroyChilds(m_SetList.Get());
  ui::SetText(m_Name, Language::Get(Language::Format("BaseSet:{0}", m_SetId)));
  m_Wear = 0;
  for (const BaseSet::BaseSetItem& piece : set->m_Items) {
    if (!m_TemplateSetElement || !m_SetList) break;
    platform::GameObject* row = platform::Instantiate(*m_TemplateSetElement, m_SetList.Get());
    // The first id of a piece stands for it in icon and name, even when the hero wears one of its
    // other four ids.
    ui::SetImage(row->Find<platform::Image>("Icon"), Helper::GetItemIcon(piece.m_ItemR1));
    auto* name = row->Find<platform::Text>("Name");
    if (name) name->SetText(Language::Get(Language::Format("BaseItem:{0}", piece.m_ItemR1)));
    if (IsSetItemEquipped(piece)) {
      if (name) name->color = kWornName;
      ++m_Wear;
    }
  }
  std::string bonus;
  for (const BaseSet::BaseSetBonus& b : set->m_Bonus) {
    // Bonuses add up: with three pieces worn, those asking for two and three are highlighted and
    // one asking for four is not.
    const bool reached = m_Wear >= b.m_Wear;
    bonus += Language::Format("{0}<b>{1}</b>\n    {2}{3}\n", reached ? kReachedOpen : "",
                              Language::Get("SetPanel.Bonus", b.m_Wear), GetAttributeString(b.m_Type, b.m_Value),
                              reached ? kReachedClose : "");
  }
  ui::SetText(m_BonusControl, std::move(bonus));
}

// True as soon as one item of the hero carries any of the piece's five ids, so two matching items
// still count as one piece. The test for hero 0 is needed because items whose own m_HeroId is 0
// would otherwise match.
bool SetPanel::IsSetItemEquipped(const BaseSet::BaseSetItem& piece) const {
  if (m_HeroId == 0) return false;
  for (const auto& [id, item] : Data::m_Item) {
    if (!item || item->m_HeroId != m_HeroId) continue;
    const int32_t b = item->m_BaseId;
    if (b == piece.m_ItemR1 || b == piece.m_ItemR2 || b == piece.m_ItemR3 || b == piece.m_ItemR4 || b == piece.m_ItemR5)
      return true;
  }
  return false;
}

std::string SetPanel::GetAttributeString(int32_t id, int32_t value) {
  if (id == 0) return {};
  const std::string sign = value > 0 ? "+" : "";  // a negative value brings its own sign
  return Language::Format("{0} {1}{2}%", Language::Get(Language::Format("ItemOption:{0}", id)), sign, value);
}
