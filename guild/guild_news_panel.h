#pragma once
#include <cstdint>

#include "shell/default_panel.h"

// Writes a new guild news entry, edits the player's own entry or deletes any entry. The guild
// scene opens it for ranks above 5 only; the panel itself checks no rank.
class GuildNewsPanel : public DefaultPanel<GuildNewsPanel> {
 public:
  platform::ObjectRef m_Panel;
  int64_t m_NewsId = 0;  // 0: a new entry

  static GuildNewsPanel* Show(int64_t newsId);
  void ClickButtonSave();
  void ClickButtonDelete();
  void RequestGuildNews(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_Placeholder, m_DeleteText, m_SaveText;
  platform::Ref<platform::InputField> m_Input;
  platform::Ref<platform::Button> m_ButtonDelete, m_ButtonSave;
};
