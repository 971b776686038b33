/*
 * Guides a new player through sixteen steps with an overlay text and crosshair markers on the
 * objects to tap. Refresh is the centre: it reads the current scene and panel, clears the old
 * markers and runs the method of the step stored in Config, which picks a text and places new
 * markers. It runs at the overlay's start, when Data reports a tutorial step, and when Instantiate
 * meets a live overlay. Whether the overlay is open is kept in Data, outside the object, so a new
 * overlay takes over the state of the last one.
 */
#include "shell/tutorial_panel.h"

#include <cstdio>

#include "net/server.h"
#include "platform/engine/event.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "shell/default_controller.h"
#include "shell/effects.h"
#include "shell/message_panel.h"
#include "shell/ui.h"
#include "state/config.h"
#include "state/data.h"
#include "state/language.h"
#include "state/my_scene_manager.h"

VARNHOLD_COMPONENT(TutorialPanel);

namespace {
constexpr int kMain = MySceneManager::SCENE_MAIN, kCraftsmen = MySceneManager::SCENE_CRAFTSMEN,
              kStorage = MySceneManager::SCENE_STORAGE, kHeroes = MySceneManager::SCENE_HEROES,
              kTrading = MySceneManager::SCENE_TRADING, kChests = MySceneManager::SCENE_CHESTS;
// Endings of the language keys: the player is where the step happens, in the right scene but at
// another panel, or in another scene.
constexpr std::string_view kContent = ".Content", kPanelOther = ".PanelOther", kSceneOther = ".SceneOther";
constexpr const char* kStorageContent = "Control/Area/Scrollable/Rect/Content";

// Sets opacity and touch together, so a group made invisible does not go on catching taps.
void SetGroup(platform::CanvasGroup* group, float alpha, bool reacting) {
  if (!group) return;
  group->alpha = alpha;
  group->interactable = reacting;
  group->blocksRaycasts = reacting;
}
}  // namespace

// --- markers ---

void Tutorial::AddCrosshair(platform::GameObject* target) {
  if (target) platform::Instantiate("prefab/TutorialCrosshair", target);
}

// Searches by component, so it finds markers wherever they hang. Those already destroyed but still
// listed are passed over.
void Tutorial::RemoveCrosshair() {
  for (EffectCrosshair* marker : platform::FindObjectsOfType<EffectCrosshair>())
    if (!marker->Object()->IsDestroyed()) platform::Destroy(marker->Object());
}

// --- the overlay ---

void TutorialPanel::Instantiate() {
  if (TutorialPanel* live = Instance.Get()) {
    // Start will not run again for a live overlay, so it is refreshed here, after moving to the
    // end of its siblings.
    live->Object()->SetAsLastSibling();
    live->Refresh();
    return;
  }
  platform::GameObject* canvas = platform::FindObject("Canvas");
  if (!canvas) {
    platform::log::Error("TutorialPanel.Instantiate(): the scene has no \"Canvas\"");
    return;
  }
  if (platform::GameObject* copy = platform::Instantiate("prefab/TutorialPanel", canvas)) {
    copy->SetName("TutorialPanel");
    Instance = copy->GetComponent<TutorialPanel>();
  }
}

void TutorialPanel::Destroy() {
  if (TutorialPanel* live = Instance.Get()) platform::Destroy(live->Object());
  // Cleared here as well as in OnDestroy, so an Instantiate that follows at once makes a new
  // overlay and does not reuse the one that is ending.
  Instance = {};
}

void TutorialPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_PanelControl, "PanelControl");
  parts.Bind(m_Headline, "PanelControl/Headline/Text");
  parts.Bind(m_Content, "PanelControl/Textbox/Text");
  // The same object is bound twice, as the button for clicks and as the group that TutorialEnd
  // hides. GuideControl below is bound twice in the same way.
  parts.Bind(m_Skip, "PanelControl/ButtonSkip");
  parts.Bind(m_SkipGroup, "PanelControl/ButtonSkip");
  parts.Bind(m_SkipText, "PanelControl/ButtonSkip/Text");
  parts.Bind(m_Continue, "PanelControl/ButtonContinue");
  parts.Bind(m_ContinueText, "PanelControl/ButtonContinue/Text");
  parts.Bind(m_GuideControl, "GuideControl");
  parts.Bind(m_Guide, "GuideControl");
  parts.Bind(m_Background, "Background");
}

