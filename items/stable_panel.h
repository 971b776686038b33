#pragma once
#include <cstdint>

#include "shell/default_panel.h"
#include "state/base_image.h"
#include "state/data_player.h"

// The stable master's hire of one of five mounts for 1, 3 or 7 days; a mount shortens every
// mission started while it is hired.
class StablePanel : public DefaultPanel<StablePanel> {
 public:
  DataCraftsman m_Craftsman;
  platform::ObjectRef m_Panel, m_MountControl, m_HireControl;
  platform::ObjectRef m_Mount1, m_Mount2, m_Mount3, m_Mount4, m_Mount5;
  int32_t m_SelectedMount = 1;
  int32_t m_SelectedDuration = 1;

  static StablePanel* Show(const DataCraftsman& artisan);
  void Refresh();
  static int32_t GetPrice(int32_t mount, int32_t days);
  static Image GetCurrencyIcon(int32_t mount);
  static bool IsMountAquirable(int32_t mount, int32_t days);
  void OnButtonClickMount(int32_t mount);
  void OnButtonClickDuration(int32_t days);
  void OnButtonClickHire();
  void ApproveHire();
  void RequestStablemaster(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
};
