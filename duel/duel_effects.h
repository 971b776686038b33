#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/clock.h"
#include "platform/engine/object.h"
#include "platform/engine/types.h"
#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"

// The fight scene's small animations. Each runs on the frame clock once it has been started and
// neither talks to the server nor changes the duel state.

// Damage, healing or an evasion over a hero: opaque for half a second, then fading out by 1 s.
// Added to the hero element's text "Value"; it removes itself when done.
class EffectDuelValue : public platform::Component {
 public:
  double m_EndTime = 0;
  float m_ColorR = 1, m_ColorG = 1, m_ColorB = 1;
  platform::Ref<platform::Text> m_Text;

  void SetDamage(int32_t damage);
  void SetHealing(int32_t healing);
  void SetEvade();

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Show(std::string text, int red, int green, int blue);
};

// The seconds before the fight begins; destroys its object at the start instant.
class EffectDuelCountdown : public platform::Component {
 public:
  double m_EndTime = 0;
  float m_ColorR = 1, m_ColorG = 1, m_ColorB = 1;
  platform::Ref<platform::Text> m_Text;

  void Initialize(platform::WallTime start);

 protected:
  void Awake() override;
  void Update() override;
};

// The attacker's weapon flying to the defender, on the scene's one "Attack" object, reused for
// every attack. Positions are canvas points of the objects' centres.
class EffectDuelAttack : public platform::PartsOwner {
 public:
  platform::Vec3 m_Target;
  double m_Start = 0, m_End = 0;
  bool m_Active = false;

  void Initialize(int32_t baseId, platform::Vec3 posStart, platform::Vec3 posEnd);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Update() override;

 private:
  platform::Ref<platform::CanvasGroup> m_CanvasGroup;
  platform::Ref<platform::Image> m_Background, m_Icon;
};

// A fired skill's icon swelling to three times its size while fading out.
class EffectDuelSkillActivate : public platform::PartsOwner {
 public:
  static constexpr float DURATION = 0.8f;
  static constexpr float ALPHA_MAX = 0.9f;
  bool m_Active = false;
  double m_EndTime = 0;
  platform::Ref<platform::CanvasGroup> m_CanvasGroup;
  platform::Ref<platform::Image> m_Image;

  void Initialize(int32_t skillId);
  void Show();
  void Hide();

 protected:
  void DeclareParts(platform::Parts& parts) override { parts.Bind(m_Icon, "Icon"); }
  void Awake() override;
  void Update() override;

 private:
  platform::Ref<platform::Image> m_Icon;
};

// A skill's icon closing in on the hero it lands on, after a short wait.
class EffectDuelSkillTarget : public platform::PartsOwner {
 public:
  static constexpr float DELAY = 0.5f;
  static constexpr float DURATION = 0.5f;
  static constexpr float ALPHA_MAX = 0.9f;
  bool m_Active = false;
  double m_StartTime = 0, m_EndTime = 0;
  platform::Ref<platform::CanvasGroup> m_CanvasGroup;
  platform::Ref<platform::Image> m_Image;

  void Initialize(int32_t skillId);
  void Show();
  void Hide();

 protected:
  void DeclareParts(platform::Parts& parts) override { parts.Bind(m_Icon, "Icon"); }
  void Awake() override;
  void Update() override;

 private:
  platform::Ref<platform::Image> m_Icon;
};

namespace duel_screen {
// The canvas point at the centre of an object.
platform::Vec3 CenterOf(const platform::GameObject* go);
// Moves the object so that its centre lies at the canvas point.
void PlaceCenterAt(platform::GameObject* go, platform::Vec3 point);
// An object's scale in the two screen axes.
void SetScale(platform::GameObject* go, float xy);
float ScaleOf(const platform::GameObject* go);
}  // namespace duel_screen
