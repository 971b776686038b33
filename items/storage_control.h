#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/callback.h"
#include "platform/engine/resources.h"
#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"
#include "state/data_record.h"

class DataItem;
class EffectPulseImage;

// The scrollable grid of item cells that every screen offering a choice of items embeds, under
// the object name "StorageControl". The panel mode decides what it lists; after the listed
// items come empty, purchasable ("StorageItemPlus") and locked cells. A tap selects a cell and
// tells the listeners the item's id, a second tap on it clears the selection and tells them 0.
// The grid sends no request: its owner reacts and calls Refresh when the state changed.
class StorageControl : public platform::PartsOwner {
 public:
  static constexpr int32_t PANEL_NONE = 0;
  static constexpr int32_t PANEL_STORAGE = 1;
  static constexpr int32_t PANEL_EQUIP = 2;
  static constexpr int32_t PANEL_TRADING = 3;
  static constexpr int32_t PANEL_CRAFTING = 4;
  static constexpr int32_t PANEL_SELL = 5;
  static constexpr int32_t PANEL_EXCHANGE_OFFER = 6;
  static constexpr int32_t PANEL_EXCHANGE_REQUEST = 7;
  static constexpr int32_t PANEL_TICKETS = 8;
  static constexpr int32_t PANEL_TAVERN_TASK = 9;

  // The selected item's id, 0 when the selection was cleared by a tap.
  using ExternalNotification = platform::Callback<int64_t>;
  using PlusNotification = platform::Callback<>;

  // One listed item. Records of Data are held by id and looked up when used, since answers
  // replace and remove them; a pseudo item (a definition shown as an item) belongs to the list.
  struct ListedItem {
    int64_t m_Id = 0;
    const RecordMap<DataItem>* m_Source = nullptr;  // none for a pseudo item
    std::shared_ptr<DataItem> m_Pseudo;
  };

  platform::ObjectRef m_List;
  int32_t m_Mode = 1;
  int32_t m_Panel = PANEL_NONE;
  std::shared_ptr<const platform::Template> m_TemplateStorageItem;
  int64_t m_SelectedItem = 0;
  platform::Ref<EffectPulseImage> m_SelectedEffect;
  std::vector<ListedItem> m_Items;
  int32_t m_Slots = 0;
  int32_t m_Plus = 0;
  int32_t m_CraftsmanId = 0;
  int32_t m_BaseId = 0;
  std::vector<ExternalNotification> m_ExternalNotification;
  PlusNotification m_PlusNotification;
  std::array<bool, 6> m_SelectedRegion{true, true, true, true, true, true};

  void Initialize(int32_t panel);
  void Initialize(int32_t panel, int32_t craftsmanId, bool r1, bool r2, bool r3, bool r4, bool r5, bool r6);
  void InitializeTavernTask(int32_t baseId);
  void SetMode(int32_t i);
  void SetSelectedRegion(bool r1, bool r2, bool r3, bool r4, bool r5, bool r6);
  void Refresh();

  void AddExternalNotification(ExternalNotification listener);
  void SetPlusNotification(PlusNotification listener);

  bool Contains(int64_t id) const;
  void ShowSelection(int64_t id, platform::GameObject* cell);
  void HideSelection();
  // In display order; 0 when nothing is listed.
  int64_t GetFirstElement() const;
  int32_t GetItemCount() const { return static_cast<int32_t>(m_Items.size()); }
  int32_t GetSlotCount() const { return m_Slots; }
  int32_t GetItemValue() const;
  static int32_t GetCostsMaxValue(int32_t entityId);
  bool IsRecipeSelected(int32_t level) const;
  static int32_t GetSortingId(int32_t baseId);
  static int32_t SortBySorting(const DataItem& a, const DataItem& b);
  static int32_t SortByBaseId(const DataItem& a, const DataItem& b);

  // The listed item as it is now; none when its record has gone since the last refresh.
  std::shared_ptr<DataItem> GetItem(const ListedItem& listed) const;

  void ShowPanel();
  void AddSlotItem(const DataItem& item);
  void AddSlotEmpty();
  void AddSlotPlus();
  void AddSlotLocked();
  void OnClickItem(int64_t id, platform::GameObject* cell);
  void OnClickPlus();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;

 private:
  // Binds the parts once, whichever comes first: this grid's wake or its owner's first call.
  void Prepare();
  void CollectItems();
  void CollectRecipes();
  void ListOwned(const RecordMap<DataItem>& source, const std::function<bool(const DataItem&)>& keep);
  void ListPseudo(int32_t baseId);
  platform::GameObject* AddCell();
  void DrawModeButtons();

  bool m_Prepared = false;
  platform::Ref<platform::Button> m_ButtonMode1, m_ButtonMode2;
  platform::Ref<platform::Text> m_ButtonMode1Text, m_ButtonMode2Text;
};
