/*
 * Shows the guild's settings and saves tax, access mode and description separately. Start() hides
 * the panel and requests the guild record; RequestGuild() then copies tax and mode into the
 * members and shows everything through Refresh(true). The tax is edited in m_Tax, whereas mode and
 * description stay in their widgets until their save button reads them. Data::m_Guild must already
 * exist when the panel opens, since Awake() reads it.
 */
#include "guild/guild_settings_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "guild/guild_icon.h"
#include "guild/guild_icon_panel.h"
#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "shell/message_panel.h"
#include "shell/ui.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(GuildSettingsPanel);

namespace {
// A section that takes input or only shows.
void Editable(platform::GameObject* section, bool editable) {
  if (!section) return;
  auto* group = section->GetComponent<platform::CanvasGroup>();
  if (!group) group = section->AddComponent<platform::CanvasGroup>();
  // Only input is switched; the section's opacity stays as it is, so a member without the rank can
  // still read it.
  group->interactable = editable;
}
}  // namespace

GuildSettingsPanel* GuildSettingsPanel::Show() { return Open(); }

void GuildSettingsPanel::DeclareParts(platform::Parts& parts) {
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Operation("ClickChangeTax", [this](int32_t step) { ClickChangeTax(step); });
  parts.Operation("ClickSaveTax", [this] { ClickSaveTax(); });
  parts.Operation("ClickSaveMode", [this] { ClickSaveMode(); });
  parts.Operation("ClickSaveInfo", [this] { ClickSaveInfo(); });
  parts.Operation("ClickChangeIcon", [this] { ClickChangeIcon(); });
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_HeadlineInfo, "Panel/HeadlineInfo/Text");
  parts.Bind(m_HeadlineTax, "Panel/HeadlineTax/Text");
  parts.Bind(m_HeadlineAccess, "Panel/HeadlineAccess/Text");
  parts.Bind(m_IconControl, "Panel/IconControl");
  parts.Bind(m_GuildIcon, "Panel/IconControl/GuildIcon");
  parts.Bind(m_Level, "Panel/IconControl/Level");
  parts.Bind(m_Progress, "Panel/IconControl/ProgressBar/Progress");
  parts.Bind(m_ProgressValue, "Panel/IconControl/ProgressBar/Value");
  parts.Bind(m_IconButtonText, "Panel/IconControl/Button/Text");
  parts.Bind(m_InfoControl, "Panel/InfoControl");
  parts.Bind(m_InfoInput, "Panel/InfoControl/InputField");
  parts.Bind(m_InfoButtonText, "Panel/InfoControl/Button/Text");
  parts.Bind(m_TaxControl, "Panel/TaxControl");
  parts.Bind(m_TaxInfo, "Panel/TaxControl/Info");
  parts.Bind(m_TaxLabel, "Panel/TaxControl/TaxLabel");
  parts.Bind(m_TaxValue, "Panel/TaxControl/Tax");
  parts.Bind(m_TaxMinus, "Panel/TaxControl/TaxMinus");
  parts.Bind(m_TaxPlus, "Panel/TaxControl/TaxPlus");
  parts.Bind(m_TaxButtonText, "Panel/TaxControl/Button/Text");
  parts.Bind(m_AccessControl, "Panel/AccessControl");
  parts.Bind(m_AccessInfo, "Panel/AccessControl/Info");
  // The index ties toggle, label and access mode together: "Mode0" to "Mode2" stand for the values
  // 0 to 2 that ClickSaveMode() sends.
  for (int i = 0; i < 3; ++i) {
    const std::string mode = "Panel/AccessControl/Mode" + std::to_string(i);
    parts.Bind(m_ModeToggle[i], mode);
    parts.Bind(m_ModeLabel[i], mode + "/Label");
  }
  parts.Bind(m_AccessButtonText, "Panel/AccessControl/Button/Text");
}

void GuildSettingsPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("GuildSettingsPanel.Headline"));
  ui::SetText(m_HeadlineInfo, Language::Get("GuildSettingsPanel.Info.Headline"));
  ui::SetText(m_HeadlineTax, Language::Get("GuildSettingsPanel.Tax.Headline"));
  ui::SetText(m_HeadlineAccess, Language::Get("GuildSettingsPanel.Access.Headline"));
  ui::SetText(m_IconButtonText, Language::Get("GuildSettingsPanel.Icon.Edit"));
  ui::SetText(m_InfoButtonText, Language::Get("GuildSettingsPanel.Info.Save"));
  ui::SetText(m_TaxInfo, Language::Get("GuildSettingsPanel.Tax.Info"));
  ui::SetText(m_TaxLabel, Language::Get("GuildSettingsPanel.Tax.Amount"));
  ui::SetText(m_TaxButtonText, Language::Get("GuildSettingsPanel.Tax.Save"));
  ui::SetText(m_AccessInfo, Language::Get("GuildSettingsPanel.Access.Info"));
  for (int i = 0; i < 3; ++i) ui::SetText(m_ModeLabel[i], Language::Get("GuildSettingsPanel.Access.Mode" + std::to_string(i)));
  ui::SetText(m_AccessButtonText, Language::Get("GuildSettingsPanel.Access.Save"));

  // Level and progress as the panel opens; not redrawn later.
  const DataGuild& guild = *Data::m_Guild;
  ui::SetText(m_Level, Language::Get("All.Level", guild.m_Level));
  const float progress = Helper::GetGuildExpShare(guild.m_Exp, guild.m_Level);
  if (platform::Image* bar = m_Progress.Get()) bar->SetFillAmount(progress);
  // Rounded down, so 0.996 shows 99% and 100% appears only when the share is really full.
  ui::SetText(m_ProgressValue, Language::Format("{0}%", static_cast<int64_t>(std::floor(progress * 100))));
}

