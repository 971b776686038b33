#pragma once
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/types.h"
#include "platform/ui/tween.h"
#include "platform/ui/widgets.h"

// Small effects that a screen adds to one of its objects; each drives one property from the
// frame time and removes itself when done. Scaling effects set the object's localScale, so
// the object takes touches where it is drawn.

// Counts the number of a text to a new value within m_Duration, with "." thousands separators.
class EffectTop : public platform::Component {
 public:
  platform::Ref<platform::Text> m_Text;
  double m_StartTime = 0;
  int m_ValueStart = 0;
  int m_ValueEnd = 0;
  int m_ValueDiff = 0;
  bool m_IsRunning = false;
  float m_Duration = 1;
  void SetValue(int value) { m_ValueEnd = value; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
};

// Swells the object by up to 10 % and back, m_Runs times (-1: until stopped).
class EffectScaleBump : public platform::Component {
 public:
  double m_StartTime = 0;
  bool m_IsRunning = false;
  bool m_IsDestroyable = false;
  float m_Duration = 0.8f;
  int m_Runs = 1;
  void SetPulseCount(int c) { m_Runs = c; }
  void SetPulseDuration(float dur) { m_Duration = dur; }
  void StopDestroy();

 protected:
  void Start() override;
  void Update() override;

 private:
  void End();
};

// Swings the image's colour towards m_Fade and back, m_Runs times (-1: until stopped).
class EffectPulseImage : public platform::Component {
 public:
  platform::Ref<platform::Image> m_Image;
  double m_StartTime = 0;
  platform::Color m_Color;
  bool m_IsRunning = false;
  bool m_IsDestroyable = false;
  float m_Duration = 2;
  int m_Runs = -1;
  platform::Color m_Fade{0, 0, 0, 0};

  void BeginPulse();
  void SetPulseColor(int cr, int cg, int cb, int ca);
  void SetPulseColor(float cr, float cg, float cb, float ca);
  void SetPulseCount(int c) { m_Runs = c; }
  void SetPulseDuration(float dur) { m_Duration = dur; }
  void StopDestroy();

 protected:
  void Start() override { BeginPulse(); }
  void Update() override;

 private:
  void End();
};

// The yellow pulse that marks the selected cell of a grid: started on a cell, stopped (and
// removed) through the handle it gave.
platform::Ref<EffectPulseImage> StartSelectionPulse(platform::GameObject* cell);
void StopSelectionPulse(platform::Ref<EffectPulseImage>& pulse);

// The same pulse, begun only by its start step.
class EffectPulseText : public EffectPulseImage {
 private:
  using EffectPulseImage::BeginPulse;
};

// Shows a blink colour m_BlinkCount times.
class EffectImageBlink : public platform::Component {
 public:
  int m_BlinkCount = 0;
  float m_BlinkTime = 0;
  float m_BlinkDelay = 0;
  platform::Color m_BlinkColor;
  float m_ColorR = 1, m_ColorG = 1, m_ColorB = 1, m_ColorA = 1;
  platform::Ref<platform::Image> m_Image;
  double m_NextTime = 0;
  bool m_IsActive = false;
  bool m_IsBlinking = false;

  void Initialize(int blinkCount, float blinkTime, float blinkDelay, platform::Color blinkColor);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Restore();
};

// A pointer marker that shrinks to 0.4 while becoming opaque, once every m_Duration, without end.
class EffectCrosshair : public platform::Component {
 public:
  float m_Duration = 1;
  double m_EndTime = 0;
  float m_ColorR = 1, m_ColorG = 0, m_ColorB = 0;
  platform::Ref<platform::Image> m_Image;
  void Reset();

 protected:
  void Awake() override;
  void Start() override { Reset(); }
  void Update() override;
};

// Fades a whole opacity-and-input group in or out.
class EffectFadePanel : public platform::Component {
 public:
  platform::Ref<platform::CanvasGroup> m_CanvasGroup;
  double m_StartTime = 0, m_EndTime = 0;
  bool m_FadeIn = false;
  void Initialize(bool fadeIn, float duration);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  platform::Ref<platform::Tween> fade_;
};

// A menu row with the text "Label" and the badge "New" with its "Icon".
class MenuElement : public platform::Component {
 public:
  void SetLabel(std::string label);
  void SetNew(bool isNew);
};
