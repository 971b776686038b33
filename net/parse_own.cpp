#include <ctime>
#include <iterator>
#include <memory>

#include "net/parse_fields.h"
#include "net/parse_dispatch.h"
#include "net/server.h"
#include "state/data.h"
#include "state/language.h"
#include "state/notification.h"

using parse::Field;
using platform::JsonValue;

namespace {

// With the attribute keys, so an item's members are walked once; "id" too, which sets the id the
// merge has found the record by, but lets every member of a usual item be a known one.
constexpr Field<DataItem> kItemFields[] = {
    {"id", &DataItem::m_Id},           {"base_id", &DataItem::m_BaseId},  {"hero_id", &DataItem::m_HeroId}, {"amount", &DataItem::m_Amount},
    {"quality", &DataItem::m_Quality}, {"mp", &DataItem::m_Masterpiece},
    {"attr_id1", &DataItem::m_AttributeId, 0},       {"attr_id2", &DataItem::m_AttributeId, 1},
    {"attr_id3", &DataItem::m_AttributeId, 2},       {"attr_id4", &DataItem::m_AttributeId, 3},
    {"attr_value1", &DataItem::m_AttributeValue, 0}, {"attr_value2", &DataItem::m_AttributeValue, 1},
    {"attr_value3", &DataItem::m_AttributeValue, 2}, {"attr_value4", &DataItem::m_AttributeValue, 3},
};

constexpr Field<DataItem> kSellFields[] = {
    {"ts", &DataItem::m_Timestamp},    {"base_id", &DataItem::m_BaseId}, {"amount", &DataItem::m_Amount},
    {"quality", &DataItem::m_Quality}, {"mp", &DataItem::m_Masterpiece}, {"price_gold", &DataItem::m_PriceGold},
    {"attr_id1", &DataItem::m_AttributeId, 0},       {"attr_id2", &DataItem::m_AttributeId, 1},
    {"attr_id3", &DataItem::m_AttributeId, 2},       {"attr_id4", &DataItem::m_AttributeId, 3},
    {"attr_value1", &DataItem::m_AttributeValue, 0}, {"attr_value2", &DataItem::m_AttributeValue, 1},
    {"attr_value3", &DataItem::m_AttributeValue, 2}, {"attr_value4", &DataItem::m_AttributeValue, 3},
};

constexpr Field<DataCraftsman> kCraftsmanFields[] = {
    {"base_id", &DataCraftsman::m_BaseId},
    {"level", &DataCraftsman::m_Level},
    {"exp", &DataCraftsman::m_Exp},
    {"skill_max", &DataCraftsman::m_SkillMax},
    {"precision", &DataCraftsman::m_Precision},
    {"masterpiece", &DataCraftsman::m_Masterpiece},
    {"speed", &DataCraftsman::m_Speed},
    {"reputation", &DataCraftsman::m_Reputation},
    {"task_base_id", &DataCraftsman::m_TaskBaseId},
    {"task_amount", &DataCraftsman::m_TaskAmount},
    {"task_ts", &DataCraftsman::m_TaskTimestamp},
};

// The bonuses in one list of attribute values.
void ReadStats(const JsonValue& v, DataHero& hero) {
  if (std::string_view text; v.ReadString(text)) {
    hero.SetStats(text);
  } else {
    hero.SetStats(JsonRead::Text(v));
  }
}

constexpr Field<DataHero> kHeroFields[] = {
    {"id", &DataHero::m_Id},  // as for items
    {"name", &DataHero::m_Name},
    {"base_id", &DataHero::m_BaseId},
    {"icon_id", &DataHero::m_IconId},
    {"level", &DataHero::m_Level},
    {"exp", &DataHero::m_Exp},
    {"life", &DataHero::m_Life},
    {"life_max", &DataHero::m_LifeMax},
    {"life_ts", &DataHero::m_LifeTimestamp},
    {"damage", &DataHero::m_Damage},
    {"armor", &DataHero::m_Armor},
    {"skill_id1", &DataHero::m_SkillId1},
    {"skill_level1", &DataHero::m_SkillLevel1},
    {"skill_id2", &DataHero::m_SkillId2},
    {"skill_level2", &DataHero::m_SkillLevel2},
    {"skill_id11", &DataHero::m_SkillId11},
    {"skill_level11", &DataHero::m_SkillLevel11},
    {"skill_id12", &DataHero::m_SkillId12},
    {"skill_level12", &DataHero::m_SkillLevel12},
    {"stats", &ReadStats},
};

constexpr Field<DataMission> kMissionFields[] = {
    {"ts", &DataMission::m_Timestamp},     {"base_id", &DataMission::m_BaseId},   {"hero_id1", &DataMission::m_HeroId1},
    {"hero_id2", &DataMission::m_HeroId2}, {"hero_id3", &DataMission::m_HeroId3},
};

constexpr Field<DataEnemy> kEnemyFields[] = {{"ts", &DataEnemy::m_Timestamp}, {"base_id", &DataEnemy::m_BaseId}};

constexpr Field<DataDuelResult> kDuelResultFields[] = {
    {"ts", &DataDuelResult::m_Timestamp},
    {"points", &DataDuelResult::m_Points},
    {"result", &DataDuelResult::m_Result},
    {"present_id", &DataDuelResult::m_PresentId},
    {"present_open", &DataDuelResult::m_PresentOpen},
    {"cash_amount", &DataDuelResult::m_CashAmount},
    {"cash_open", &DataDuelResult::m_CashOpen},
};

constexpr Field<DataBuff> kBuffFields[] = {
    {"level", &DataBuff::m_Level},
    {"base_id", &DataBuff::m_BaseId},
    {"extend", &DataBuff::m_Extend},
    {"ts_end", &DataBuff::m_TimestampEnd},
};

constexpr Field<DataMail> kMailFields[] = {
    {"id", &DataMail::m_Id}, {"sender", &DataMail::m_Sender}, {"ts", &DataMail::m_Timestamp}};

constexpr Field<DataNews> kNewsFields[] = {{"id", &DataNews::m_NewsId},
                                           {"title", &DataNews::m_Title},
                                           {"date", &DataNews::m_Date},
                                           {"text", &DataNews::m_Text}};

constexpr Field<DataDuelTop> kDuelTopFields[] = {{"id", &DataDuelTop::m_Id},
                                                 {"points", &DataDuelTop::m_Points},
                                                 {"pos", &DataDuelTop::m_Pos},
                                                 {"name", &DataDuelTop::m_Name}};

constexpr Field<DataCalendar> kCalendarFields[] = {
    {"day", &DataCalendar::m_Day},          {"button", &DataCalendar::m_Button},
    {"base_id1", &DataCalendar::m_BaseId1}, {"amount1", &DataCalendar::m_Amount1},
    {"status1", &DataCalendar::m_Status1},  {"base_id2", &DataCalendar::m_BaseId2},
    {"amount2", &DataCalendar::m_Amount2},  {"status2", &DataCalendar::m_Status2},
};

constexpr Field<DataPresent> kPresentFields[] = {
    {"id", &DataPresent::m_Id}, {"type", &DataPresent::m_Type}, {"open", &DataPresent::m_Open}};

enum class Keep { Always, WhileBaseId };

// Finds the record of each element's "id" (a new one when there is none, entered only if it is
// kept), sets the keys present, runs `finish` for the keys and timers of its own, and drops the
// record when its base id says it is gone. Records the list does not name stay as they are;
// a screen holding a dropped record keeps its own reference.
template <Keep keep, class R>
void MergeById(std::string_view key, const JsonValue& list, RecordMap<R>& records,
               std::span<const Field<std::type_identity_t<R>>> fields, void (*finish)(const JsonValue&, R&) = nullptr) {
  const R prototype;
  parse::ListReader<R> reader(fields, prototype);
  auto last = records.end();
  RecordBlocks<R> blocks{prototype};
  // Only a list read into an empty map shares blocks: a few new records among kept ones would
  // each hold a block sized for the whole rest of the list.
  const size_t count = records.empty() ? list.Size() : 0;
  parse::ForEachObject(key, list, [&](const JsonValue& e, size_t position) {
    decltype(R::m_Id) id = 0;
    // "id" mostly comes first: taken from there without a search.
    const platform::JsonMemberRange members = e.EachMember();
    if (const auto first = members.begin(); first != members.end() && (*first).key.size() == 2 &&
                                            (*first).key[0] == 'i' && (*first).key[1] == 'd') {
      JsonRead::Assign((*first).value, id);
    } else {
      JsonRead::Get(e, "id", id);
    }
    auto fill = [&](R& record) {
      record.m_Id = id;
      reader.Read(e, record);
      if (finish) finish(e, record);
      if constexpr (keep == Keep::WhileBaseId) return record.m_BaseId != 0;
      return true;
    };
    // Lists mostly come in id order: the record after the last one is tried, and an id past the
    // greatest goes to the end, before a search.
    auto found = records.end();
    auto place = records.end();
    if (!records.empty() && std::prev(records.end())->first >= id) {
      if (last != records.end()) {
        if (auto next = std::next(last); next != records.end() && next->first == id) found = next;
      }
      if (found == records.end()) {
        place = records.lower_bound(id);
        if (place->first == id) found = place;
      }
    }
    if (found != records.end()) {
      // Filled in place: the record stays the one screens hold.
      last = found;
      if (!fill(*found->second)) {
        last = records.end();
        records.erase(found);
      }
    } else if (fill(blocks.Next(count - std::min(count, position)))) {
      last = records.emplace_hint(place, id, blocks.Take());
    }
  });
}

// Empties `records` and refills it from the list, each object with its position in the list as
// sent; a value that is no list keeps what is held.
template <class Container, class Add>
void Refill(std::string_view key, const JsonValue& list, Container& records, Add add) {
  if (!parse::IsList(key, list)) return;
  records.clear();
  parse::ForEachObject(key, list, add);
}

std::string LocalTimeText(platform::WallTime t) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}