void GuildSettingsPanel::Start() {
  // Hides the panel before the request goes out, so no settings show until the record has arrived.
  Refresh(false);
  RequestFactory::Guild(platform::Bind(this, &GuildSettingsPanel::RequestGuild), true, false, false);
}

void GuildSettingsPanel::RequestGuild(bool result) {
  if (!result) {
    ClosePanel();
    return;
  }
  // Must come before Refresh(), which draws the tax from m_Tax and not from the record. As this is
  // the only place that reloads m_Tax, a tax still being edited survives the redraw after another
  // section is saved.
  m_Tax = Data::m_Guild->m_Tax;
  m_Mode = Data::m_Guild->m_Mode;
  Refresh(true);
}

void GuildSettingsPanel::Refresh(bool visible) {
  SetVisible(visible);
  if (!visible) {
    // While hidden the panel still covers the screen, so clicks don't reach what lies beneath. The
    // record isn't read on this path.
    if (auto* group = GetComponent<platform::CanvasGroup>()) group->blocksRaycasts = group->coversWhenClear = true;
    return;
  }
  // From here the widgets are set from the record, so each redraw puts the mode toggles and the
  // description back to what Data holds, including after the tax alone was saved.
  const DataGuild& guild = *Data::m_Guild;
  const bool editor = Data::m_GuildRank > 7;
  for (const auto* section : {&m_InfoControl, &m_TaxControl, &m_AccessControl}) Editable(section->Get(), editor);
  RefreshTax();
  for (int i = 0; i < 3; ++i)
    if (platform::Toggle* toggle = m_ModeToggle[i].Get()) toggle->SetIsOnWithoutNotify(guild.m_Mode == i);
  RefreshGuildIcon();
  // The text as its writer typed it: the field reads no markup.
  if (platform::InputField* input = m_InfoInput.Get()) input->SetTextWithoutNotify(guild.m_Info);
}

// Draws the edited value and disables the button that would leave the range: minus at 0, plus at
// kTaxMax. ClickChangeTax() calls it alone, so that changing the tax leaves the other sections
// untouched.
void GuildSettingsPanel::RefreshTax() {
  ui::SetText(m_TaxValue, Language::Format("{0}%", m_Tax));
  if (platform::Button* minus = m_TaxMinus.Get()) minus->interactable = m_Tax > 0;
  if (platform::Button* plus = m_TaxPlus.Get()) plus->interactable = m_Tax < kTaxMax;
}

void GuildSettingsPanel::RefreshGuildIcon() {
  if (GuildIcon* emblem = m_GuildIcon.Get()) emblem->Set(Data::m_Guild->m_Icon);
}

void GuildSettingsPanel::ClickChangeTax(int32_t step) {
  // The sum is formed in 64 bits, so a large step can't overflow before it is clamped: 28 + 5 is
  // held at 30, 3 - 5 at 0.
  m_Tax = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(m_Tax) + step, 0, kTaxMax));
  RefreshTax();
}

void GuildSettingsPanel::ClickSaveTax() {
  // Tax and mode share one request. Each save passes -1 in the other's place, so the edited but
  // unsaved other value isn't sent.
  RequestFactory::GuildSettings(platform::Bind(this, &GuildSettingsPanel::RequestGuildSettingsTax), m_Tax, -1);
}

void GuildSettingsPanel::ClickSaveMode() {
  for (int i = 0; i < 3; ++i) {
    // The toggles have no listeners here, so the choice is read only when saving. The first one
    // that is on wins; if none is on, m_Mode keeps its last value and that is sent.
    if (platform::Toggle* toggle = m_ModeToggle[i].Get(); toggle && toggle->IsOn()) {
      m_Mode = i;
      break;
    }
  }
  RequestFactory::GuildSettings(platform::Bind(this, &GuildSettingsPanel::RequestGuildSettingsMode), -1, m_Mode);
}

void GuildSettingsPanel::ClickSaveInfo() {
  const platform::InputField* input = m_InfoInput.Get();
  RequestFactory::GuildSettingsInfo(platform::Bind(this, &GuildSettingsPanel::RequestGuildSettingsInfo),
                                    input ? input->GetText() : "");
}

void GuildSettingsPanel::ClickChangeIcon() { GuildIconPanel::Show(); }

void GuildSettingsPanel::RequestGuildSettingsTax(bool result) {
  // After a refusal nothing is redrawn, so the edited tax stays on screen and can be sent again.
  if (!result) return;
  MessagePanel::Show(Language::Get("GuildSettingsPanel.Message.Tax"));
  Refresh(true);
}

void GuildSettingsPanel::RequestGuildSettingsMode(bool result) {
  if (!result) return;
  MessagePanel::Show(Language::Get("GuildSettingsPanel.Message.Mode"));
  Refresh(true);
}

void GuildSettingsPanel::RequestGuildSettingsInfo(bool result) {
  // Success shows no message here, unlike tax and mode; the field is just set again from the
  // record.
  if (result) Refresh(true);
}
