#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/object.h"
#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"
#include "shell/default_panel.h"

class DataItem;
class DataTavernTask;
class ItemInfoControl;
class StorageControl;

// One tavern task: its goal, rewards and state, and the button that starts, pauses or completes
// it. The row holds its task and the chosen item by id: an answer replaces the records.
class TavernTaskElement : public platform::PartsOwner {
 public:
  int64_t m_TaskId = 0;
  int64_t m_SelectedItemId = 0;  // the item chosen for a delivery task; 0 for none
  platform::Ref<platform::Text> m_RemainingTime;

  void Set(const DataTavernTask& element);
  void Refresh();
  void OnClickButton();
  void OnClickItemSelect();
  void RequestTavernTask(bool result);
  int32_t GetItemId() const;
  void SetSelectedItemId(int64_t id);
  bool IsTaskDone() const;
  static bool IsTaskActive();
  std::string GetText() const;
  // The row's task as Data holds it now; none once an answer has dropped it.
  std::shared_ptr<DataTavernTask> GetTask() const;
  // The chosen item while the player still owns it.
  std::shared_ptr<DataItem> GetSelectedItem() const;

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Update() override;

 private:
  void Prepare();
  void ShowGroup(platform::CanvasGroup* group, bool shown);
  void DrawProgress(const DataTavernTask& task);
  void DrawItemSlot(const DataTavernTask& task);

  bool m_Prepared = false;
  platform::Ref<platform::Text> m_Name, m_Text, m_Difficulty, m_Time, m_Reward, m_ButtonText, m_ProgressValue,
      m_ItemAmount;
  platform::Ref<platform::Image> m_Icon, m_Background, m_Progress, m_ItemIcon, m_ItemBackground;
  platform::Ref<platform::CanvasGroup> m_ItemSelect, m_ProgressBar;
  platform::Ref<platform::Button> m_Button;
  platform::ObjectRef m_RewardList;
};

// Picks the item a delivery task hands in, from the player's unworn items of its kind.
class TavernTaskItemPanel : public DefaultPanel<TavernTaskItemPanel> {
 public:
  platform::ObjectRef m_Panel;
  platform::Ref<ItemInfoControl> m_ItemInfoControl;
  platform::Ref<StorageControl> m_StorageControl;
  int64_t m_ItemId = 0;
  platform::Ref<TavernTaskElement> m_TaskElement;

  // Closes an open item pick first; none when the dialog cannot be made.
  static TavernTaskItemPanel* Show(TavernTaskElement* taskElement);

  void SetItem(int64_t itemId);
  void OnButtonSelect();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_ButtonText;
};