void ParseItemArray(const JsonValue& list) {
  MergeById<Keep::WhileBaseId, DataItem>("aItem", list, Data::m_Item, kItemFields);
}

void ParseCraftsmanArray(const JsonValue& list) {
  MergeById<Keep::Always, DataCraftsman>(
      "aCraftsman", list, Data::m_Craftsman, kCraftsmanFields, [](const JsonValue&, DataCraftsman& c) {
        parse::Track(NOTIFICATION_CRAFTSMAN, c.m_Id, c.m_TaskBaseId != 0, c.m_TaskTimestamp, Data::m_NewCraftsmen);
      });
}

void ParseHeroArray(const JsonValue& list) {
  MergeById<Keep::WhileBaseId, DataHero>("aHero", list, Data::m_Hero, kHeroFields);
}

void ParseHeroSkillArray(const JsonValue& list) {
  Refill("aHeroSkill", list, Data::m_HeroSkill,
         [](const JsonValue& e, size_t) { Data::m_HeroSkill[JsonRead::Int(e["id"])] = JsonRead::Int(e["level"]); });
}

void ParseMailArray(const JsonValue& list) {
  Refill("aMail", list, Data::m_Mail, [](const JsonValue& e, size_t) {
    auto mail = std::make_shared<DataMail>();
    parse::Read(e, *mail, kMailFields);
    if (const JsonValue item = e["item"]; item.IsObject()) parse::ReadItem(item, *mail->m_Item);
    Data::m_Mail[mail->m_Id] = mail;
  });
}

