/*
 * Draws one tile in one of several states: a hero, an open or locked slot, or the mercenary. The
 * setters switch parts on or off and recolour them, because a tile may be given another state
 * later. m_HeroId and m_IsMercenary record which state holds, and Update uses them to poll what
 * changes by itself: whether the hero is busy, or the mercenary's mission and hire time. The
 * setters run Prepare before touching a part, so a tile may be filled before its Awake.
 */
#include "heroes/hero_element.h"

#include <chrono>

#include "heroes/mercenary.h"
#include "platform/engine/clock.h"
#include "platform/engine/registry.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(HeroElement);

namespace {
constexpr platform::Color kWhite{1, 1, 1, 1};
constexpr platform::Color kPlus{176 / 255.0f, 160 / 255.0f, 128 / 255.0f, 128 / 255.0f};
constexpr platform::Color kLockedTile{176 / 255.0f, 160 / 255.0f, 128 / 255.0f, 64 / 255.0f};
constexpr platform::Color kBusyMerc{0, 85 / 255.0f, 169 / 255.0f, 190 / 255.0f};
constexpr platform::Color kHiredMerc{0, 191 / 255.0f, 0, 190 / 255.0f};

platform::Color Dark(float alpha) { return {32 / 255.0f, 32 / 255.0f, 32 / 255.0f, alpha}; }

// Parts are bound either as objects or as components, hence two overloads. For a component its
// whole object is switched, unlike SetEnabled, which affects the component alone.
void Show(const platform::ObjectRef& part, bool on) {
  if (platform::GameObject* go = part.Get()) go->SetActive(on);
}
template <class T>
void Show(const platform::Ref<T>& part, bool on) {
  if (T* c = part.Get()) c->Object()->SetActive(on);
}
}  // namespace

void HeroElement::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Background, "Background");
  parts.Bind(m_Icon, "Background/Icon");
  parts.Bind(m_Name, "Name");
  parts.Bind(m_Level, "Level");
  parts.Bind(m_LevelText, "Level/Text");
  parts.Bind(m_Info, "Info");
  parts.Bind(m_LifeBorder, "LifeBorder");
  parts.Bind(m_LifeBar, "LifeBorder/LifeBar");
  // One node is bound twice: as an object to show or hide it, and as an image to colour it.
  parts.Bind(m_MissionBorderObject, "MissionBorder");
  parts.Bind(m_MissionBorder, "MissionBorder");
  parts.Bind(m_MissionText, "MissionBorder/Text");
}

void HeroElement::Awake() { Prepare(); }

void HeroElement::Prepare() {
  if (m_Prepared) return;
  m_Prepared = true;
  BindParts("prefab/HeroElement");
  m_Image = GetComponent<platform::Image>();
  m_Shadow = GetComponent<platform::Shadow>();
  m_Button = GetComponent<platform::Button>();
}

// Name, level and life are drawn once from the given record and not followed afterwards; a change
// in them needs another call. Only the mission border is kept up to date by Update.
void HeroElement::SetHero(const DataHero& hero) {
  Prepare();
  m_HeroId = hero.m_Id;
  m_IsMercenary = false;
  auto base = Base::m_Hero.Find(hero.m_BaseId);
  if (platform::Image* bg = m_Background.Get()) {
    ui::SetImage(bg, Helper::GetQualityBackground(base ? base->m_Quality : 0));
    // White shows the picture in its own colours; a tile that was an offer before would otherwise
    // keep its dark tint.
    bg->color = kWhite;
  }
  if (platform::Image* icon = m_Icon.Get()) {
    ui::SetImage(icon, hero.GetIcon());
    icon->color = kWhite;
    icon->SetEnabled(true);
    icon->Object()->SetActive(true);
  }
  Show(m_Name, true);
  ui::SetText(m_Name, hero.m_Name);
  Show(m_Level, true);
  ui::SetText(m_LevelText, std::to_string(hero.m_Level));
  Show(m_Info, true);
  // The object stays active and only its text is disabled, which is why SetSlotLocked has to turn
  // on both.
  if (platform::Text* info = m_Info.Get()) info->SetEnabled(false);
  Show(m_LifeBorder, true);
  // A life maximum of 0 gives an empty bar instead of a division by zero.
  if (platform::Image* bar = m_LifeBar.Get())
    bar->SetFillAmount(hero.m_LifeMax > 0 ? static_cast<float>(hero.GetLife()) / static_cast<float>(hero.m_LifeMax) : 0.0f);
  ui::SetText(m_MissionText, Language::Get("HeroElement.Mission"));
  RefreshHero();
}

