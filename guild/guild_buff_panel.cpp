/*
 * Lists the guild's buffs, shows one of them in detail and lets ranks above 5 start, renew or
 * improve it. The list request in Start leads to the first selection and to Refresh, which builds
 * one GuildBuffElement per kind; a click on such a row hands its kind back through SetSelection.
 * Drawing is split in two: Refresh and RefreshDetail read the record again and draw the
 * slow-changing values, while the clock methods run each frame on the record kept in m_DataBuff.
 * Successful answers to the three actions redraw the panel and then the rows.
 */
#include "guild/guild_buff_panel.h"

#include <chrono>
#include <string>

#include "guild/guild_icon.h"
#include "net/request_factory.h"
#include "net/server.h"
#include "platform/engine/callback.h"
#include "platform/engine/clock.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "shell/approval_panel.h"
#include "shell/ui.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(GuildBuffPanel);
VARNHOLD_COMPONENT(GuildBuffElement);

namespace {
// Passed to both AddItem and AddCurrency in ClickButtonImprove, so the approval shows and charges
// the same item.
constexpr int32_t kBuffPoints = 5;

// A null root or a missing part is passed over, so callers need not check the layout.
void SetShown(const platform::GameObject* root, std::string_view path, bool on) {
  if (platform::GameObject* go = root ? root->TryFind(path) : nullptr) go->SetActive(on);
}

// Tint and icon of the kind's "Border", its name and its value line.
void DrawKind(const platform::GameObject* root, int32_t baseId, int32_t level) {
  // Serves the detail view and the list rows alike, so both layouts need these part names.
  if (!root) return;
  if (auto* border = root->Find<platform::Image>("Border")) border->color = ui::ToPlatform(Helper::GetBuffBorderColor(baseId));
  ui::SetImage(root->Find<platform::Image>("Border/Icon"), Helper::GetBuffIcon(baseId));
  ui::SetText(root, "Name", Language::Get(Language::Format("BaseBuff:{0}", baseId)));
  ui::SetText(root, "Info", Language::Get(Language::Format("BaseBuffInfo:{0}", baseId), Helper::GetBuffValue(baseId, level)));
}
}  // namespace

// The end must lie strictly in the future: a buff that ends at this very moment no longer runs.
bool GuildBuffPanel::IsRunning(const DataBuff& buff) { return buff.m_TimestampEnd > platform::clock::Now(); }

std::string GuildBuffPanel::FormatRemaining(const DataBuff& buff) {
  // Meant for a running buff, as the difference turns negative after the end; both callers test
  // IsRunning first. For 3725 seconds left, the parts are 3725 / 3600 = 1, 62 % 60 = 2 and 3725 %
  // 60 = 5, shown as 01:02:05.
  const auto left = std::chrono::duration_cast<std::chrono::seconds>(buff.m_TimestampEnd - platform::clock::Now()).count();
  return Language::Format("{0:00}:{1:00}:{2:00}", (left / 3600) % 24, (left / 60) % 60, left % 60);
}

GuildBuffPanel* GuildBuffPanel::Show() { return Open(); }

void GuildBuffPanel::DeclareParts(platform::Parts& parts) {
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Operation("ClickButton", [this] { ClickButton(); });
  parts.Operation("ClickButtonImprove", [this] { ClickButtonImprove(); });
  parts.Operation("SetSelection", [this](int32_t baseId) { SetSelection(baseId); });
  parts.Bind(m_InfoControl, "Panel/InfoControl");
  parts.Bind(m_BuffControl, "Panel/BuffControl");
  parts.Bind(m_List, "Panel/ListControl/Scrollable/Rect/Content");
  parts.Bind(m_Button, "Panel/BuffControl/Button");
  parts.Bind(m_ButtonImprove, "Panel/BuffControl/ButtonImprove");
}

