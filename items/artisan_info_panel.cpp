/*
 * Shows one craftsman's skills and sends the requests that raise a skill or the common cap. Show
 * opens the dialog and Initialize stores the craftsman's id, after which Refresh finds the record
 * in Data and fills in the values. An upgrade button opens an ApprovalPanel with the price, its
 * approval sends the request, and a successful answer leads back to Refresh. The ids in
 * m_ArtisanId and m_SkillId carry the choice from the click to the request.
 */
#include "items/artisan_info_panel.h"

#include <charconv>
#include <cmath>
#include <string>

#include "items/artisan_controller.h"
#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "shell/approval_panel.h"
#include "shell/ui.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(ArtisanInfoPanel);

namespace {
// kAlchemist is compared with a craftsman's m_BaseId, not with the record id kept in m_ArtisanId.
constexpr int32_t kGold = 1, kCash = 2, kAlchemist = 5;

// At most 15 significant digits, so that 100 - 100 * 0.65 shows as 35, never as 35.000000000000014.
std::string General(double value) {
  // A sign, 15 digits, a point and an exponent fit in 32 characters. to_chars writes no closing
  // null, so the string is built from the start and end pointers.
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}
}  // namespace

ArtisanInfoPanel* ArtisanInfoPanel::Show(int32_t artisanId) {
  ArtisanInfoPanel* panel = Open();
  if (panel) panel->Initialize(artisanId);
  return panel;
}

void ArtisanInfoPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_InfoControl, "Panel/InfoControl");
  parts.Bind(m_MaxText, "Panel/InfoControl/Button/Text");
  parts.Bind(m_Name, "Panel/InfoControl/Name");
  parts.Bind(m_Level, "Panel/InfoControl/Stats/Level");
  parts.Bind(m_Filler, "Panel/InfoControl/Stats/Exp/Filler");
  parts.Bind(m_Progress, "Panel/InfoControl/Stats/Exp/Progress");
  parts.Bind(m_Icon, "Panel/InfoControl/IconBorder/Icon");
  // Part names count from 1 and the arrays from 0: m_Rows[0] is Skill1 and m_Shards[3] is Shard4.
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i + 1);
    parts.Bind(m_Shards[i], "Panel/TopItemList/Shard" + n + "/Amount");
    parts.Bind(m_ShardIcons[i], "Panel/TopItemList/Shard" + n + "/Icon");
    const std::string row = "Panel/Skill" + n;
    parts.Bind(m_Rows[i].group, row);
    parts.Bind(m_Rows[i].name, row + "/Name");
    parts.Bind(m_Rows[i].info, row + "/Info");
    parts.Bind(m_Rows[i].value, row + "/Value");
    parts.Bind(m_Rows[i].effect, row + "/Effect");
    parts.Bind(m_Rows[i].button, row + "/Button");
    parts.Bind(m_Rows[i].buttonText, row + "/Button/Text");
  }
  parts.Operation("ButtonUpgradeOnClick", [this](int32_t id) { ButtonUpgradeOnClick(id); });
  parts.Operation("ButtonMaxOnClick", [this] { ButtonMaxOnClick(); });
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

// Sets the texts that are the same for every craftsman; Refresh leaves them alone.
void ArtisanInfoPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("CraftsmanInfoPanel.Headline"));
  ui::SetText(m_MaxText, Language::Get("CraftsmanInfoPanel.IncreaseMax"));
  for (int i = 0; i < 4; ++i) {
    const std::string key = "CraftsmanInfoPanel.Skill" + std::to_string(i + 1);
    ui::SetText(m_Rows[i].name, Language::Get(key + ".Name"));
    ui::SetText(m_Rows[i].info, Language::Get(key + ".Info"));
    ui::SetText(m_Rows[i].buttonText, Language::Get("CraftsmanInfoPanel.Increase"));
  }
}

void ArtisanInfoPanel::Initialize(int32_t id) {
  m_ArtisanId = id;
  Refresh();
}

std::shared_ptr<DataCraftsman> ArtisanInfoPanel::GetArtisan() const {
  auto it = Data::m_Craftsman.find(m_ArtisanId);
  return it == Data::m_Craftsman.end() ? nullptr : it->second;
}

// Skill ids run from 1 to 4, one above the row index. An unknown id or a missing record reads as
// 0.
int32_t ArtisanInfoPanel::GetSkillValue(int32_t id) const {
  auto artisan = GetArtisan();
  if (!artisan) return 0;
  switch (id) {
    case 1: return artisan->m_Precision;
    case 2: return artisan->m_Masterpiece;
    case 3: return artisan->m_Speed;
    case 4: return artisan->m_Reputation;
    default: return 0;
  }
}

// Skill 1 is paid with item 51 and skill 4 with item 54; an id outside 1 to 4 gives 1, the same
// number as kGold.
int32_t ArtisanInfoPanel::GetShardBaseId(int32_t id) { return id >= 1 && id <= 4 ? 50 + id : 1; }

