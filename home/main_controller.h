#pragma once
#include <string>
#include <string_view>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"
#include "shell/default_controller.h"

class UserIcon;

// The main scene's controller, the player's home screen: avatar and name, the account buttons,
// the six groups of feature buttons with their level locks, badges and event labels, and the
// banner. On start it announces a newer app version once, then asks for "main.php".
class MainController : public DefaultController {
 public:
  static constexpr int32_t kAdventureLevel = 3;
  static constexpr int32_t kDuelsLevel = 11;

  platform::Ref<platform::Button> m_MenuMailbox, m_MenuTasks, m_MenuTavern, m_MenuDuels, m_MenuGuild, m_MenuCalendar,
      m_MenuCompetition, m_MenuAdventure, m_MenuEvents;
  platform::ObjectRef m_AccountControl;
  platform::Ref<UserIcon> m_UserIcon;

  // The menu of the loaded main scene; none once that scene has gone.
  static inline platform::Ref<MainController> Instance;

  void Refresh();
  void RefreshMenuNew();
  void SetUserIcon(std::string_view icon);
  void UpdateTaskNew();
  void UpdateMenuEvent();
  void ShowVersionInfo();
  void RequestMain(bool result);

  void ClickMailbox();
  void ClickEvent();
  void ClickTasks();
  void ClickTavern();
  void ClickCompetition();
  void ShowCalendar();
  void ClickAdventure();
  void ClickDuels();
  void ClickGuild();
  void ClickMyPortrait();
  void ClickSettings();
  void ClickStory();
  void ClickNews();
  void ClickFaq();
  void ClickChangelog();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  struct FeatureButton;
  static const FeatureButton kFeatures[9];
  void Lock(platform::Button* button, bool locked);
};
