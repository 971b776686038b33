// Items, storage slots, selling and gifting, crafting and craftsmen.
#include "net/request_factory.h"

void RequestFactory::ItemReset(Callback callback, int64_t itemId) {
  Send(std::move(callback), "item_reset.php", {{"id", itemId}});
}
void RequestFactory::ItemSlot(Callback callback, int32_t slotId) {
  Send(std::move(callback), "item_slot.php", {{"id", slotId}});
}
void RequestFactory::PotionStart(Callback callback, int64_t itemId) {
  Send(std::move(callback), "potion_start.php", {{"id", itemId}});
}
void RequestFactory::SellStart(Callback callback, bool isSell, int64_t itemId, int32_t amount, int32_t perc) {
  Send(std::move(callback), "sell_start.php",
       {{"do", isSell ? "sell" : "gift"}, {"id", itemId}, {"amount", amount}, {"perc", perc}});
}
void RequestFactory::SellCancel(Callback callback, int64_t itemId) {
  Send(std::move(callback), "sell_cancel.php", {{"id", itemId}});
}
void RequestFactory::SellDone(Callback callback, int64_t itemId) {
  Send(std::move(callback), "sell_done.php", {{"id", itemId}});
}
void RequestFactory::SellSlot(Callback callback, int64_t slotId) {
  Send(std::move(callback), "sell_slot.php", {{"id", slotId}});
}
void RequestFactory::TaskStart(Callback callback, int32_t baseItemId, int32_t amount) {
  Send(std::move(callback), "task_start.php", {{"id", baseItemId}, {"amount", amount}});
}
void RequestFactory::TaskDone(Callback callback, int64_t artisanId, bool useTickets) {
  Send(std::move(callback), "task_done.php", {{"id", artisanId}, {"tickets", Flag(useTickets)}});
}
void RequestFactory::ArtisanActivate(Callback callback, int64_t artisanId) {
  Send(std::move(callback), "craftsman_activate.php", {{"id", artisanId}});
}
void RequestFactory::ArtisanMax(Callback callback, int64_t artisanId) {
  Send(std::move(callback), "craftsman_max.php", {{"id", artisanId}});
}
void RequestFactory::ArtisanSkill(Callback callback, int64_t artisanId, int32_t skillId) {
  Send(std::move(callback), "craftsman_skill.php", {{"id", artisanId}, {"skill", skillId}});
}
