// Heroes, the mercenary and the stable master's mounts.
#include "net/request_factory.h"

void RequestFactory::HeroUpgrade(Callback callback, int64_t heroId) {
  Send(std::move(callback), "hero_upgrade.php", {{"id", heroId}});
}
void RequestFactory::HeroDismiss(Callback callback, int64_t heroId) {
  Send(std::move(callback), "hero_dismiss.php", {{"id", heroId}});
}
void RequestFactory::HeroEquip(Callback callback, int64_t heroId, int64_t itemId) {
  Send(std::move(callback), "hero_equip.php", {{"id", heroId}, {"item_id", itemId}});
}
void RequestFactory::HeroHeal(Callback callback, int64_t heroId, int32_t mode) {
  Send(std::move(callback), "hero_heal.php", {{"id", heroId}, {"mode", mode}});
}
void RequestFactory::HeroHire(Callback callback, int64_t heroId) {
  Send(std::move(callback), "hero_hire.php", {{"id", heroId}});
}
void RequestFactory::HeroOptic(Callback callback, int64_t heroId, int32_t iconId) {
  Send(std::move(callback), "hero_optic.php", {{"id", heroId}, {"icon_id", iconId}});
}
void RequestFactory::HeroSkill(Callback callback, const std::string& command, int64_t heroId, int32_t skillId) {
  Send(std::move(callback), "hero_skill.php", {{"do", command}, {"id", heroId}, {"skill_id", skillId}});
}
void RequestFactory::HeroSkillList(Callback callback, int64_t heroId) {
  Send(std::move(callback), "hero_skill.php", {{"do", "list"}, {"id", heroId}});
}
void RequestFactory::HeroSlot(Callback callback, int32_t slotId) {
  Send(std::move(callback), "hero_slot.php", {{"id", slotId}});
}
void RequestFactory::MercHire(Callback callback) { Send(std::move(callback), "merc_hire.php"); }
void RequestFactory::Stablemaster(Callback callback, int64_t artisanId, int32_t mountId, int32_t days) {
  Send(std::move(callback), "stablemaster.php", {{"id", artisanId}, {"mount", mountId}, {"days", days}});
}
