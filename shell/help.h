#pragma once
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/task.h"
#include "platform/ui/widgets.h"
#include "shell/default_panel.h"

class HelpType {
 public:
  static constexpr int32_t MAIN = 0;
};

// A help button naming a topic. Until the player has opened the topic once, it pops up a hint
// bubble beside itself a second after it starts (unless the hint bubbles are switched off).
class HelpElement : public platform::Component {
 public:
  std::string m_Topic;
  void SetTopic(std::string topic) { m_Topic = std::move(topic); }
  void OnClick();
  platform::Task ShowHelpMessage(std::string key);

 protected:
  void Configure(const platform::Properties& p) override;
  void Awake() override;
  void Start() override;
};

// The hint bubble: fades in for half a second, stays five, fades out for half a second, then
// goes. A tap opens the topic's help.
class HelpMessage : public platform::Component {
 public:
  static constexpr float DurationPhase1 = 0.5f;
  static constexpr float DurationPhase2 = 5.0f;
  static constexpr float DurationPhase3 = 0.5f;

  double m_Time = 0;
  platform::Ref<platform::CanvasGroup> m_CanvasGroup;
  std::string m_Topic;

  void Set(std::string text, std::string topic);
  void OnClick();
  // Every bubble on the screen goes (the hint bubbles were switched off).
  static void HideAll();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
};

// The long text of one help topic; opening it counts the topic as seen.
class HelpPanel : public DefaultPanel<HelpPanel> {
 public:
  std::string m_Key;
  static HelpPanel* Show(std::string key);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_Text;
};
