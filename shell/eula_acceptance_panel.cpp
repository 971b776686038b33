/*
 * Asks the player to accept the terms: Awake fills the layout and wires both buttons. Agreeing
 * stores the date of the terms and closes the panel; refusing shows a message and leaves this
 * panel open beneath it.
 */
#include "shell/eula_acceptance_panel.h"

#include "shell/eula_panel.h"
#include "shell/message_panel.h"
#include "shell/ui.h"
#include "state/config.h"
#include "state/language.h"

VARNHOLD_COMPONENT(EulaAcceptancePanel);

EulaAcceptancePanel* EulaAcceptancePanel::Show() { return Open(); }

void EulaAcceptancePanel::Awake() {
  PreparePanel(this, true);
  FillEulaPanel(Object());
  ui::SetText(Object(), "Panel/Button1/Text", Language::Get("Eula.ButtonAgree"));
  ui::SetText(Object(), "Panel/Button2/Text", Language::Get("Eula.ButtonNotAgree"));
  if (auto* agree = Find<platform::Button>("Panel/Button1")) agree->onClick.AddListener(this, [this] { OnButtonAgree(); });
  if (auto* refuse = Find<platform::Button>("Panel/Button2"))
    refuse->onClick.AddListener(this, [this] { OnButtonNotAgree(); });
}

void EulaAcceptancePanel::OnButtonAgree() {
  platform::log::Debug("EulaAcceptancePanel.OnButtonAgree()");
  // The date text itself is stored, not a yes or no, so terms with another date can be told from
  // the accepted ones.
  Config::m_Eula = Language::Get("Eula.Date");
  Config::Save();
  ClosePanel();
}

void EulaAcceptancePanel::OnButtonNotAgree() { MessagePanel::Show(Language::Get("EulaAcceptancePanel.NotAgreeInfo")); }
