#pragma once
#include "shell/default_panel.h"

// Two fixed texts of the account area: the game's story and the about page.
class StoryPanel : public DefaultPanel<StoryPanel> {
 public:
  static StoryPanel* Show() { return Open(); }

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_Content;
};

class AboutPanel : public DefaultPanel<AboutPanel> {
 public:
  static AboutPanel* Show() { return Open(); }

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_Content;
};
