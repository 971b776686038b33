/*
 * Small visual effects that are added to an object, change it from the frame time and take
 * themselves off again. Start, BeginPulse or Initialize notes a start or end time, and Update
 * turns the time passed into a number, scale or colour; the crosshair alone restarts without end.
 * The scale and image pulses share PulseStep, which holds the timing and the run count.
 * StopDestroy only sets flags, so the resting look comes back in the next Update. The panel fade
 * differs: a tween moves the opacity and its completion removes the effect.
 */
#include "shell/effects.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <optional>

#include "net/server.h"
#include "platform/engine/clock.h"
#include "platform/engine/registry.h"
#include "shell/ui.h"
#include "state/helper.h"

VARNHOLD_COMPONENT(EffectTop);
VARNHOLD_COMPONENT(EffectScaleBump);
VARNHOLD_COMPONENT(EffectPulseImage);
VARNHOLD_COMPONENT(EffectPulseText);
VARNHOLD_COMPONENT(EffectImageBlink);
VARNHOLD_COMPONENT(EffectCrosshair);
VARNHOLD_COMPONENT(EffectFadePanel);
VARNHOLD_COMPONENT(MenuElement);

namespace {
double Now() { return platform::clock::Time(); }

// |sin| over one pulse: 0 at its ends, 1 in its middle.
float PulseShape(double elapsed, float duration) {
  return static_cast<float>(std::fabs(std::sin(std::numbers::pi * elapsed / duration)));
}

// One pulse has ended: lowers the count of a limited run. True when the run is over.
bool PulseEnded(int& runs) {
  // Only counts of 1 or more go down, so -1 never reaches 0 and pulses until stopped. A count of 0
  // ends after its first pulse, just as 1 does.
  if (runs >= 1) --runs;
  return runs == 0;
}

// This frame's pulse shape, restarting the pulse after each one; none once a limited run is over.
std::optional<float> PulseStep(double& startTime, float duration, int& runs, double now) {
  const double elapsed = now - startTime;
  // Taken before the restart below, so the frame that passes the end still draws the tail of the
  // old pulse: 0.82 s into a 0.8 s pulse gives about 0.08.
  const float shape = PulseShape(elapsed, duration);
  if (elapsed > duration) {
    if (PulseEnded(runs)) return std::nullopt;
    startTime = now;
  }
  return shape;
}
}  // namespace

// --- EffectTop ---

void EffectTop::Awake() {
  m_Text = GetComponent<platform::Text>();
  std::string shown = m_Text ? m_Text->GetText() : std::string();
  // The dots are thousands separators, so "12.500" is read as 12500.
  std::erase(shown, '.');
  // A text that holds no whole number counts from 0.
  char* end = nullptr;
  long long value = std::strtoll(shown.c_str(), &end, 10);
  bool whole = !shown.empty() && end && *end == '\0' && value >= INT32_MIN && value <= INT32_MAX;
  m_ValueStart = whole ? static_cast<int>(value) : 0;
}

// The target is read here, so SetValue has to be called before this step; a later call changes
// only the last number written, not the counting towards it.
void EffectTop::Start() {
  m_ValueDiff = static_cast<int>(static_cast<int64_t>(m_ValueEnd) - m_ValueStart);
  m_StartTime = Now();
  m_IsRunning = true;
}

void EffectTop::Update() {
  if (m_ValueDiff == 0 || !m_Text) {
    platform::Destroy(this);
    return;
  }
  if (!m_IsRunning) return;
  double elapsed = Now() - m_StartTime;
  // The last step writes the target itself, so the text ends exact whatever the frame times were.
  if (elapsed > m_Duration) {
    m_Text->SetText(Helper::NumberFormatter(m_ValueEnd));
    m_IsRunning = false;
    platform::Destroy(this);
    return;
  }
  // Rounded up, so a rising count moves on at once: from 100 to 200, a quarter of the way plus a
  // little (25.5) shows 126. A falling one from 200 to 100 shows 175 at the same point.
  auto value = static_cast<int64_t>(m_ValueStart + std::ceil(elapsed / m_Duration * m_ValueDiff));
  m_Text->SetText(Helper::NumberFormatter(value));
}

