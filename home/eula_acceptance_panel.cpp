/*
 * Asks the player to accept the terms. Agreeing stores the terms' date in Config and closes the
 * panel; refusing only shows a message, so the panel stays open.
 */
#include "home/eula_acceptance_panel.h"

#include "home/eula_panel.h"
#include "shell/message_panel.h"
#include "shell/ui.h"
#include "state/config.h"
#include "state/language.h"

VARNHOLD_COMPONENT(EulaAcceptancePanel);

EulaAcceptancePanel* EulaAcceptancePanel::Show() { return Open(); }

void EulaAcceptancePanel::DeclareParts(platform::Parts& parts) {
  m_Texts.Declare(parts);
  parts.Bind(m_Agree, "Panel/Button1");
  parts.Bind(m_AgreeText, "Panel/Button1/Text");
  parts.Bind(m_Refuse, "Panel/Button2");
  parts.Bind(m_RefuseText, "Panel/Button2/Text");
}

void EulaAcceptancePanel::Awake() {
  PreparePanel(this, true);
  m_Texts.Fill();
  ui::SetText(m_AgreeText, Language::Get("Eula.ButtonAgree"));
  ui::SetText(m_RefuseText, Language::Get("Eula.ButtonNotAgree"));
  ui::OnClick(m_Agree, this, [this] { OnButtonAgree(); });
  ui::OnClick(m_Refuse, this, [this] { OnButtonNotAgree(); });
}

void EulaAcceptancePanel::OnButtonAgree() {
  platform::log::Debug("EulaAcceptancePanel.OnButtonAgree()");
  // The date's text is itself the record of consent, so terms with another date no longer match
  // it. It is set before Save so that the saved configuration includes it.
  Config::m_Eula = Language::Get("Eula.Date");
  Config::Save();
  ClosePanel();
}

void EulaAcceptancePanel::OnButtonNotAgree() { MessagePanel::Show(Language::Get("EulaAcceptancePanel.NotAgreeInfo")); }
