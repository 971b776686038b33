#pragma once
#include <cstdint>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

// The icon of one timed skill effect on a hero. It removes itself when the effect's time is up
// or when the server ends the effect; the kind that blocks skills locks the hero's skill buttons
// while it lasts.
class DuelEffectElement : public platform::Component {
 public:
  double m_EndTime = 0;  // on the frame clock
  int64_t m_HeroId = 0;
  int32_t m_Type = 0;
  int32_t m_Id = 0;

  // `duration` in milliseconds.
  void Initialize(int64_t heroId, int32_t id, int32_t type, int32_t duration);
  void Destroy();
  void SetPreventSkills(bool active);

 protected:
  void Update() override;

 private:
  bool m_Destroyed = false;
};

// The ripple at a tap: grows from nothing to full size and fades out.
class DuelTouch : public platform::Component {
 public:
  float m_Duration = 0.25f;
  double m_Time = 0;  // on the frame clock, when the ripple ends
  platform::Color m_Color;
  platform::Ref<platform::Image> m_Image;

 protected:
  void Configure(const platform::Properties& p) override;
  void Awake() override;
  void Update() override;
};
