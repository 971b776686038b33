// Missions, chests, reward boxes, promotions, competitions, events, the calendar, daily tasks
// and the tavern.
#include "net/request_factory.h"

void RequestFactory::Mission(Callback callback) { Send(std::move(callback), "mission.php"); }
void RequestFactory::MissionStart(Callback callback, int32_t baseMissionId, int64_t heroId1, int64_t heroId2,
                                  int64_t heroId3) {
  Send(std::move(callback), "mission_start.php",
       {{"id", baseMissionId}, {"hero_id1", heroId1}, {"hero_id2", heroId2}, {"hero_id3", heroId3}});
}
void RequestFactory::MissionDone(Callback callback, int64_t missionId, bool useTickets) {
  Send(std::move(callback), "mission_done.php", {{"id", missionId}, {"tickets", Flag(useTickets)}});
}
void RequestFactory::TreasureOpen(Callback callback, int32_t chestId, int32_t mode, int32_t amount, int32_t region) {
  Send(std::move(callback), "treasure_open.php",
       {{"id", chestId}, {"mode", mode}, {"open", amount}, AdsValidation(), OnlyIf(chestId != 1, {"region", region})});
}
void RequestFactory::PresentStart(Callback callback, int32_t type, int64_t presentId) {
  Send(std::move(callback), "present_start.php", {{"type", type}, {"id", presentId}});
}
void RequestFactory::PresentOpen(Callback callback, int32_t mode, int64_t presentId) {
  Send(std::move(callback), "present_open.php", {{"mode", mode}, {"id", presentId}, AdsValidation()});
}
void RequestFactory::Promotion(Callback callback, const std::string& code) {
  Send(std::move(callback), "promotion.php", {{"code", code}});
}
void RequestFactory::Competition(Callback callback) { Send(std::move(callback), "competition.php"); }
void RequestFactory::CompetitionResults(Callback callback, int32_t competitionId) {
  Send(std::move(callback), "competition_results.php", {{"id", competitionId}});
}
void RequestFactory::EventList(Callback callback) { Send(std::move(callback), "event.php", {{"do", "list"}}); }
void RequestFactory::EventTrade(Callback callback, bool isSell, int32_t eventId, int32_t baseId, int32_t amount) {
  Send(std::move(callback), "event.php",
       {{"do", isSell ? "sell" : "buy"}, {"event_id", eventId}, {"base_id", baseId}, {"amount", amount}});
}
void RequestFactory::Calendar(Callback callback) { Send(std::move(callback), "calendar.php"); }
void RequestFactory::CalendarSpecial(Callback callback, int32_t day) {
  Send(std::move(callback), "calendar.php", {{"do", "special"}, {"day", day}});
}
void RequestFactory::TaskUpdate(Callback callback) { Send(std::move(callback), "task_update.php"); }

// ---- Tavern ----

void RequestFactory::TavernInfo(Callback callback) { Send(std::move(callback), "tavern.php", {{"do", "info"}}); }
void RequestFactory::TavernTaskRefresh(Callback callback) {
  Send(std::move(callback), "tavern.php", {{"do", "task-refresh"}, AdsValidation()});
}
void RequestFactory::TavernTaskStart(Callback callback, int64_t id) {
  Send(std::move(callback), "tavern.php", {{"do", "task-start"}, {"id", id}});
}
void RequestFactory::TavernTaskPause(Callback callback, int64_t id) {
  Send(std::move(callback), "tavern.php", {{"do", "task-pause"}, {"id", id}});
}
void RequestFactory::TavernTaskComplete(Callback callback, int64_t id, int64_t item_id) {
  Send(std::move(callback), "tavern.php", {{"do", "task-complete"}, {"id", id}, {"item_id", item_id}});
}
void RequestFactory::TavernReward(Callback callback, int32_t bagId) {
  Send(std::move(callback), "tavern.php", {{"do", "reward"}, {"id", bagId}});
}
void RequestFactory::TavernRaradoved(Callback callback) { Send(std::move(callback), "tavern_raradoved.php"); }
void RequestFactory::TavernRaradovedMove(Callback callback, int64_t id, int32_t no) {
  Send(std::move(callback), "tavern_raradoved.php", {{"do", "move"}, {"id", id}, {"no", no}});
}
void RequestFactory::TavernRaradovedStart(Callback callback) {
  Send(std::move(callback), "tavern_raradoved.php", {{"do", "start"}});
}