// --- EffectScaleBump ---

void EffectScaleBump::Start() {
  m_StartTime = Now();
  m_IsRunning = true;
}

void EffectScaleBump::StopDestroy() {
  m_IsRunning = false;
  m_IsDestroyable = true;
}

// Leaves the object at scale 1, whatever scale it had before the effect, so it suits objects that
// rest at 1.
void EffectScaleBump::End() {
  m_IsRunning = false;
  Object()->localScale = {1, 1, 1};
  platform::Destroy(this);
}

void EffectScaleBump::Update() {
  if (m_IsRunning) {
    auto s = PulseStep(m_StartTime, m_Duration, m_Runs, Now());
    if (!s) {
      End();
      return;
    }
    // The middle of a pulse gives 1.1 in width and height; depth stays at 1.
    Object()->localScale = {1 + 0.1f * *s, 1 + 0.1f * *s, 1};
  }
  if (m_IsDestroyable) End();
}

// --- EffectPulseImage ---

void EffectPulseImage::BeginPulse() {
  m_Image = GetComponent<platform::Image>();
  if (m_Image) m_Color = m_Image->color;
  m_StartTime = Now();
  m_IsRunning = true;
}

// Whole numbers run from 0 to 255 and the float overload from 0 to 1. The argument types choose
// between them, so (1, 1, 1, 1) means almost black and clear here, while 1.0f four times means
// opaque white.
void EffectPulseImage::SetPulseColor(int cr, int cg, int cb, int ca) {
  m_Fade = {cr / 255.0f, cg / 255.0f, cb / 255.0f, ca / 255.0f};
}

void EffectPulseImage::SetPulseColor(float cr, float cg, float cb, float ca) { m_Fade = {cr, cg, cb, ca}; }

void EffectPulseImage::StopDestroy() {
  m_IsRunning = false;
  m_IsDestroyable = true;
}

void EffectPulseImage::End() {
  m_IsRunning = false;
  if (m_Image) m_Image->color = m_Color;
  platform::Destroy(this);
}

void EffectPulseImage::Update() {
  // Without an image no pulse is counted, so the effect stays until StopDestroy is called.
  if (m_IsRunning && m_Image) {
    auto pulse = PulseStep(m_StartTime, m_Duration, m_Runs, Now());
    if (!pulse) {
      End();
      return;
    }
    // A straight mix, alpha included: halfway (0.5) from white to opaque yellow, blue stands at
    // 0.5 and the other channels stay at 1.
    auto mix = [s = *pulse](float from, float to) { return from + s * (to - from); };
    m_Image->color = {mix(m_Color.r, m_Fade.r), mix(m_Color.g, m_Fade.g), mix(m_Color.b, m_Fade.b),
                      mix(m_Color.a, m_Fade.a)};
  }
  if (m_IsDestroyable) End();
}

// --- EffectImageBlink ---

void EffectImageBlink::Awake() {
  m_Image = GetComponent<platform::Image>();
  if (m_Image) {
    const platform::Color& c = m_Image->color;
    m_ColorR = c.r, m_ColorG = c.g, m_ColorB = c.b, m_ColorA = c.a;
  }
  m_NextTime = Now();
}

void EffectImageBlink::Initialize(int blinkCount, float blinkTime, float blinkDelay, platform::Color blinkColor) {
  // Nothing is set for a count of 0 or less: a new effect stays idle and attached, and one already
  // blinking goes on.
  if (blinkCount <= 0) return;
  m_BlinkCount = blinkCount;
  m_BlinkTime = blinkTime;
  m_BlinkDelay = blinkDelay;
  m_BlinkColor = blinkColor;
  m_NextTime = Now();
  m_IsActive = true;
  m_IsBlinking = false;
}

void EffectImageBlink::Restore() {
  if (m_Image) m_Image->color = {m_ColorR, m_ColorG, m_ColorB, m_ColorA};
}

