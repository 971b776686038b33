// The duel lobby and the dungeon.
#include "net/request_factory.h"
#include "platform/device/device.h"

void RequestFactory::DuelResult(Callback callback) { Send(std::move(callback), "duel_result.php", {{"do", "list"}}); }
void RequestFactory::DuelResultCash(Callback callback, int64_t duelId) {
  Send(std::move(callback), "duel_result.php", {{"do", "cash"}, {"id", duelId}});
}
void RequestFactory::DuelTop(Callback callback) { Send(std::move(callback), "duel_top.php"); }

// ---- Dungeon ----

void RequestFactory::Adventure(Callback callback) { Send(std::move(callback), "adventure2.php", {{"do", "list"}}); }
void RequestFactory::AdventureStart(Callback callback, int64_t heroId, int32_t level, bool usePotion) {
  Send(std::move(callback), "adventure2.php",
       {{"do", "start"},
        {"hero_id", heroId},
        {"level", level},
        {"version", platform::device::AppVersion()},
        OnlyIf(usePotion, {"potion", 1})});
}
void RequestFactory::AdventureLoot(Callback callback, int64_t adventureId) {
  Send(std::move(callback), "adventure2.php", {{"do", "loot"}, {"id", adventureId}});
}
void RequestFactory::AdventureDrop(Callback callback) { Send(std::move(callback), "adventure2.php", {{"do", "drop"}}); }
ServerRequest* RequestFactory::AdventureExit(Callback callback, int64_t adventureId, const std::string& log) {
  ServerRequest* request = Make(std::move(callback), "adventure2.php");
  Add(request, {{"do", "exit"}, {"id", adventureId}, {"log", log}});
  return request;
}
ServerRequest* RequestFactory::AdventureCancel(Callback callback, int64_t adventureId, const std::string& log) {
  ServerRequest* request = Make(std::move(callback), "adventure2.php");
  Add(request, {{"do", "cancel"}, {"id", adventureId}, {"log", log}});
  return request;
}
void RequestFactory::AdventureRevive(int64_t adventureId) {
  Send(nullptr, "adventure2.php", {{"do", "revive"}, {"id", adventureId}});
}