void ParseSellArray(const JsonValue& list) {
  MergeById<Keep::WhileBaseId, DataItem>("aSell", list, Data::m_Sell, kSellFields, [](const JsonValue&, DataItem& s) {
    parse::Track(NOTIFICATION_SELL, s.m_Id, s.m_BaseId != 0, s.m_Timestamp, Data::m_NewTrading);
  });
}

void ParseMissionArray(const JsonValue& list) {
  MergeById<Keep::WhileBaseId, DataMission>(
      "aMission", list, Data::m_Mission, kMissionFields, [](const JsonValue&, DataMission& m) {
        parse::Track(NOTIFICATION_MISSION, m.m_Id, m.m_BaseId != 0, m.m_Timestamp, Data::m_NewHeroes);
      });
}

void ParseEnemyArray(const JsonValue& list) {
  MergeById<Keep::WhileBaseId, DataEnemy>("aEnemy", list, Data::m_Enemy, kEnemyFields);
}

void ParsePresent(const JsonValue& record) {
  if (!parse::IsObject("Present", record)) return;
  // Set key by key on the one record, so the reward-box panel holding it sees the box's new state.
  DataPresent& present = *Data::m_Present;
  parse::Read(record, present, kPresentFields);
  present.m_Items.clear();
  if (const JsonValue items = record["aItem"]; !items.IsMissing()) {
    for (const JsonValue& e : parse::Elements("Present.aItem", items)) {
      auto item = std::make_shared<DataItem>();
      parse::ReadBoxItem(e, *item);
      present.m_Items.push_back(std::move(item));
    }
  }
}

