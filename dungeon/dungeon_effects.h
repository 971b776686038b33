#pragma once
#include <cstdint>

#include "platform/engine/object.h"
#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"

// The dungeon's settings dialog: control layout, brightness and volume, each applied and saved
// at once through the dungeon controller.
class DungeonSettingsPanel : public platform::PartsOwner {
 public:
  platform::ObjectRef m_FormatControl, m_GraphicsControl;
  platform::Ref<platform::Slider> m_SliderBrightness, m_SliderVolume;

  void OnClickCasualLeft();
  void OnClickCasualRight();
  void OnClickPro();
  void OnChangeBrightness();
  void OnChangeVolume();
  void ClosePanel();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  void RefreshLayoutButtons();
  void SetMode(int32_t mode);

  platform::Ref<platform::Text> headline_, formatHeadline_, casualLeftLabel_, casualRightLabel_, proLabel_,
      brightnessLabel_, volumeLabel_;
  platform::Ref<platform::Button> casualLeft_, casualRight_, pro_;
};

// One badge of the hero's buff list, counting down its buff's time. The fire and poison debuffs
// cost the hero 1 life every 0.5 s while the badge lasts.
class DungeonBuffElement : public platform::Component {
 public:
  platform::Ref<platform::Image> m_Filler;
  double m_Time = 0;  // when the buff ends
  double m_Next = 0;  // the next damage tick; 0 for none
  float m_Duration = 0;
  int32_t m_SkillId = 0;

  void Set(int32_t skillId, float duration);

 protected:
  void Awake() override;
  void Update() override;

 private:
  platform::Ref<platform::Image> icon_;
};

// A short flash of a damage value: the text "-{0}", its group's alpha rising to 1 at half the
// pulse and falling back to 0.
class DamagePulse : public platform::Component {
 public:
  double m_StartTime = 0;
  bool m_IsRunning = false;
  float m_Duration = 1;
  platform::Ref<platform::CanvasGroup> m_CanvasGroup;
  platform::Ref<platform::Text> m_Value;

  void Pulse(int32_t value);

 protected:
  void OnEnable() override;
  void Update() override;
  virtual platform::Text* FindValue() = 0;

 private:
  bool enabledOnce_ = false;
};

// The red border around the screen with the damage the hero took.
class BloodyBorders : public DamagePulse {
 public:
  static inline platform::Ref<BloodyBorders> instance;

 protected:
  void Awake() override;
  void OnDestroy() override;
  platform::Text* FindValue() override;
};

// The damage number of the enemy just hit.
class TargetDamage : public DamagePulse {
 public:
  static inline platform::Ref<TargetDamage> instance;

 protected:
  void Awake() override;
  void OnDestroy() override;
  platform::Text* FindValue() override;
};
