#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"
#include "shell/default_panel.h"

// The reward box: the boxes of the daily tasks, the duels, the adventures and the tavern. A box
// holds up to six items and opens twice, first free, then after a rewarded video; the server
// decides what each opening wins.
class PresentPanel : public DefaultPanel<PresentPanel> {
 public:
  static constexpr double kPulseInterval = 0.8;

  int32_t m_Type = 0;
  int64_t m_Id = 0;  // 0 for the daily-task boxes, whose id the server assigns
  bool m_DataAvailable = false;
  std::array<platform::ObjectRef, 6> m_Items;
  platform::ObjectRef m_ItemPresent;
  float m_TimeScale = 0;
  int32_t m_LastScale = 0;

  // Closes an open reward box first; none when the box cannot be made.
  static PresentPanel* Show(int32_t type, int64_t id, bool dataAvailable);

  void Refresh();
  void RefreshButton();
  static bool IsPresentOpenable();
  static std::string GetPresentIcon(int32_t type);
  // The rewarded-video placement of the second opening of a box kind.
  static std::string GetPlacement(int32_t type);
  void OnClickOpen();
  void OnAdsComplete();
  void RequestPresentStart(bool result);
  void RequestPresentOpen(bool result);
  void BumpButton();

  // The duel lobby's result rows and the adventure lobby's rows redraw themselves after an
  // opening of their box; their screens install these while they exist. Without one the call is
  // written to the log.
  static void SetDuelRowsRefresh(std::function<void()> refresh);
  static void SetAdventureRowsRefresh(std::function<void()> refresh);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static void ShowSlot(platform::GameObject* slot, int32_t baseId, int32_t amount);
  void BindVideo();

  platform::Ref<platform::Text> m_Headline, m_Info, m_Error, m_ButtonText;
  platform::Ref<platform::Image> m_Present;
  platform::Ref<platform::Button> m_Button;
  platform::ObjectRef m_PanelClose;
  int64_t m_ShownId = 0;  // the box of the record when last drawn
};