void TutorialPanel::Awake() {
  Instance = this;
  BindPanelParts();
  ui::SetText(m_SkipText, Language::Get("TutorialPanel.ButtonSkip"));
  ui::SetText(m_ContinueText, Language::Get("TutorialPanel.ButtonContinue"));
  ui::OnClick(m_Skip, this, [this] { ClickSkip(); });
  ui::OnClick(m_Continue, this, [this] { ClickContinue(); });
  ui::OnClick(m_Guide, this, [this] { ClickGuide(); });
  // A new step redraws the overlay without a change of scene.
  Data::OnTutorialStep().AddListener(this, [this] { Refresh(); });
}

void TutorialPanel::Start() { Refresh(); }

void TutorialPanel::OnDestroy() {
  // An old overlay ending late leaves the Instance of its successor alone.
  if (Instance == platform::Ref<TutorialPanel>(this)) Instance = {};
}

void TutorialPanel::Show() {
  m_Visible = true;
  SetGroup(m_GuideControl.Get(), 1, true);
  SetGroup(m_PanelControl.Get(), 1, true);
  if (platform::Image* background = m_Background.Get()) background->Object()->SetActive(true);
  // Refresh reads this flag, so the overlay stays open across later refreshes until Hide clears
  // it.
  Data::m_TutorialVisible = true;
}

void TutorialPanel::Hide() {
  m_Visible = false;
  // The guide button stays tappable, at half opacity.
  if (platform::CanvasGroup* guide = m_GuideControl.Get()) guide->alpha = 0.5f;
  SetGroup(m_PanelControl.Get(), 0, false);
  if (platform::Image* background = m_Background.Get()) background->Object()->SetActive(false);
  Data::m_TutorialVisible = false;
}

void TutorialPanel::ClickGuide() {
  if (m_Visible) Hide();
  else Show();
}

void TutorialPanel::ClickContinue() {
  // Until the tutorial is marked done, the button only folds the overlay away and the guide button
  // brings it back.
  if (Config::m_TutorialDone == 1) Destroy();
  else Hide();
}

void TutorialPanel::ClickSkip() {
  MessagePanel::Show(Language::Get("MessagePanel.Tutorial.Skip"));
  Config::m_TutorialDone = 1;
  // Saved before the overlay goes, so the skipping is kept in the configuration.
  Config::Save();
  // The markers are children of their targets, not of the overlay, so destroying the overlay would
  // leave them behind.
  Tutorial::RemoveCrosshair();
  Destroy();
}

void TutorialPanel::SetHeadline(std::string text) { ui::SetText(m_Headline, std::move(text)); }
void TutorialPanel::SetContent(std::string text) { ui::SetText(m_Content, std::move(text)); }

void TutorialPanel::Refresh() {
  // Without a controller in the scene, the scene and panel of the last refresh stay in use.
  if (DefaultController* controller = platform::FindObjectOfType<DefaultController>()) {
    m_Scene = controller->GetScene();
    m_Panel = controller->GetPanel();
  }
  // Every refresh places its markers anew; without this they would pile up on the same targets.
  Tutorial::RemoveCrosshair();
  const int step = Config::m_TutorialStep;
  Server::Log(Language::Format("TutorialPanel.Refresh({0}, {1}, {2})", step, m_Scene, m_Panel));
  // A lookup that failed in the last refresh must not silence this one.
  m_Stopped = false;
  using Step = void (TutorialPanel::*)();
  static constexpr Step kSteps[] = {
      &TutorialPanel::TutorialStep01, &TutorialPanel::TutorialStep02, &TutorialPanel::TutorialStep03,
      &TutorialPanel::TutorialStep04, &TutorialPanel::TutorialStep05, &TutorialPanel::TutorialStep06,
      &TutorialPanel::TutorialStep07, &TutorialPanel::TutorialStep08, &TutorialPanel::TutorialStep09,
      &TutorialPanel::TutorialStep10, &TutorialPanel::TutorialStep11, &TutorialPanel::TutorialStep12,
      &TutorialPanel::TutorialStep13, &TutorialPanel::TutorialStep14, &TutorialPanel::TutorialStep15,
      &TutorialPanel::TutorialStep16};
  // Steps count from 1 and the table from 0, so step 7 calls kSteps[6]. A step outside 1 to 16,
  // such as 17, shows the closing text.
  if (step >= 1 && step <= 16) (this->*kSteps[step - 1])();
  else TutorialEnd();
  // The overlay may have gone during its step.
  if (Instance.Get() != this || IsDestroyed()) return;
  // Asks the shared flag after the step has run, because Body may have opened the overlay and set
  // it on the way.
  if (Data::m_TutorialVisible) Show();
  else Hide();
}

