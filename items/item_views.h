#pragma once
#include "platform/object.h"
#include "platform/types.h"

class ItemInfoControl;
class StorageControl;

namespace item_views {
// The grid and the card are templates of their own; a scene places a copy of one in its panel,
// scaled about its centre so grid and card fit above the bottom menu.
void Embed(platform::GameObject* panel, const char* path, platform::Rect rect, float scale = 0.75f);
// The card shows what the grid selects (nothing for 0), for as long as the card exists.
void ShowSelectionOnCard(StorageControl& grid, ItemInfoControl* card);
}  // namespace item_views
