#pragma once
#include <string>

#include "shell/default_panel.h"

// The terms of use as they currently read: "Eula.Text" with the agree button's label for
// "{Button}" and the date for "{Date}", replaced as plain text.
std::string EulaTermsText();
// Writes the headline and the terms into a terms panel's layout.
void FillEulaPanel(const platform::GameObject* panel);

// The read-only terms, opened from the settings; closed through the panel base.
class EulaPanel : public DefaultPanel<EulaPanel> {
 public:
  static EulaPanel* Show();

 protected:
  void Awake() override;
};
