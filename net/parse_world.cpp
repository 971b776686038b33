/*
 * Applies the world part of a server answer to Data: competitions, adventures, events, shows, icon
 * lists and tavern records. WorldRows ties each answer key to its parser, and the parsers update
 * in different ways. Competition records are reset and refilled in place, adventures and events
 * are merged into maps by id, adventure drops are appended, and the other lists are mostly
 * replaced whole. Where a parser resets, clears or replaces, it first checks the kind of the
 * top-level value, so a malformed one leaves the held data alone.
 */
#include <memory>
#include <string>
#include <vector>

#include "net/parse_rows.h"
#include "net/parse_dispatch.h"
#include "net/server.h"
#include "state/data.h"

using parse::Field;
using parse::IntOr;
using platform::JsonValue;

namespace {

constexpr int kCompetitionItems = 6;  // "base_id1" … "base_id6"

constexpr Field<DataCompetition> kCompetitionFields[] = {
    {"id", &DataCompetition::m_Id}, {"ts", &DataCompetition::m_Timestamp}, {"count", &DataCompetition::m_Count}};
constexpr Field<DataCompetition> kAttemptFields[] = {{"attempts", &DataCompetition::m_Attempts},
                                                     {"max", &DataCompetition::m_Max}};
constexpr Field<DataCompetitionResults> kResultsFields[] = {{"id", &DataCompetitionResults::m_Id},
                                                            {"count", &DataCompetitionResults::m_Count}};
// Shared by the running competition and the results, whose "aUser" rows have the same layout.
constexpr Field<DataCompetitionUser> kCompetitionUserFields[] = {
    {"name", &DataCompetitionUser::m_Name},
    {"pos", &DataCompetitionUser::m_Pos},
    {"points", &DataCompetitionUser::m_Points},
    {"id", &DataCompetitionUser::m_Id},
};
constexpr Field<DataCompetitionReward> kCompetitionRewardFields[] = {
    {"rank", &DataCompetitionReward::m_Rank},
    {"item_id1", &DataCompetitionReward::m_ItemId1},
    {"item_amount1", &DataCompetitionReward::m_ItemAmount1},
    {"item_id2", &DataCompetitionReward::m_ItemId2},
    {"item_amount2", &DataCompetitionReward::m_ItemAmount2},
    {"item_id3", &DataCompetitionReward::m_ItemId3},
    {"item_amount3", &DataCompetitionReward::m_ItemAmount3},
};

// "id" and "bag" are left out on purpose: the id is the map key and is set once on creation, and
// the bag is merged entry by entry in ReadBag.
constexpr Field<DataAdventure> kAdventureFields[] = {
    {"ts", &DataAdventure::m_Timestamp},
    {"level", &DataAdventure::m_Level},
    {"present_id", &DataAdventure::m_PresentId},
    {"present_open", &DataAdventure::m_PresentOpen},
    {"bag_open", &DataAdventure::m_BagOpen},
};

constexpr Field<DataEvent> kEventFields[] = {
    {"prefix", &DataEvent::m_Prefix},
    {"points_base_id", &DataEvent::m_PointsBaseId},
    {"points_amount", &DataEvent::m_PointsAmount},
    {"icon", &DataEvent::m_Icon},
    {"ts_start", &DataEvent::m_TimestampStart},
    {"ts_end", &DataEvent::m_TimestampEnd},
    {"global_type", &DataEvent::m_GlobalType},
    {"global_step1", &DataEvent::m_GlobalStep1},
    {"global_step2", &DataEvent::m_GlobalStep2},
    {"global_step3", &DataEvent::m_GlobalStep3},
    {"global_step4", &DataEvent::m_GlobalStep4},
};

// Covers the single values; "img_path" is a list and is read by the callback in ParseShowArray.
constexpr Field<DataShow> kShowFields[] = {
    {"type", &DataShow::m_Type},
    {"target_android", &DataShow::m_TargetAndroid},
    {"target_ios", &DataShow::m_TargetIos},
    {"img_source", &DataShow::m_ImgSource},
    {"img_color", &DataShow::m_ImgColor},
    {"text_de", &DataShow::m_TextDe},
    {"text_en", &DataShow::m_TextEn},
    {"text_anchor", &DataShow::m_TextAnchor},
    {"font_size", &DataShow::m_FontSize},
    {"font_style", &DataShow::m_FontStyle},
    {"font_color", &DataShow::m_FontColor},
};

// The texts of a list, each element as text; a value that is no list gives none.
std::vector<std::string> Texts(std::string_view key, const JsonValue& list) {
  std::vector<std::string> texts;
  if (parse::IsList(key, list))
    for (const JsonValue& e : list.Items()) texts.push_back(JsonRead::Text(e));
  return texts;
}

// A list of texts replaced whole; a value that is no list keeps what is held.
void ReplaceTexts(std::string_view key, const JsonValue& list, std::vector<std::string>& target) {
  // Texts makes the same check, but it answers a wrong kind with an empty vector, and assigning
  // that would wipe the held texts. The check here decides whether to assign at all.
  if (parse::IsList(key, list)) target = Texts(key, list);
}

// An event's sub-list is replaced only when the answer sends it; one that is no list keeps its
// rows.
template <class R, class Make>
void ReplaceSubList(const JsonValue& event, std::string_view key, RecordList<R>& target, Make make) {
  const JsonValue list = event[key];
  // Absent and empty mean different things: without the key the held rows stay, while an empty
  // list passes this test and clears them.
  if (list.IsMissing() || !parse::IsList(key, list)) return;
  target.clear();
  parse::ForEachObject(key, list, [&](const JsonValue& e, size_t) { target.push_back(make(e)); });
}

// Builds the rows of both "aSell" and "aBuy", with 0 for an absent key. All six arguments are
// int32_t, so the compiler will not notice two of them swapped; keep them in the order of the
// constructor.
std::shared_ptr<DataEventShop> MakeEventShop(const JsonValue& e) {
  return std::make_shared<DataEventShop>(IntOr(e, "base_id"), IntOr(e, "stack"), IntOr(e, "value"),
                                         IntOr(e, "limit"), IntOr(e, "mode"), IntOr(e, "count"));
}

// Works on a new event as well as on one already held. For a held event, a key the answer leaves
// out keeps its value, so an answer may carry just the parts that changed.
void ReadEvent(const JsonValue& e, DataEvent& event) {
  parse::Read(e, event, kEventFields);
  JsonRead::Get(e, "global_progress", event.m_GlobalProgress);
  // An absent "chance" counts as 100, whereas the other numbers fall back to 0.
  ReplaceSubList(e, "aTask", event.m_TaskList, [](const JsonValue& t) {
    return std::make_shared<DataEventTask>(IntOr(t, "task_id"), IntOr(t, "mode"), IntOr(t, "limit"),
                                           IntOr(t, "chance", 100), IntOr(t, "min"), IntOr(t, "max"),
                                           IntOr(t, "count"));
  });
  ReplaceSubList(e, "aSell", event.m_SellList, MakeEventShop);
  ReplaceSubList(e, "aBuy", event.m_BuyList, MakeEventShop);
  ReplaceSubList(e, "aReward", event.m_RewardList, [](const JsonValue& r) {
    return std::make_shared<DataEventReward>(IntOr(r, "step"), IntOr(r, "base_id"), IntOr(r, "amount"));
  });
  // Tested here because ReplaceTexts has no case of its own for an absent list.
  if (const JsonValue labels = e["aLabel"]; !labels.IsMissing()) ReplaceTexts("aLabel", labels, event.m_LabelList);
}

// Merges the sent entries into the bag. For example, base_id 7 with amount 3 calls AddItem(7, 3),
// while an entry whose base_id or amount is absent or 0 is passed over and changes nothing.
void ReadBag(const JsonValue& bag, DataAdventure& adventure) {
  parse::ForEachObject("bag", bag, [&](const JsonValue& e, size_t) {
    const int32_t item = IntOr(e, "base_id");
    int32_t amount = 0;
    // The amount replaces what the bag held; items not named keep theirs.
    if (JsonRead::Get(e, "amount", amount) && item != 0 && amount != 0) adventure.AddItem(item, amount);
  });
}


void ParseCompetition(const JsonValue& record) {
  if (!parse::IsObject("Competition", record)) return;
  DataCompetition& competition = *Data::m_Competition;
  // Needed before the items are read, since AppendNumbered only adds and would otherwise put the
  // new items behind those of the last answer.
  competition.Reset();
  parse::Read(record, competition, kCompetitionFields);
  // Absent numbers are skipped without leaving a gap: with only "base_id1" and "base_id3" sent,
  // two items are added and the second comes from "base_id3". A position in m_Items therefore does
  // not give the number of the key.
  parse::AppendNumbered(record, "base_id", kCompetitionItems, competition.m_Items);
  // Has to be read before the test below, which looks at m_Attempts.
  parse::Read(record, competition, kAttemptFields);
  // Set only; the competition screen clears it.
  if (competition.m_Id != 0 && competition.m_Attempts == 0) Data::m_NewCompetition = true;
  // Assigned rather than appended; a record without "aUser" gives an empty list.
  competition.m_Users = parse::NestedRows<DataCompetitionUser>(record, "aUser", kCompetitionUserFields);
  competition.m_Rewards = parse::NestedRows<DataCompetitionReward>(record, "aReward", kCompetitionRewardFields);
}

void ParseCompetitionResults(const JsonValue& record) {
  if (!parse::IsObject("CompetitionResults", record)) return;
  DataCompetitionResults& results = *Data::m_CompetitionResults;
  results.Reset();
  parse::Read(record, results, kResultsFields);
  // Same numbered keys and same limit as in ParseCompetition, again relying on the Reset above to
  // start from an empty list.
  parse::AppendNumbered(record, "base_id", kCompetitionItems, results.m_Items);
  results.m_Users = parse::NestedRows<DataCompetitionUser>(record, "aUser", kCompetitionUserFields);
}

void ParseAdventureArray(const JsonValue& list) {
  parse::ForEachObject("aAdventure", list, [](const JsonValue& e, size_t) {
    const int64_t id = JsonRead::Int64(e["id"]);
    // A reference into the map, so that a record created below is stored there. For an unknown id,
    // operator[] first inserts an empty pointer, which is what the next test detects.
    std::shared_ptr<DataAdventure>& adventure = Data::m_Adventure[id];
    if (!adventure) {
      adventure = std::make_shared<DataAdventure>();
      adventure->m_Id = id;
    }
    // A held adventure is filled in place and stays the same object, so whoever shares the pointer
    // sees the new values. Adventures the list does not name are not touched.
    parse::Read(e, *adventure, kAdventureFields);
    if (const JsonValue bag = e["bag"]; !bag.IsMissing()) ReadBag(bag, *adventure);
  });
}

void ParseAdventureLootArray(const JsonValue& list) {
  parse::ForEachObject("aAdventureLoot", list, [](const JsonValue& e, size_t) {
    // IntOr gives 0 for an absent "level", so this one test drops both absent and zero levels.
    // Level 3 with reward 1.5 stores 1.5 under key 3, over any earlier value.
    if (const int32_t level = IntOr(e, "level"); level != 0)
      Data::m_AdventureLoot[level] = JsonRead::Float(e["reward"]);
  });
}

void ParseAdventureDropArray(const JsonValue& list) {
  // Only ever grows: the drop screen asks for the list while it is empty.
  parse::ForEachObject("aAdventureDrop", list, [](const JsonValue& e, size_t) {
    Data::m_AdventureDrop.push_back(std::make_shared<DataAdventureDrop>(IntOr(e, "type"), IntOr(e, "base_id")));
  });
}

void ParseEventArray(const JsonValue& list) {
  // ForEachObject gets the list name as well, but this test is needed before it so that a value of
  // the wrong kind does not raise m_NewEvents. An empty list does raise it.
  if (!parse::IsList("aEvent", list)) return;
  Data::m_NewEvents = true;
  parse::ForEachObject("aEvent", list, [](const JsonValue& e, size_t) {
    const int32_t id = IntOr(e, "id");
    // Same lookup as for adventures: an unknown id gets a new event, a known one is updated in
    // place, and events not named in the list remain.
    std::shared_ptr<DataEvent>& event = Data::m_Event[id];
    if (!event) {
      event = std::make_shared<DataEvent>();
      event->m_Id = id;
    }
    ReadEvent(e, *event);
  });
}

void ParseShowArray(const JsonValue& list) {
  // The callback runs once for each new row, after the table has been read into it. The rows are
  // new objects, so a show without "img_path" does not inherit the paths of an earlier one.
  parse::Replace<DataShow>("aShow", list, Data::m_Show, kShowFields, [](const JsonValue& e, DataShow& show, size_t) {
    if (const JsonValue paths = e["img_path"]; !paths.IsMissing()) show.m_ImgPath = Texts("img_path", paths);
  });
}

void ParseUserIconArray(const JsonValue& list) { ReplaceTexts("aUserIcon", list, Data::m_UserIcon); }

void ParseGuildIconArray(const JsonValue& list) { ReplaceTexts("aGuildIcon", list, Data::m_GuildIcon); }

void ParseTavernTaskArray(const JsonValue& list) {
  // Must come before the clear, or a value that is no list would cost the tasks already held.
  if (!parse::IsList("aTavernTask", list)) return;
  Data::m_TavernTask.clear();
  parse::ForEachObject("aTavernTask", list, [](const JsonValue& e, size_t) {
    // No field table here; the constructor receives the JSON object and does the reading itself.
    Data::m_TavernTask.push_back(std::make_shared<DataTavernTask>(e));
  });
}

void ParseTavernRaradoved(const JsonValue& record) {
  if (!parse::IsObject("TavernRaradoved", record)) return;
  // A new record: a screen holding the old one must take it again.
  Data::m_TavernRaradoved = std::make_shared<DataTavernRaradoved>(record);
}

}  // namespace

std::span<const Server::Dispatch> parse::WorldRows() {
  // Static, because the returned span refers to these rows after the function has ended.
  static constexpr Server::Dispatch kRows[] = {
      {"Competition", &ParseCompetition},
      {"CompetitionResults", &ParseCompetitionResults},
      {"aAdventure", &ParseAdventureArray},
      {"aAdventureLoot", &ParseAdventureLootArray},
      {"aAdventureDrop", &ParseAdventureDropArray},
      {"aEvent", &ParseEventArray},
      {"aShow", &ParseShowArray},
      {"aUserIcon", &ParseUserIconArray},
      {"aGuildIcon", &ParseGuildIconArray},
      {"aTavernTask", &ParseTavernTaskArray},
      {"TavernRaradoved", &ParseTavernRaradoved},
  };
  return kRows;
}
