#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>

#include "platform/engine/resources.h"
#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"
#include "shell/default_controller.h"

class BaseCosts;
class DataCraftsman;

// The rules of the craftsmen that more than one screen shows.
class ArtisanHelper {
 public:
  // The chance in per cent that a crafted item becomes a masterpiece, for a skill of that level.
  static double GetMasterpiecePercentage(int32_t level);
};

// One craftsman's card: locked, idle, working (counting down every frame) or ready; the sixth,
// the stable master, hires mounts. The card holds its craftsman by record id.
class ArtisanElement : public platform::PartsOwner {
 public:
  int32_t m_BaseId = 0;
  int64_t m_ArtisanId = 0;  // 0: a locked card
  platform::Ref<platform::Button> m_Button;
  platform::Ref<platform::Text> m_DurationText;

  // The shown craftsman as it is now; none for a locked card or when the record has gone.
  std::shared_ptr<DataCraftsman> GetArtisanRecord() const;

  void InitArtisan(const DataCraftsman& artisan);
  void InitPlaceholder(int32_t baseId, int32_t reqLevel);
  void Initialize();
  void SetDefaultIcon();
  void RefreshArtisan();
  void RefreshStablemaster();
  void SetDuration(std::chrono::system_clock::duration ts);
  void OnButtonClick(bool showRecipes);
  void OnClickTools();
  void OnApproveActivate();
  void OnApproveTickets();
  void RequestArtisanActivate(bool result);
  void RequestTaskDone(bool result);
  static std::shared_ptr<const BaseCosts> GetCostsCraftsman(int32_t baseId);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Update() override;

 private:
  void ShowTask(const DataCraftsman& artisan);
  void StopPulse();

  platform::Ref<platform::Image> m_IconBackground, m_IconImage, m_Filler;
  platform::Ref<platform::Text> m_IconAmount, m_Name, m_Level, m_Progress, m_ButtonText, m_ToolText;
  platform::ObjectRef m_Stats, m_Duration, m_ButtonTool;
  platform::Ref<platform::CanvasGroup> m_ButtonGroup;
};

// The controller of the craftsmen scene: the ticket stock and one card per craftsman.
class ArtisanController : public DefaultController {
 public:
  static inline platform::Ref<ArtisanController> Instance;

  platform::ObjectRef m_ArtisanList;
  std::shared_ptr<const platform::Template> m_Template;
  std::map<int32_t, platform::Ref<ArtisanElement>> m_ArtisanElements;

  void Refresh();
  void DrawArtisanElements();
  static std::shared_ptr<DataCraftsman> GetArtisan(int32_t baseId);
  static std::shared_ptr<const BaseCosts> GetCostsArtisan(int32_t baseId);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_Tickets;
  platform::Ref<platform::Image> m_TicketsIcon;
};
