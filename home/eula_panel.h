#pragma once
#include <string>

#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"
#include "shell/default_panel.h"

// The terms of use as they currently read: "Eula.Text" with the agree button's label for
// "{Button}" and the date for "{Date}", replaced as plain text.
std::string EulaTermsText();

// The headline and the terms, laid out alike in both terms panels.
struct EulaTexts {
  platform::Ref<platform::Text> m_Headline;
  platform::Ref<platform::Text> m_Terms;

  void Declare(platform::Parts& parts);
  void Fill() const;
};

// The read-only terms, opened from the settings; closed through the panel base, by the back key
// or its close button (a phone without a back key has no other way out).
class EulaPanel : public DefaultPanel<EulaPanel> {
 public:
  static EulaPanel* Show();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;

 private:
  EulaTexts m_Texts;
};
