#include "items/item_views.h"

#include "items/item_info_control.h"
#include "items/storage_control.h"
#include "platform/callback.h"
#include "platform/resources.h"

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

}  // namespace item_views
