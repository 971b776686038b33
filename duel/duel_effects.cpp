/*
 * Draws the fight's passing animations by working out colour, scale or position each frame from
 * the time left until a stored end. A starting call such as SetDamage or Initialize stores that
 * end, and Update plays it out. The value and the countdown remove themselves when done, while the
 * attack and the two skill effects go back to alpha 0 and wait with m_Active false for the next
 * start. Starting one again before it ends restarts its time.
 */
#include "duel/duel_effects.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "net/server.h"
#include "platform/engine/registry.h"
#include "shell/ui.h"
#include "state/base_records.h"
#include "state/helper.h"

VARNHOLD_COMPONENT(EffectDuelValue);
VARNHOLD_COMPONENT(EffectDuelCountdown);
VARNHOLD_COMPONENT(EffectDuelAttack);
VARNHOLD_COMPONENT(EffectDuelSkillActivate);
VARNHOLD_COMPONENT(EffectDuelSkillTarget);

namespace {
double Now() { return platform::clock::Time(); }

void SetGroupAlpha(const platform::Ref<platform::CanvasGroup>& group, float alpha) {
  if (group) group->alpha = alpha;
}

}  // namespace

namespace duel_screen {
platform::Vec3 CenterOf(const platform::GameObject* go) {
  const platform::Vec2 c = go->WorldRect().Center();
  return {c.x, c.y, 0};
}

void PlaceCenterAt(platform::GameObject* go, platform::Vec3 point) {
  const platform::Rect parent = go->Parent() ? go->Parent()->WorldRect() : platform::Rect{};
  const platform::Rect own = go->LocalRect();
  // The rect is relative to the parent's corner, so both the parent's origin and half the object's
  // own size come off: point x 500, parent x 100 and width 80 give 360. The z of the point is not
  // used.
  go->SetRect({point.x - parent.x - own.w / 2, point.y - parent.y - own.h / 2, own.w, own.h});
}

void SetScale(platform::GameObject* go, float xy) { go->localScale = {xy, xy, 1}; }
float ScaleOf(const platform::GameObject* go) { return go->localScale.x; }
}  // namespace duel_screen

// --- EffectDuelValue ---

void EffectDuelValue::Awake() { m_Text = GetComponent<platform::Text>(); }

void EffectDuelValue::Show(std::string text, int red, int green, int blue) {
  m_EndTime = Now() + 1;
  m_ColorR = red / 255.0f;
  m_ColorG = green / 255.0f;
  m_ColorB = blue / 255.0f;
  if (!m_Text) return;
  // DuelHeroControl::SetHero and the end of Update leave the text disabled, so it must be switched
  // on here.
  m_Text->SetEnabled(true);
  m_Text->SetText(std::move(text));
  m_Text->color = {m_ColorR, m_ColorG, m_ColorB, 1};
}

void EffectDuelValue::SetDamage(int32_t damage) { Show("-" + std::to_string(damage), 225, 0, 0); }
void EffectDuelValue::SetHealing(int32_t healing) { Show("+" + std::to_string(healing), 0, 191, 0); }
void EffectDuelValue::SetEvade() { Show("***", 225, 100, 0); }

void EffectDuelValue::Update() {
  const double now = Now();
  if (now > m_EndTime) {
    if (m_Text) m_Text->SetEnabled(false);
    // Removes just this component; the text object stays for the next value.
    platform::Destroy(this);
    return;
  }
  const double r = m_EndTime - now;
  // Opaque until half a second is left, then twice the rest: 0.25 s gives alpha 0.5.
  if (m_Text) m_Text->color = {m_ColorR, m_ColorG, m_ColorB, r < 0.5 ? static_cast<float>(2 * r) : 1.0f};
}

// --- EffectDuelCountdown ---

void EffectDuelCountdown::Awake() {
  m_Text = GetComponent<platform::Text>();
  if (m_Text) m_ColorR = m_Text->color.r, m_ColorG = m_Text->color.g, m_ColorB = m_Text->color.b;
}

void EffectDuelCountdown::Initialize(platform::WallTime start) {
  const double left = std::chrono::duration<double>(start - platform::clock::Now()).count();
  // Turns a wall-clock instant into frame-clock time. m_EndTime starts at 0, so this must be
  // called before the first Update or the countdown ends at once, as it does for a start already
  // past.
  m_EndTime = Now() + left;
  Server::Log("Initialize: " + std::to_string(left));
}

void EffectDuelCountdown::Update() {
  const double now = Now();
  if (now > m_EndTime) {
    platform::Destroy(Object());
    return;
  }
  const double r = m_EndTime - now;
  // The fraction of the second drives the pulse: with 2.3 s left the text is 3, alpha 0.3 and
  // scale 1.6, and each new second jumps back to nearly opaque and triple size.
  const auto f = static_cast<float>(std::fmod(r, 1.0));
  if (m_Text) {
    m_Text->SetText(std::to_string(static_cast<int64_t>(std::ceil(r))));
    m_Text->color = {m_ColorR, m_ColorG, m_ColorB, f};
  }
  duel_screen::SetScale(Object(), 2 * f + 1);
}

