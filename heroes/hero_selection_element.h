#pragma once
#include <cstdint>

#include "platform/engine/callback.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/resources.h"
#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"

// One hero row of the pickers (missions, raids, duels, the dungeon). A tap toggles the row and
// reports the hero's id when it becomes selected and -1 when it is cleared; how many rows may be
// picked is the picker's matter. An id of 0 or below is the mercenary.
class HeroSelectionElement : public platform::PartsOwner {
 public:
  using ExternalNotification = platform::Event<int64_t>;

  ExternalNotification m_ExternalNotification;
  int64_t m_HeroId = 0;
  bool m_Selected = false;

  // Clears the selection and draws the hero.
  void Initialize(int64_t id);
  // Draws the selection frame and tick.
  void Refresh();
  // Sets the flag and redraws the frame without reporting.
  void SetSelected(bool selected);
  void OnClick();
  int64_t GetHeroId() const { return m_HeroId; }
  bool IsSelected() const { return m_Selected; }
  // Replaces the owner's listener by one made with platform::Bind (or Unowned).
  void SetExternalNotification(platform::Callback<int64_t> method) {
    m_ExternalNotification.RemoveAllListeners();
    m_ExternalNotification.AddListener(std::move(method));
  }
  // A new row from `tmpl` under `list`, drawing hero `id`; a busy hero's row is dimmed and takes
  // no taps. None when the copy holds no row.
  static HeroSelectionElement* Place(const platform::Template& tmpl, platform::GameObject* list, int64_t id, bool busy);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Update() override;

 private:
  void DrawLife();

  platform::Ref<platform::Image> m_Background, m_Icon, m_LifeBar, m_Selection;
  platform::Ref<platform::Text> m_Name, m_Level;
  platform::ObjectRef m_Check;
};