void GuildBuffPanel::Awake() {
  PreparePanel(this, false);
  const platform::GameObject* panel = Object()->TryFind("Panel");
  ui::SetText(panel, "Headline/Text", Language::Get("GuildBuffPanel.Headline"));
  ui::SetText(panel, "HeadlineList/Text", Language::Get("GuildBuffPanel.List.Headline"));
  ui::SetText(panel, "HeadlineBuff/Text", Language::Get("GuildBuffPanel.Buff.Headline"));
  if (platform::GameObject* info = m_InfoControl.Get()) {
    ui::SetText(info, "Bank", Language::Get("GuildBuffPanel.Info.Bank"));
    ui::SetText(info, "ConcurrentLabel", Language::Get("GuildBuffPanel.Info.Concurrent"));
    ui::SetText(info, "Concurrent", std::to_string(Helper::GetConcurrentBuffs(Data::m_Guild->m_Level)));
  }
  if (platform::GameObject* buff = m_BuffControl.Get()) {
    const std::pair<const char*, const char*> labels[] = {
        {"PowerLabel", "GuildBuffPanel.Buff.Power"},       {"BaseLabel", "GuildBuffPanel.Buff.Base"},
        {"BonusLabel", "GuildBuffPanel.Buff.Bonus"},       {"DurationLabel", "GuildBuffPanel.Buff.Duration"},
        {"CostsLabel", "GuildBuffPanel.Buff.Costs"},       {"TimeLabel", "GuildBuffPanel.Buff.Time"},
        {"ExtendLabel", "GuildBuffPanel.Buff.Extend"},     {"Button/Text", "GuildBuffPanel.Buff.ButtonStart"},
        {"ButtonImprove/Text", "GuildBuffPanel.Buff.ButtonImprove"}};
    // The paths are relative to m_BuffControl. The text of the start button is only a first value,
    // since UpdateDetailClock rewrites it to match the buff's state.
    for (const auto& [path, key] : labels) ui::SetText(buff, path, Language::Get(key));
  }
  if (platform::GameObject* list = m_List.Get()) Helper::DestroyChilds(list);
  // Still covering the screen while the list is awaited.
  if (auto* group = GetComponent<platform::CanvasGroup>()) group->blocksRaycasts = group->coversWhenClear = true;
}

void GuildBuffPanel::Start() { RequestFactory::GuildBuffList(platform::Bind(this, &GuildBuffPanel::RequestGuildBuffList)); }

void GuildBuffPanel::RequestGuildBuffList(bool result) {
  // Without the list there is nothing to show, so the panel closes. Failures of the later requests
  // leave it open as it was.
  if (!result) {
    ClosePanel();
    return;
  }
  // From here on Update runs the clock. The first kind is selected before Refresh because
  // RefreshDetail draws nothing while the selection is 0.
  m_Visible = true;
  m_Selection = m_GuildBuffs[0];
  Refresh();
}

void GuildBuffPanel::Refresh() {
  SetVisible(true);
  const DataGuild& guild = *Data::m_Guild;
  if (platform::GameObject* info = m_InfoControl.Get()) {
    if (auto* emblem = info->Find<GuildIcon>("GuildIcon")) emblem->Set(guild.m_Icon);
    ui::SetText(info, "Level", Language::Get("All.Level", guild.m_Level));
    const float share = Helper::GetGuildExpShare(guild.m_Exp, guild.m_Level);
    if (auto* bar = info->Find<platform::Image>("ProgressBar/Progress")) bar->SetFillAmount(share);
    // The cast cuts the fraction off: a share of 0.4375 fills the bar to 43.75 percent but reads
    // 43%.
    ui::SetText(info, "ProgressBar/Value", Language::Format("{0}%", static_cast<int64_t>(share * 100)));
    ui::SetText(info, "Gold", Helper::NumberFormatter(guild.m_Gold));
  }
  if (platform::GameObject* list = m_List.Get()) {
    // The old rows go first, so a redraw after an answer does not add a second set. m_Selection
    // lives in the panel, not in a row, and survives the rebuild.
    Helper::DestroyChilds(list);
    if (auto row = platform::LoadTemplate("prefab/GuildBuffElement")) {
      for (int32_t kind : m_GuildBuffs) {
        platform::GameObject* go = platform::Instantiate(*row, list);
        if (auto* element = go->GetComponent<GuildBuffElement>()) element->Initialize(kind);
      }
    }
  }
  RefreshDetail();
}

void GuildBuffPanel::SetSelection(int32_t baseId) {
  // Redraws only the detail view; the rows do not depend on the selection.
  m_Selection = baseId;
  RefreshDetail();
}