// --- EffectDuelAttack ---

void EffectDuelAttack::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Background, "Background");
  parts.Bind(m_Icon, "Icon");
}

void EffectDuelAttack::Awake() {
  BindParts("scene/Duel");
  m_CanvasGroup = GetComponent<platform::CanvasGroup>();
  m_Active = false;
  SetGroupAlpha(m_CanvasGroup, 0);
}

void EffectDuelAttack::Initialize(int32_t baseId, platform::Vec3 posStart, platform::Vec3 posEnd) {
  // Base id 0 means no weapon, shown by the "slot0" picture on the quality 0 background.
  const bool armed = baseId != 0;
  ui::SetImage(m_Background.Get(), armed ? Helper::GetItemBackground(baseId) : Helper::GetQualityBackground(0));
  ui::SetImage(m_Icon.Get(), armed ? Helper::GetItemIcon(baseId) : BaseItem::GetIconByName("slot0"));
  duel_screen::PlaceCenterAt(Object(), posStart);
  SetGroupAlpha(m_CanvasGroup, 0.75f);
  m_Target = posEnd;
  m_Start = Now();
  m_End = m_Start + 0.8;
  m_Active = true;
}

void EffectDuelAttack::Update() {
  if (!m_Active) return;
  const double now = Now();
  if (now > m_End) {
    m_Active = false;
    SetGroupAlpha(m_CanvasGroup, 0);
    return;
  }
  // t is applied to the way left from the current centre, not from the start, so the icon closes
  // in early: at 0.4 s t is 0.5 and that one frame covers half of what remains.
  const auto t = static_cast<float>(std::clamp((now - m_Start) / (m_End - m_Start), 0.0, 1.0));
  const platform::Vec3 at = duel_screen::CenterOf(Object());
  duel_screen::PlaceCenterAt(Object(), {at.x + (m_Target.x - at.x) * t, at.y + (m_Target.y - at.y) * t,
                                        at.z + (m_Target.z - at.z) * t});
}

// --- EffectDuelSkillActivate ---

void EffectDuelSkillActivate::Awake() {
  BindParts("prefab/DuelHeroElement");
  m_CanvasGroup = GetComponent<platform::CanvasGroup>();
  m_Image = GetComponent<platform::Image>();
  Hide();
}

void EffectDuelSkillActivate::Hide() {
  m_Active = false;
  SetGroupAlpha(m_CanvasGroup, 0);
}

void EffectDuelSkillActivate::Show() {
  m_Active = true;
  SetGroupAlpha(m_CanvasGroup, ALPHA_MAX);
}

void EffectDuelSkillActivate::Initialize(int32_t skillId) {
  ui::SetImage(m_Icon.Get(), Helper::GetSkillIcon(skillId));
  m_EndTime = Now() + DURATION;
  Show();
}

void EffectDuelSkillActivate::Update() {
  if (!m_Active) return;
  const double now = Now();
  if (now >= m_EndTime) {
    Hide();
    return;
  }
  // With 0.2 s left p is 0.25, so alpha is 0.225 and scale 2.5.
  const auto p = static_cast<float>((m_EndTime - now) / DURATION);
  SetGroupAlpha(m_CanvasGroup, ALPHA_MAX * p);
  duel_screen::SetScale(Object(), 1 + 2 * (1 - p));
}

// --- EffectDuelSkillTarget ---

void EffectDuelSkillTarget::Awake() {
  BindParts("prefab/DuelHeroElement");
  m_CanvasGroup = GetComponent<platform::CanvasGroup>();
  m_Image = GetComponent<platform::Image>();
  Hide();
}

void EffectDuelSkillTarget::Hide() {
  m_Active = false;
  SetGroupAlpha(m_CanvasGroup, 0);
}

void EffectDuelSkillTarget::Show() {
  m_Active = true;
  // Stays invisible, because Update leaves the alpha alone until DELAY has passed.
  SetGroupAlpha(m_CanvasGroup, 0);
}

void EffectDuelSkillTarget::Initialize(int32_t skillId) {
  ui::SetImage(m_Icon.Get(), Helper::GetSkillIcon(skillId));
  m_StartTime = Now() + DELAY;
  m_EndTime = m_StartTime + DURATION;
  Show();
}

void EffectDuelSkillTarget::Update() {
  if (!m_Active) return;
  const double now = Now();
  if (now >= m_EndTime) {
    Hide();
    return;
  }
  if (now < m_StartTime) return;
  // Runs the other way from the activation: with 0.1 s left p is 0.2, so alpha is 0.72 and scale
  // 1.4.
  const auto p = static_cast<float>((m_EndTime - now) / DURATION);
  SetGroupAlpha(m_CanvasGroup, ALPHA_MAX * (1 - p));
  duel_screen::SetScale(Object(), 1 + 2 * p);
}
