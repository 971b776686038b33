#pragma once
#include <memory>
#include <string>

#include "platform/event.h"
#include "platform/object.h"
#include "platform/sprite.h"

// Asks whether the ad networks may keep using the player's data to tailor ads, in the phone's
// system language, and reports the answer through OnUserConsent; then it closes. It stores
// nothing: its callers keep the answer. A copy of its template at the top level of the scene,
// with a canvas of its own, outside the panel stack.
class AdsUserConsentPanel : public platform::Component {
 public:
  using FlagEvent = platform::Event<bool>;

  static inline platform::Ref<AdsUserConsentPanel> Instance;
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
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Answer(bool consent);
  bool answered_ = false;
};