// Redraws from the record as it stands in Data. When the record has gone, it returns early and
// what was drawn before stays.
void ArtisanInfoPanel::Refresh() {
  auto artisan = GetArtisan();
  if (!artisan) return;
  ui::SetText(m_Name, Language::Get(Language::Format("Craftsman:{0}", artisan->m_BaseId)));
  ui::SetText(m_Level, Language::Get("Craftsmen.InfoLevel", artisan->m_Level));
  const float fill =
      static_cast<float>(artisan->m_Exp) / static_cast<float>(Helper::GetArtisanExp(artisan->m_BaseId, artisan->m_Level));
  if (m_Filler) m_Filler->SetFillAmount(fill);
  // Rounded down, so that 99.9 per cent of the way reads 99% and 100% appears only once the needed
  // experience is reached.
  ui::SetText(m_Progress, Language::Format("{0}%", static_cast<int64_t>(std::floor(fill * 100.0f))));
  ui::SetImage(m_Icon.Get(), Helper::GetArtisanIcon(artisan->m_BaseId));
  for (int i = 0; i < 4; ++i) {
    // 51 + i is the same id that GetShardBaseId gives for skill i + 1, so the stock shown matches
    // the price asked.
    ui::SetText(m_Shards[i], std::to_string(Helper::GetItemAmount(51 + i)));
    ui::SetImage(m_ShardIcons[i].Get(), Helper::GetItemIcon(51 + i));
  }

  const bool alchemist = artisan->m_BaseId == kAlchemist;
  for (int i = 0; i < 4; ++i) {
    SkillRow& row = m_Rows[i];
    const int32_t value = GetSkillValue(i + 1);
    // An alchemist has no use of the first two skills, precision and masterpiece: their rows are
    // dimmed, lose their value and cannot be clicked.
    const bool missing = alchemist && i < 2;
    if (row.group) {
      row.group->alpha = missing ? 0.5f : 1.0f;
      row.group->interactable = !missing;
    }
    if (row.value) {
      row.value->Object()->SetActive(!missing);
      row.value->SetText(Language::Format("{0} / {1}", value, artisan->m_SkillMax));
    }
    // A skill at the cap cannot be raised until the cap itself goes up, so its button is off when
    // value equals m_SkillMax.
    if (row.button) row.button->interactable = !missing && value < artisan->m_SkillMax;
  }
  if (platform::Text* effect = m_Rows[1].effect.Get()) {
    effect->Object()->SetActive(!alchemist);
    effect->SetText(Language::Format("{0}%", General(ArtisanHelper::GetMasterpiecePercentage(artisan->m_Masterpiece))));
  }
  // The multiplier is turned into a discount: 0.65 shows as -35%. With no reputation points the
  // text is hidden.
  if (platform::Text* effect = m_Rows[3].effect.Get()) {
    effect->Object()->SetActive(artisan->m_Reputation >= 1);
    effect->SetText(
        Language::Format("-{0}%", General(100.0 - 100.0 * Helper::GetArtisanReputationMultiply(artisan->m_Reputation))));
  }
}

// Asks for approval of one more point in the skill; nothing is sent before the player approves.
void ArtisanInfoPanel::ButtonUpgradeOnClick(int32_t id) {
  if (id < 1 || id > 4 || !GetArtisan()) return;
  // Kept for RequestArtisanSkill, which runs later from the approval and has no id passed to it.
  m_SkillId = id;
  const int32_t value = GetSkillValue(id);
  ApprovalPanel* approval = ApprovalPanel::Show();
  if (!approval) return;
  approval->SetHeadline(Language::Get(Language::Format("ApprovalSkillPanel.Headline:{0}", id)));
  approval->SetContent(Language::Get(Language::Format("ApprovalSkillPanel.Content:{0}", id)));
  approval->OnApprove.AddListener(this, [this] { RequestArtisanSkill(); });
  approval->AddItem(GetShardBaseId(id));
  approval->AddCurrency(GetShardBaseId(id), 1);
  // The price follows the value before the upgrade: going from 7 to 8 costs 7 * 100 + 100 = 800
  // gold, besides the one shard.
  approval->AddCurrency(kGold, GetSkillGold(value));
}

void ArtisanInfoPanel::ButtonMaxOnClick() {
  auto artisan = GetArtisan();
  if (!artisan) return;
  ApprovalPanel* approval = ApprovalPanel::Show();
  if (!approval) return;
  approval->SetHeadline(Language::Get("ApprovalPanel.ToolsMax.Headline"));
  approval->SetContent(Language::Get("ApprovalPanel.ToolsMax.Content"));
  // The price in cash equals the present cap, so each rise of the cap makes the next one dearer: a
  // cap of 20 costs 20.
  approval->AddCurrency(kCash, artisan->m_SkillMax);
  approval->OnApprove.AddListener(this, [this] { RequestArtisanMax(); });
}

void ArtisanInfoPanel::RequestArtisanSkill() {
  RequestFactory::ArtisanSkill(platform::Bind(this, &ArtisanInfoPanel::RequestArtisanSkillCallback), m_ArtisanId,
                               m_SkillId);
}

void ArtisanInfoPanel::RequestArtisanMax() {
  RequestFactory::ArtisanMax(platform::Bind(this, &ArtisanInfoPanel::RequestArtisanMaxCallback), m_ArtisanId);
}

// Refresh also sets the buttons again, which matters when this point brought the skill up to the
// cap. A failed request leaves the dialog as it was.
void ArtisanInfoPanel::RequestArtisanSkillCallback(bool result) {
  if (!result) return;
  Refresh();
}

// A higher cap changes all four rows, both the "value / cap" texts and the buttons it may enable
// again, so the whole dialog is redrawn.
void ArtisanInfoPanel::RequestArtisanMaxCallback(bool result) {
  if (!result) return;
  Refresh();
}