void ParseNewsArray(const JsonValue& list) {
  Refill("aNews", list, Data::m_News, [](const JsonValue& e, size_t i) {
    auto news = std::make_shared<DataNews>();
    news->m_Id = static_cast<int32_t>(i + 1);
    parse::Read(e, *news, kNewsFields);
    Data::m_News.push_back(std::move(news));
  });
}

void ParseNotifyArray(const JsonValue& list) {
  for (const JsonValue& e : parse::Elements("aNotify", list)) {
    std::string title = "XX", body = "XX";
    platform::WallTime delivery = platform::clock::Now();
    JsonRead::Get(e, "name", title);
    JsonRead::Get(e, "desc", body);
    JsonRead::Get(e, "ts", delivery);
    // Without a console (before the start scene made it) nothing is scheduled.
    if (NotificationsConsole::instance)
      NotificationsConsole::instance->SendNotification(Language::Get(title), Language::Get(body), delivery, true, {},
                                                       {});
    Server::Log("New Notification: " + title + ", " + body + ", " + LocalTimeText(delivery));
  }
}

void ParseDuelResultArray(const JsonValue& list) {
  MergeById<Keep::Always, DataDuelResult>("aDuelResult", list, Data::m_DuelResult, kDuelResultFields);
}

void ParseBuffArray(const JsonValue& list) {
  MergeById<Keep::WhileBaseId, DataBuff>("aBuff", list, Data::m_Buff, kBuffFields);
}

void ParseDuelTopArray(const JsonValue& list) {
  Refill("aDuelTop", list, Data::m_DuelTops, [](const JsonValue& e, size_t) {
    auto top = std::make_shared<DataDuelTop>();
    parse::Read(e, *top, kDuelTopFields);
    Data::m_DuelTops.push_back(std::move(top));
  });
}

void ParseCalendarArray(const JsonValue& list) {
  Refill("aCalendar", list, Data::m_Calendar, [](const JsonValue& e, size_t) {
    auto day = std::make_shared<DataCalendar>();
    parse::Read(e, *day, kCalendarFields);
    Data::m_Calendar[day->m_Day] = std::move(day);
  });
}

}  // namespace

std::span<const Server::Dispatch> parse::OwnRows() {
  static constexpr Server::Dispatch kRows[] = {
      {"aItem", &ParseItemArray},
      {"aCraftsman", &ParseCraftsmanArray},
      {"aHero", &ParseHeroArray},
      {"aHeroSkill", &ParseHeroSkillArray},
      {"aMail", &ParseMailArray},
      {"aSell", &ParseSellArray},
      {"aMission", &ParseMissionArray},
      {"aEnemy", &ParseEnemyArray},
      {"Present", &ParsePresent},
      {"aNews", &ParseNewsArray},
      {"aNotify", &ParseNotifyArray},
      {"aDuelResult", &ParseDuelResultArray},
      {"aBuff", &ParseBuffArray},
      {"aDuelTop", &ParseDuelTopArray},
      {"aCalendar", &ParseCalendarArray},
  };
  return kRows;
}