void GuildBuffPanel::RefreshDetail() {
  platform::GameObject* detail = m_BuffControl.Get();
  if (!detail || m_Selection == 0) return;
  // Looked up anew on each redraw, so that the clock does not go on with a record from before the
  // last answer. It is dereferenced unchecked, so Helper::GetBuff must return a record for any
  // kind that can be selected, also one that is not running.
  m_DataBuff = Helper::GetBuff(m_Selection);
  const DataBuff& buff = *m_DataBuff;
  DrawKind(detail, m_Selection, buff.m_Level);
  ui::SetText(detail, "Power", Language::Get("All.Level", buff.m_Level));
  ui::SetText(detail, "Base", Helper::GetBuffInfoShort(m_Selection, static_cast<float>(Helper::GetBuffBaseValue(m_Selection))));
  ui::SetText(detail, "Bonus", Helper::GetBuffInfoShort(m_Selection, Helper::GetBuffBonusValue(m_Selection, buff.m_Level)));
  ui::SetText(detail, "Duration", Language::Get("GuildBuffPanel.Buff.24hours"));
  ui::SetText(detail, "Costs", Helper::NumberFormatter(Helper::GetBuffCosts(m_Selection)));
  const bool rank = Data::m_GuildRank > 5;
  if (platform::Button* button = m_Button.Get())
    button->interactable = rank && (IsRunning(buff) || GetBuffsActive() < Helper::GetConcurrentBuffs(Data::m_Guild->m_Level));
  if (platform::Button* improve = m_ButtonImprove.Get()) improve->interactable = rank;
  UpdateDetailClock();
}

void GuildBuffPanel::UpdateDetailClock() {
  platform::GameObject* detail = m_BuffControl.Get();
  if (!detail || !m_DataBuff) return;
  const DataBuff& buff = *m_DataBuff;
  const bool running = IsRunning(buff);
  // The time and renewal parts make sense only for a running buff. As this runs each frame, they
  // vanish and the button returns to its start text as soon as the buff ends, without an answer
  // from the server.
  for (const char* path : {"TimeLabel", "Time", "ExtendLabel", "Extend"}) SetShown(detail, path, running);
  if (!running) {
    ui::SetText(detail, "Button/Text", Language::Get("GuildBuffPanel.Buff.ButtonStart"));
    return;
  }
  ui::SetText(detail, "Time", FormatRemaining(buff));
  // The info line names the present state and the button the opposite one, because a click
  // switches it: while renewal is on, the button offers to turn it off.
  const bool renews = buff.m_Extend == 1;
  ui::SetText(detail, "Extend", Language::Get(renews ? "GuildBuffPanel.Buff.ExtendOn" : "GuildBuffPanel.Buff.ExtendOff"));
  ui::SetText(detail, "Button/Text",
              Language::Get(renews ? "GuildBuffPanel.Buff.ButtonExtendOff" : "GuildBuffPanel.Buff.ButtonExtendOn"));
}

void GuildBuffPanel::Update() {
  // Before the first successful answer there is no clock to draw.
  if (m_Visible && m_Selection != 0) UpdateDetailClock();
}

int32_t GuildBuffPanel::GetBuffsActive() {
  int32_t running = 0;
  for (const auto& [id, buff] : Data::m_Buff)
    if (buff && buff->m_BaseId >= 101 && buff->m_BaseId <= 107 && IsRunning(*buff)) ++running;
  return running;
}

void GuildBuffPanel::RefreshBuffs() {
  // Reaches the elements by type through the scene, not through m_List, so it does not depend on
  // where a row hangs.
  for (GuildBuffElement* element : platform::FindObjectsOfType<GuildBuffElement>()) element->Refresh();
}

void GuildBuffPanel::ClickButton() {
  if (m_Selection == 0) return;
  m_DataBuff = Helper::GetBuff(m_Selection);
  const DataBuff& buff = *m_DataBuff;
  // The state is judged at the click, not taken from the button's text: a buff that has just ended
  // is started anew. For a running one the flag sent is the reverse of the present one, so
  // m_Extend 1 sends false and 0 sends true.
  if (IsRunning(buff))
    RequestFactory::GuildBuffRenewal(platform::Bind(this, &GuildBuffPanel::RequestGuildBuffRenewal), buff.m_Id,
                                     buff.m_Extend != 1);
  else
    RequestFactory::GuildBuffStart(platform::Bind(this, &GuildBuffPanel::RequestGuildBuffStart), buff.m_Id, m_Selection);
}

