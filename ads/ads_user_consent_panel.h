#pragma once
#include <memory>
#include <string>

#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/sprite.h"
#include "platform/ui/widgets.h"
#include "shell/standalone_dialog.h"

// Asks whether the ad networks may keep using the player's data to tailor ads, in the phone's
// system language, and reports the answer through OnUserConsent; then it closes. It stores
// nothing: its callers keep the answer. Its callers copy its template at the top level of the
// scene (it has a canvas of its own) and subscribe to `Instance`; it is outside the panel stack
// and ends with its scene, unanswered.
class AdsUserConsentPanel : public StandaloneDialog<AdsUserConsentPanel> {
 public:
  using FlagEvent = platform::Event<bool>;

  static inline std::string appName = "MyApp";
  static inline std::shared_ptr<const platform::Sprite> appIcon;

  FlagEvent OnUserConsent;

  void OnClickYes();
  void OnClickNo();
  // {0} in `info` stands for the app's name.
  void Translate(const std::string& intro, const std::string& question, const std::string& info,
                 const std::string& buttonYes, const std::string& buttonNo);
  void TranslateEnglish();
  void TranslateGerman();
  void TranslateFrench();
  void TranslateSpanish();
  void TranslatePortuguese();
  void TranslateRussian();
  void TranslateChinese();
  void TranslateKorean();
  void TranslateJapanese();
  void TranslateIndonesian();
  void TranslateVietnamese();
  void TranslateThai();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  void Answer(bool consent);
  bool answered_ = false;
  platform::Ref<platform::Text> m_Name, m_Intro, m_Question, m_Info, m_YesText, m_NoText;
  platform::Ref<platform::Image> m_Icon;
  platform::Ref<platform::Button> m_ButtonYes, m_ButtonNo;
};