// Pads the step to two digits, as the keys have it: step 7 with ".Headline" gives
// "Tutorial07.Headline".
std::string TutorialPanel::Key(int step, std::string_view ending) {
  char number[8];
  std::snprintf(number, sizeof number, "%02d", step);
  return "Tutorial" + std::string(number) + std::string(ending);
}

void TutorialPanel::Headline(int step) { SetHeadline(Language::Get(Key(step, ".Headline"))); }

// Writes the step's text unless a lookup has failed. The ".Content" text also opens a folded
// overlay, as the player has reached the place of the step; with force false, or with another
// ending, the overlay stays as it was.
void TutorialPanel::Body(int step, std::string_view ending, bool force) {
  if (m_Stopped) return;
  SetContent(Language::Get(Key(step, ending)));
  if (force && ending == kContent) Show();
}

platform::GameObject* TutorialPanel::Named(std::string_view name) {
  if (m_Stopped) return nullptr;
  platform::GameObject* found = platform::FindObject(name);
  if (!found) {
    // The first missing object ends the rest of the step: later Body, Mark and MarkChildren calls
    // do nothing until the next Refresh. A step therefore writes its text before it places
    // markers.
    m_Stopped = true;
    Server::Log("Null reference in Tutorial");
  }
  return found;
}

// Marks the named object, or the given child of it. Only a missing named object stops the step;
// when the child is not found, the marker is left out and the step goes on.
void TutorialPanel::Mark(std::string_view name, std::string_view child) {
  platform::GameObject* target = Named(name);
  if (target && !child.empty()) target = target->TryFind(child);
  Tutorial::AddCrosshair(target);
}

// Marks the rows of a list whose names start with the prefix, or equal it when exact is set. The
// optional below path leads from the named object to the list, and child picks the part of each
// row that gets the marker. No matching row means no marker, and the step goes on.
void TutorialPanel::MarkChildren(std::string_view name, std::string_view below, std::string_view prefix,
                                 std::string_view child, bool exact) {
  platform::GameObject* list = Named(name);
  if (list && !below.empty()) list = list->TryFind(below);
  if (!list) return;
  for (size_t i = 0; i < list->ChildCount(); ++i) {
    platform::GameObject* row = list->Child(i);
    // Rows that are destroyed but still attached are skipped, since a marker there would go with
    // them.
    if (row->IsDestroyed() || !(exact ? row->Name() == prefix : row->Name().starts_with(prefix))) continue;
    Tutorial::AddCrosshair(child.empty() ? row : row->TryFind(child));
  }
}

void TutorialPanel::TutorialStep01() {
  Headline(1);
  if (m_Scene == kCraftsmen) {
    // With a panel open, only the headline changes; the old text stays and nothing is marked.
    if (!NoPanel()) return;
    Body(1, kContent);
    Mark("Craftsman:1", "Button");
  } else {
    Body(1, kSceneOther);
    Mark("MenuCraftsmen");
  }
}

void TutorialPanel::TutorialStep02() {
  Headline(2);
  if (m_Scene == kCraftsmen) {
    if (m_Panel == "RecipePanel") {
      Body(2, kContent);
      // These marks depend on each other: if the first item is not there, the second item and the
      // button stay unmarked too.
      Mark("StorageItem:211");
      Mark("StorageItem:251");
      Mark("CraftingControl", "Button");
    } else if (NoPanel()) {
      Body(2, kPanelOther);
      Mark("Craftsman:1", "Button");
    } else {
      Body(2, kPanelOther);
    }
  } else {
    Body(2, kSceneOther);
    Mark("MenuCraftsmen");
  }
}

