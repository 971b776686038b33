#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "shell/default_panel.h"

class DataCraftsman;

// One craftsman's four skills against his common cap: a skill rises by one point for a shard and
// gold, the cap for cash. The server applies every upgrade; the dialog shows the live record.
class ArtisanInfoPanel : public DefaultPanel<ArtisanInfoPanel> {
 public:
  platform::ObjectRef m_Panel, m_InfoControl;
  int64_t m_ArtisanId = 0;  // the craftsman shown, looked up in Data when drawn
  int32_t m_SkillId = 0;

  // Closes an open skills dialog first; none when the dialog cannot be made.
  static ArtisanInfoPanel* Show(int32_t artisanId);
  void Initialize(int32_t id);
  void Refresh();
  // The craftsman as it is now; none when the record has gone.
  std::shared_ptr<DataCraftsman> GetArtisan() const;
  int32_t GetSkillValue(int32_t id) const;
  static int32_t GetShardBaseId(int32_t id);
  // The price in gold of raising a skill from its value by one.
  static int32_t GetSkillGold(int32_t value) { return value * 100 + 100; }
  void ButtonUpgradeOnClick(int32_t id);
  void ButtonMaxOnClick();
  void RequestArtisanSkill();
  void RequestArtisanMax();
  void RequestArtisanSkillCallback(bool result);
  void RequestArtisanMaxCallback(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;

 private:
  struct SkillRow {
    platform::Ref<platform::CanvasGroup> group;
    platform::Ref<platform::Text> name, info, value, effect, buttonText;
    platform::Ref<platform::Button> button;
  };
  std::array<SkillRow, 4> m_Rows;
  std::array<platform::Ref<platform::Text>, 4> m_Shards;
  std::array<platform::Ref<platform::Image>, 4> m_ShardIcons;
  platform::Ref<platform::Text> m_Headline, m_MaxText, m_Name, m_Level, m_Progress;
  platform::Ref<platform::Image> m_Filler, m_Icon;
};