// One step is taken whenever m_NextTime is reached. Two blinks of 0.1 s with a delay of 0.2 s show
// the colour at 0, restore at 0.1, show again at 0.3, then restore and remove at 0.4; the last
// blink has no delay after it.
void EffectImageBlink::Update() {
  if (!m_IsActive || Now() < m_NextTime) return;
  if (m_BlinkCount <= 0) {
    Restore();
    platform::Destroy(this);
  } else if (m_IsBlinking) {
    Restore();
    m_IsBlinking = false;
    m_NextTime = Now() + m_BlinkDelay;
  } else {
    --m_BlinkCount;
    if (m_Image) m_Image->color = m_BlinkColor;
    m_NextTime = Now() + m_BlinkTime;
    m_IsBlinking = true;
  }
}

// --- EffectCrosshair ---

void EffectCrosshair::Awake() { m_Image = GetComponent<platform::Image>(); }

void EffectCrosshair::Reset() {
  m_EndTime = Now() + m_Duration;
  if (!m_Image) return;
  m_Image->color = {1, 0, 0, 1};
  m_ColorR = 1, m_ColorG = 0, m_ColorB = 0;
}

void EffectCrosshair::Update() {
  // Restarting first keeps the fraction below from going negative. It runs from 1 to 0, so halfway
  // the marker has scale 0.7 and alpha 0.65.
  if (Now() > m_EndTime) Reset();
  auto f = static_cast<float>((m_EndTime - Now()) / m_Duration);
  if (m_Image) m_Image->color = {m_ColorR, m_ColorG, m_ColorB, 1 - 0.7f * f};
  Object()->localScale = {0.4f + 0.6f * f, 0.4f + 0.6f * f, 1};
}

// --- EffectFadePanel ---

void EffectFadePanel::Awake() { m_CanvasGroup = GetComponent<platform::CanvasGroup>(); }

void EffectFadePanel::Initialize(bool fadeIn, float duration) {
  m_StartTime = Now();
  m_EndTime = Now() + duration;
  m_FadeIn = fadeIn;
  if (!m_CanvasGroup) return;
  m_CanvasGroup->alpha = fadeIn ? 0.0f : 1.0f;
  // Input opens as a fade-in begins but closes only when a fade-out has completed, so a panel
  // fading out can still be used until then.
  if (fadeIn) m_CanvasGroup->interactable = true;
  // The completion goes through this reference and checks it, since the effect may be gone by the
  // time the tween ends.
  platform::Ref<EffectFadePanel> self = this;
  fade_ = platform::tween::Fade(Object(), fadeIn ? 1.0f : 0.0f, duration)->OnComplete([self] {
    EffectFadePanel* effect = self.Get();
    if (!effect) return;
    if (!effect->m_FadeIn && effect->m_CanvasGroup) effect->m_CanvasGroup->interactable = false;
    platform::Destroy(effect);
  });
}

void EffectFadePanel::OnDestroy() {
  if (platform::Tween* fade = fade_.Get()) fade->Kill();  // the fade ends with its effect
}

void EffectFadePanel::Update() {
  if (m_CanvasGroup && fade_) Server::Log("alpha: " + std::to_string(m_CanvasGroup->alpha));
}

// --- MenuElement ---

void MenuElement::SetLabel(std::string label) { ui::SetText(Object(), "Label", std::move(label)); }

void MenuElement::SetNew(bool isNew) { ui::SetBadge(Object(), isNew); }

// The pulse keeps its defaults, 2 s long and without end, so the caller must keep the handle to
// stop it. No cell gives an empty handle.
platform::Ref<EffectPulseImage> StartSelectionPulse(platform::GameObject* cell) {
  if (!cell) return {};
  auto* pulse = cell->AddComponent<EffectPulseImage>();
  pulse->SetPulseColor(255, 255, 0, 255);
  return pulse;
}

// The handle is emptied at once, while the effect restores the cell's colour in its next Update.
// An empty handle is fine here.
void StopSelectionPulse(platform::Ref<EffectPulseImage>& pulse) {
  if (EffectPulseImage* running = pulse.Get()) running->StopDestroy();
  pulse = {};
}