void TutorialPanel::TutorialStep03() {
  Headline(3);
  if (m_Scene == kCraftsmen) {
    if (NoPanel()) {
      Body(3, kContent);
      Mark("Craftsman:1", "Button");
    } else if (m_Panel == "ApprovalPanel") {
      // The text changes without forcing the overlay open, so a folded one does not unfold over
      // the approval dialog.
      Body(3, kContent, false);
      Mark("ApprovalPanel", "Panel/Button");
    }
  } else {
    Body(3, kSceneOther);
    Mark("MenuCraftsmen");
  }
}

void TutorialPanel::TutorialStep04() {
  Headline(4);
  if (m_Scene == kHeroes) {
    if (!NoPanel()) return;
    Body(4, kContent);
    Mark("HeroSlot:1");
    return;
  }
  Body(4, kSceneOther);
  if (m_Scene == kCraftsmen && !NoPanel()) {
    // The finished item's panel has to be closed first, so its button is marked in place of the
    // menu entry. Another open panel gets no marker.
    if (PanelStarts("ItemDonePanel")) Mark("ItemDonePanel", "Panel/Button");
  } else {
    Mark("MenuHeroes");
  }
}

void TutorialPanel::TutorialStep05() {
  Headline(5);
  if (m_Scene == kHeroes) {
    // Without the hero panel, the marker goes back to the slot that the step before used.
    if (PanelStarts("HeroPanel")) {
      Body(5, kContent);
      Mark("ButtonEquipment");
    } else {
      Body(5, kPanelOther);
      Mark("HeroSlot:1");
    }
  } else {
    Body(5, kSceneOther);
    Mark("MenuHeroes");
  }
}

void TutorialPanel::TutorialStep06() {
  Headline(6);
  if (m_Scene == kHeroes) {
    if (PanelStarts("EquipPanel")) {
      Body(6, kContent);
      Mark("StorageItem:1111");
      Mark("ItemInfoControl", "Button");
    } else if (PanelStarts("HeroPanel")) {
      Body(6, kPanelOther);
      // Tries the ten slots 0 to 9 in order; the first one missing from the scene ends the loop's
      // effect, because Named stops the step.
      for (int slot = 0; slot <= 9; ++slot) Mark("ItemSlot:" + std::to_string(slot));
    } else {
      Body(6, kPanelOther);
      Mark("HeroSlot:1");
    }
  } else {
    Body(6, kSceneOther);
    Mark("MenuHeroes");
  }
}

void TutorialPanel::TutorialStep07() {
  Headline(7);
  if (m_Scene == kHeroes) {
    if (PanelStarts("MissionSelectionPanel")) {
      Body(7, kContent);
      Mark("Mission:101");
      Mark("Mission:102");
    } else if (PanelStarts("EquipPanel")) {
      // Leads back to the scene one panel at a time: the close control of the open panel is marked
      // until neither is left, and then the button of HeroControl.
      Mark("EquipPanel", "Panel/PanelClose");
    } else if (PanelStarts("HeroPanel")) {
      Mark("HeroPanel", "Panel/PanelClose");
    } else {
      Body(7, kPanelOther);
      Mark("HeroControl", "Button");
    }
  } else {
    Body(7, kSceneOther);
    Mark("MenuHeroes");
  }
}

void TutorialPanel::TutorialStep08() {
  Headline(8);
  if (m_Scene == kHeroes) {
    if (PanelStarts("HeroSelectionPanel")) {
      Body(8, kContent);
      // Each row starting with "Hero:" gets a marker, and then the button that belongs to the
      // list.
      MarkChildren("HeroSelectionControl", "List", "Hero:");
      Mark("HeroSelectionControl", "Button");
    } else if (PanelStarts("MissionSelectionPanel")) {
      Body(8, kPanelOther);
      Mark("Mission:101");
      Mark("Mission:102");
    } else {
      Body(8, kPanelOther);
      Mark("HeroControl", "Button");
    }
  } else {
    Body(8, kSceneOther);
    Mark("MenuHeroes");
  }
}

void TutorialPanel::TutorialStep09() {
  Headline(9);
  if (m_Scene == kHeroes) {
    if (NoPanel()) {
      Body(9, kContent);
      // Marks the button inside each mission row, not the row itself.
      MarkChildren("MissionControl", "Scrollable/Rect/Content", "Mission:", "Button");
    } else if (PanelStarts("ApprovalPanel")) {
      Body(9, kContent, false);
      Mark("ApprovalPanel", "Panel/Button");
    }
  } else {
    Body(9, kSceneOther);
    Mark("MenuHeroes");
  }
}

