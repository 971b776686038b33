// Items, storage, trading and crafting; heroes, the mercenary and mounts.
#include "net/request_factory.h"

void RequestFactory::ItemReset(Callback callback, int64_t itemId) { Send(std::move(callback), "item_reset.php", {{"id", itemId}}); }
void RequestFactory::ItemSlot(Callback callback, int32_t slotId) { Send(std::move(callback), "item_slot.php", {{"id", slotId}}); }
void RequestFactory::PotionStart(Callback callback, int64_t itemId) {
  Send(std::move(callback), "potion_start.php", {{"id", itemId}});
}
void RequestFactory::SellStart(Callback callback, bool isSell, int64_t itemId, int32_t amount, int32_t perc) {
  Send(std::move(callback), "sell_start.php",
       {{"do", isSell ? "sell" : "gift"}, {"id", itemId}, {"amount", amount}, {"perc", perc}});
}
void RequestFactory::SellCancel(Callback callback, int64_t itemId) { Send(std::move(callback), "sell_cancel.php", {{"id", itemId}}); }
void RequestFactory::SellDone(Callback callback, int64_t itemId) { Send(std::move(callback), "sell_done.php", {{"id", itemId}}); }
void RequestFactory::SellSlot(Callback callback, int64_t slotId) { Send(std::move(callback), "sell_slot.php", {{"id", slotId}}); }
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

// ---- Heroes ----

void RequestFactory::HeroUpgrade(Callback callback, int64_t heroId) { Send(std::move(callback), "hero_upgrade.php", {{"id", heroId}}); }
void RequestFactory::HeroDismiss(Callback callback, int64_t heroId) { Send(std::move(callback), "hero_dismiss.php", {{"id", heroId}}); }
void RequestFactory::HeroEquip(Callback callback, int64_t heroId, int64_t itemId) {
  Send(std::move(callback), "hero_equip.php", {{"id", heroId}, {"item_id", itemId}});
}
void RequestFactory::HeroHeal(Callback callback, int64_t heroId, int32_t mode) {
  Send(std::move(callback), "hero_heal.php", {{"id", heroId}, {"mode", mode}});
}
void RequestFactory::HeroHire(Callback callback, int64_t heroId) { Send(std::move(callback), "hero_hire.php", {{"id", heroId}}); }
void RequestFactory::HeroOptic(Callback callback, int64_t heroId, int32_t iconId) {
  Send(std::move(callback), "hero_optic.php", {{"id", heroId}, {"icon_id", iconId}});
}
void RequestFactory::HeroSkill(Callback callback, const std::string& command, int64_t heroId, int32_t skillId) {
  Send(std::move(callback), "hero_skill.php", {{"do", command}, {"id", heroId}, {"skill_id", skillId}});
}
void RequestFactory::HeroSkillList(Callback callback, int64_t heroId) {
  Send(std::move(callback), "hero_skill.php", {{"do", "list"}, {"id", heroId}});
}
void RequestFactory::HeroSlot(Callback callback, int32_t slotId) { Send(std::move(callback), "hero_slot.php", {{"id", slotId}}); }
void RequestFactory::MercHire(Callback callback) { Send(std::move(callback), "merc_hire.php"); }
void RequestFactory::Stablemaster(Callback callback, int64_t artisanId, int32_t mountId, int32_t days) {
  Send(std::move(callback), "stablemaster.php", {{"id", artisanId}, {"mount", mountId}, {"days", days}});
}
