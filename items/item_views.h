#pragma once
#include <cstdint>

#include "platform/engine/callback.h"
#include "platform/engine/object.h"
#include "platform/engine/types.h"

class ItemInfoControl;
class StorageControl;

namespace item_views {
// The grid and the card are templates of their own; a scene places a copy of one in its panel,
// scaled about its centre so grid and card fit above the bottom menu. The card is 820 wide; a
// column too narrow for it takes the compact card, which has the same parts.
inline constexpr const char* kCompactCard = "prefab/ItemInfoControlCompact";
void Embed(platform::GameObject* panel, const char* path, platform::Rect rect, float scale = 0.75f);
// The card shows what the grid selects (nothing for 0), for as long as the card exists.
void ShowSelectionOnCard(StorageControl& grid, ItemInfoControl* card);
// A scene that lists items beside the card (storage, trading) places both in its panel, the card
// above the grid, and sets both up for itself when it starts: the card's button calls `onCard`,
// the grid's selection shows on the card and its plus calls `onPlus`. Either part may be missing.
void EmbedCardAndGrid(platform::GameObject* panel);
// A dialog 900 wide lists the items in a smaller grid above its controls, with the narrow card
// beside it at full size.
void EmbedGridAndSideCard(platform::GameObject* panel);
void StartCardAndGrid(ItemInfoControl* card, int32_t cardPanel, platform::Callback<int64_t> onCard,
                      StorageControl* grid, int32_t gridPanel, platform::Callback<> onPlus);
}  // namespace item_views