void TutorialPanel::TutorialStep10() {
  Headline(10);
  if (m_Scene == kTrading) {
    if (!NoPanel()) return;
    Body(10, kContent);
    Mark("SellInfoControl", "Button");
    return;
  }
  Body(10, kSceneOther);
  if (m_Scene == kHeroes && !NoPanel()) {
    // As in step 4, the result panel comes before the menu: its continue button is marked while it
    // is open.
    if (PanelStarts("MissionDonePanel")) Mark("MissionDonePanel", "Panel/ButtonContinue");
  } else {
    Mark("MenuTrading");
  }
}

void TutorialPanel::TutorialStep11() {
  Headline(11);
  if (m_Scene == kTrading) {
    if (PanelStarts("SellPanel")) {
      Body(11, kContent);
      // Searches below SellPanel, so only the items in the panel's own storage list are marked.
      MarkChildren("SellPanel", std::string("Panel/StorageControl/") + kStorageContent, "StorageItem:");
      Mark("SellPanel", "Panel/SellControl/SellButton");
    } else {
      Body(11, kPanelOther);
      Mark("SellInfoControl", "Button");
    }
  } else {
    Body(11, kSceneOther);
    Mark("MenuTrading");
  }
}

void TutorialPanel::TutorialStep12() {
  Headline(12);
  if (m_Scene == kStorage) {
    if (!NoPanel()) return;
    Body(12, kContent);
    // Needs the whole name to match, so a row whose name merely begins with "StorageItemPlus" is
    // left out.
    MarkChildren("StorageControl", kStorageContent, "StorageItemPlus", {}, true);
    return;
  }
  Body(12, kSceneOther);
  if (m_Scene == kTrading && !NoPanel()) {
    if (m_Panel == "MessagePanel") Mark("MessagePanel", "Panel/Content/Button");
  } else {
    Mark("MenuStorage");
  }
}

void TutorialPanel::TutorialStep13() {
  Headline(13);
  if (m_Scene == kChests) {
    if (!NoPanel()) return;
    Body(13, kContent);
    Mark("OpenControl", "Button1");
  } else {
    Body(13, kSceneOther);
    Mark("MenuChests");
  }
}

void TutorialPanel::TutorialStep14() {
  Headline(14);
  if (m_Scene == kMain) {
    // Both cases mark the same menu entry, but only without an open panel does the text force the
    // overlay open.
    Body(14, NoPanel() ? kContent : kPanelOther);
    Mark("MenuSettings");
    return;
  }
  Body(14, kSceneOther);
  if (m_Scene == kChests && !NoPanel()) {
    if (PanelStarts("ChestResultPanel")) Mark("ChestResultPanel", "Panel/Continue");
  } else {
    Mark("MenuMain");
  }
}

void TutorialPanel::TutorialStep15() {
  // With m_Register at 1 the step has nothing to ask, so it is reported as done before a headline
  // or marker is set.
  if (Data::m_Register == 1) {
    Data::TutorialStepDone(15);
    return;
  }
  Headline(15);
  if (m_Scene == kMain) {
    if (PanelStarts("SettingsPanel")) {
      Body(15, kContent);
      Mark("NameButton");
    } else {
      Body(15, kPanelOther);
      Mark("MenuSettings");
    }
  } else {
    Body(15, kSceneOther);
    Mark("MenuMain");
  }
}

void TutorialPanel::TutorialStep16() {
  Headline(16);
  // Shown in any scene, so it does not force the overlay open. The text is written before the chat
  // is looked up and stands even where there is no ChatControl.
  Body(16, kContent, false);
  Mark("ChatControl", "Icon");
}

void TutorialPanel::TutorialEnd() {
  SetHeadline(Language::Get("TutorialEnd.Headline"));
  SetContent(Language::Get("TutorialEnd.Content"));
  // Nothing is left to skip, so that button disappears and stops taking taps, while the continue
  // button gets the quit label.
  SetGroup(m_SkipGroup.Get(), 0, false);
  ui::SetText(m_ContinueText, Language::Get("TutorialPanel.ButtonQuit"));
  // Sets the shared flag, so the Refresh that called this keeps the closing text open.
  Show();
  Tutorial::RemoveCrosshair();
}
