#include "items/item_views.h"

#include <utility>

#include "items/item_info_control.h"
#include "items/storage_control.h"
#include "platform/engine/callback.h"
#include "platform/engine/resources.h"

namespace item_views {

void Embed(platform::GameObject* panel, const char* path, platform::Rect rect, float scale) {
  if (!panel) return;
  if (platform::GameObject* copy = platform::Instantiate(path, panel)) {
    copy->SetRect(rect);
    copy->localScale = {scale, scale, 1};
  }
}

void ShowSelectionOnCard(StorageControl& grid, ItemInfoControl* card) {
  if (card) grid.AddExternalNotification(platform::Bind(card, [card](int64_t id) { card->SetItem(id); }));
}

void EmbedCardAndGrid(platform::GameObject* panel) {
  // The grid right below the scene's info row and the card under it: the card stays hidden until a
  // cell is tapped, and its empty room above the grid read as a gap.
  Embed(panel, "prefab/StorageControl", {40, 230, 1000, 1200}, 0.7f);
  Embed(panel, "prefab/ItemInfoControl", {130, 1166, 820, 640}, 0.7f);
}

void EmbedGridAndSideCard(platform::GameObject* panel) {
  // Below the dialog's headline and above its tabs, 600 high: the grid at half size on the left.
  Embed(panel, "prefab/StorageControl", {-230, -170, 1000, 1200}, 0.5f);
  Embed(panel, kCompactCard, {535, 130, 340, 600}, 1);
}

void StartCardAndGrid(ItemInfoControl* card, int32_t cardPanel, platform::Callback<int64_t> onCard,
                      StorageControl* grid, int32_t gridPanel, platform::Callback<> onPlus) {
  if (card) {
    card->Initialize(cardPanel);
    card->AddExternalNotification(std::move(onCard));
  }
  if (grid) {
    grid->Initialize(gridPanel);
    ShowSelectionOnCard(*grid, card);
    grid->SetPlusNotification(std::move(onPlus));
  }
}

}  // namespace item_views