// The common ground of the empty, unlockable and locked slots. Clearing both the id and the
// mercenary flag makes Update leave the tile alone.
void HeroElement::SetOffer(float backgroundAlpha, bool iconDrawn) {
  Prepare();
  m_HeroId = 0;
  m_IsMercenary = false;
  if (platform::Image* bg = m_Background.Get()) bg->color = Dark(backgroundAlpha);
  if (platform::Image* icon = m_Icon.Get()) {
    ui::SetImage(icon, assets::Resource("misc/plus"));
    icon->color = kPlus;
    icon->SetEnabled(iconDrawn);
    icon->Object()->SetActive(true);
  }
  Show(m_Name, false);
  Show(m_Level, false);
  Show(m_Info, false);
  Show(m_LifeBorder, false);
  Show(m_MissionBorderObject, false);
}

void HeroElement::SetEmptySlot() { SetOffer(1, false); }

void HeroElement::SetSlotUnlockable() { SetOffer(1, true); }

// SetOffer has to come first, since it activates the icon's object, which is hidden again here.
// With a reqLevel of 0 or less the slot is locked without naming a level.
void HeroElement::SetSlotLocked(int32_t reqLevel) {
  SetOffer(64 / 255.0f, false);
  if (platform::Image* image = m_Image.Get()) image->color = kLockedTile;
  if (platform::Shadow* shadow = m_Shadow.Get()) shadow->SetEnabled(false);
  Show(m_Icon, false);
  if (reqLevel > 0) {
    Show(m_Info, true);
    if (platform::Text* info = m_Info.Get()) info->SetEnabled(true);
    ui::SetText(m_Info, Language::Get("Heroes.Overview.ReqLevel", reqLevel));
  }
}

void HeroElement::SetMercenary() {
  Prepare();
  m_HeroId = 0;
  m_IsMercenary = true;
  Show(m_Name, true);
  ui::SetText(m_Name, Mercenary::Name());
  Show(m_Info, false);
  // Compared, not subtracted: "never hired" is the smallest time.
  if (Data::m_MercTimestamp > platform::clock::Now()) {
    m_IsMercenaryActive = true;
    if (platform::Image* bg = m_Background.Get()) {
      ui::SetImage(bg, Mercenary::Background());
      bg->color = kWhite;
    }
    if (platform::Image* icon = m_Icon.Get()) {
      ui::SetImage(icon, Mercenary::Icon());
      icon->color = kWhite;
      icon->SetEnabled(true);
    }
    Show(m_Level, true);
    ui::SetText(m_LevelText, std::to_string(Mercenary::Level()));
    Show(m_LifeBorder, true);
    // No life is read for the mercenary: his bar is simply drawn full.
    if (platform::Image* bar = m_LifeBar.Get()) bar->SetFillAmount(1);
    Show(m_MissionBorderObject, true);
  } else {
    // With this off, RefreshMercenary returns at once, so a later hire shows only after another
    // call of SetMercenary.
    m_IsMercenaryActive = false;
    if (platform::Image* bg = m_Background.Get()) bg->color = Dark(1);
    if (platform::Image* icon = m_Icon.Get()) {
      ui::SetImage(icon, assets::Resource("misc/plus"));
      icon->color = kPlus;
      icon->SetEnabled(true);
    }
    ui::SetText(m_Name, Language::Get("Heroes.Mercenary"));
    Show(m_Level, false);
    Show(m_LifeBorder, false);
    Show(m_MissionBorderObject, false);
  }
}

void HeroElement::RefreshHero() {
  if (m_HeroId == 0) return;
  Show(m_MissionBorderObject, Helper::IsHeroBusy(m_HeroId));
}

void HeroElement::RefreshMercenary() {
  if (!m_IsMercenaryActive) return;
  const auto now = platform::clock::Now();
  platform::Image* border = m_MissionBorder.Get();
  // Busy is tested before the hire time, so a mission under way keeps its label even if the hire
  // runs out meanwhile.
  if (Helper::IsMercBusy()) {
    if (border) border->color = kBusyMerc;
    ui::SetText(m_MissionText, Language::Get("HeroElement.Mission"));
  } else if (Data::m_MercTimestamp > now) {
    if (border) border->color = kHiredMerc;
    // The branch guarantees an end after now, so the difference is not negative; 3725 seconds read
    // 01:02:05.
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(Data::m_MercTimestamp - now).count();
    ui::SetText(m_MissionText, Language::Format("{0:00}:{1:00}:{2:00}", (s / 3600) % 24, (s / 60) % 60, s % 60));
  } else {
    // The hire has run out: SetMercenary finds the time passed, turns the tile back into an offer
    // and thereby ends this polling.
    SetMercenary();
  }
}

void HeroElement::Update() {
  if (m_HeroId != 0) RefreshHero();
  // The state is checked here because SetHero and SetOffer leave m_IsMercenaryActive as it was;
  // without it, a reused tile could be redrawn as the mercenary.
  if (m_IsMercenary) RefreshMercenary();
}