void GuildBuffPanel::ClickButtonImprove() {
  if (m_Selection == 0) return;
  m_DataBuff = Helper::GetBuff(m_Selection);
  // A copy, because the selection may change while the approval is open; the approved kind must be
  // the one the text describes.
  const int32_t kind = m_Selection;
  const int32_t level = m_DataBuff->m_Level;
  ApprovalPanel* approval = ApprovalPanel::Show();
  if (!approval) return;
  approval->SetHeadline(Language::Get("ApprovalBuffPanel.Headline"));
  approval->SetContent(Language::Get("ApprovalBuffPanel.Content", Language::Get(Language::Format("BaseBuff:{0}", kind)),
                                     Helper::GetBuffInfoShort(kind, Helper::GetBuffBonusValue(kind, 1))));
  approval->AddItem(kBuffPoints);
  // The price rises with the level: a buff at level 3 asks for 4.
  approval->AddCurrency(kBuffPoints, level + 1);
  approval->OnApprove.AddListener(this, [this, kind] {
    // Only the kind is captured; the record is looked up again on approval, so the id sent is the
    // one valid then.
    const auto buff = Helper::GetBuff(kind);
    RequestFactory::GuildBuffUpgrade(platform::Bind(this, &GuildBuffPanel::RequestGuildBuffUpgrade), buff->m_Id, kind);
  });
}

void GuildBuffPanel::RequestGuildBuffStart(bool result) {
  if (!result) return;
  // The panel comes first, since Refresh replaces the rows; RefreshBuffs then works on the
  // elements present after that.
  Refresh();
  RefreshBuffs();
}

void GuildBuffPanel::RequestGuildBuffRenewal(bool result) {
  if (!result) return;
  Refresh();
  RefreshBuffs();
}

void GuildBuffPanel::RequestGuildBuffUpgrade(bool result) {
  if (!result) return;
  Refresh();
  RefreshBuffs();
}

void GuildBuffElement::DeclareParts(platform::Parts& parts) {
  // Bound as objects so that UpdateClock can switch them on and off; their texts are set by path.
  parts.Bind(m_Time, "Time");
  parts.Bind(m_Extend, "Extend");
}

void GuildBuffElement::Awake() {
  BindParts("prefab/GuildBuffElement");
  if (auto* button = GetComponent<platform::Button>()) {
    // Listeners already on the button are dropped first, so one click selects once.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(this, [this] { OnClick(); });
  }
}

void GuildBuffElement::Initialize(int32_t baseId) {
  m_BaseId = baseId;
  Refresh();
}

void GuildBuffElement::Refresh() {
  // A row has no kind until Initialize gives it one, yet RefreshBuffs may reach it earlier; it
  // then draws nothing.
  if (m_BaseId == 0) return;
  m_DataBuff = Helper::GetBuff(m_BaseId);
  DrawKind(Object(), m_BaseId, m_DataBuff->m_Level);
  UpdateClock();
}

void GuildBuffElement::UpdateClock() {
  if (!m_DataBuff) return;
  const bool running = GuildBuffPanel::IsRunning(*m_DataBuff);
  if (platform::GameObject* time = m_Time.Get()) time->SetActive(running);
  // The renewal mark needs both a running buff and m_Extend 1; a flag left over on an ended buff
  // does not show.
  if (platform::GameObject* extend = m_Extend.Get()) extend->SetActive(running && m_DataBuff->m_Extend == 1);
  if (!running) return;
  ui::SetText(Object(), "Time", GuildBuffPanel::FormatRemaining(*m_DataBuff));
  if (m_DataBuff->m_Extend == 1) ui::SetText(Object(), "Extend", Language::Get("GuildBuffElement.On"));
}

// Uses the record from the last Refresh, so a frame costs no lookup; a changed record shows up
// only after the next Refresh.
void GuildBuffElement::Update() { UpdateClock(); }

void GuildBuffElement::OnClick() {
  Server::Log("OnClick(" + std::to_string(m_BaseId) + ")");
  // The row goes through Instance and holds no pointer to its panel; without an open panel the
  // click is only logged.
  if (GuildBuffPanel* panel = GuildBuffPanel::Instance.Get()) panel->SetSelection(m_BaseId);
}
