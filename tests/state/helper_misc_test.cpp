/*
 * Checks the parts of Helper that turn stored codes into readable text or pictures, covering
 * battle logs, chat notices, languages, event labels and tasks, and also the clearing of a list of
 * game objects. Most text comes from Language, so a test adds the keys it needs first, and a key
 * without text shows up as the key itself. Pictures depend on the asset lookup in the same way.
 * Language, the lookup and the platform id are global, so whatever a test changes in them has to
 * be reset before the next one.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/ui/driver.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"
#include "tests/state/state_fixture.h"

namespace {

class HelperMiscTest : public StateTest {
 protected:
  // Only the battle log texts and the two names used in the logs are added for all tests. The
  // placeholders are filled by position: attacker, target, amount.
  void SetUp() override {
    StateTest::SetUp();
    Language::Reset();
    assets::SetLookup(nullptr);
    for (auto [key, text] : {std::pair{"BattleLog.Wave", "Wave {0}"}, {"BattleLog.PhaseBoss", "The boss appears"},
                             {"BattleLog.PhaseAdd", "His guards attack"}, {"BattleLog.Attack", "{0} hits {1} for {2}"},
                             {"BattleLog.Kill", "{0} falls"}, {"Heroes.Mercenary", "Mercenary"},
                             {"Monster.Wolf", "Grey wolf"}}) {
      Language::Add(key, text);
    }
  }
  void TearDown() override {
    Language::Reset();
    assets::SetLookup(nullptr);
    StateTest::TearDown();
  }

  static Image Res(const char* name) { return Image{AssetSource::Resources, name}; }
  static Image Item(const char* name) { return Image{AssetSource::ItemBundle, name}; }
};

TEST_F(HelperMiscTest, BattleLogReadsAsItsLines) {
  struct Case {
    const char* log;
    const char* lines;
  };
  // Records are separated by semicolons and fields by commas. A p record declares a participant
  // and prints nothing by itself; w prints a wave, pb and pa the phase lines, a one hit, and k a
  // hit followed by a fall. The name M stands for the mercenary and a language key such as
  // Monster.Wolf is translated, while M2 stays as written, so only the exact M is special.
  // Declaring an id again changes the name for later lines only, as Arn and Bea show. Empty
  // records and the unknown x add no text.
  const Case cases[] = {
      {"p,1,0,M;p,2,1,Monster.Wolf;w,1;a,1,2,30;k,1,2,12",
       "Wave 1\nMercenary hits Grey wolf for 30\nMercenary hits Grey wolf for 12\nGrey wolf falls\n"},
      {"p,1,0, Arn ;w,2;", "Wave 2\n"},
      {"p,1,0,Arn;x,1,2;pb;pa;;a,1,1,5", "The boss appears\nHis guards attack\nArn hits Arn for 5\n"},
      {"p,1,0,Arn;a,1,1,1;p,1,0,Bea;a,1,1,2", "Arn hits Arn for 1\nBea hits Bea for 2\n"},
      {"p,3,0,M2;a,3,3,0", "M2 hits M2 for 0\n"},
      {"", ""},
      {"p,1,0,Arn", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Helper::BattleLogFormatter(c.log), c.lines) << c.log;
}

TEST_F(HelperMiscTest, BrokenBattleLogRecordsAreSkippedWithAWarning) {
  platform::LogCapture log;
  // Four records are dropped: a wave that is not a number, a hit with too few fields, a hit with a
  // word as its target and a declaration without a name. The kill names participant 9, who was
  // never declared; it is still printed, with the id in place of the name. The final w,3 shows
  // that reading goes on after errors.
  EXPECT_EQ(Helper::BattleLogFormatter("p,1,0,Arn;w,x;a,1,2;a,1,two,3;p,2,1;k,1,9,4;w,3"),
            "Arn hits 9 for 4\n9 falls\nWave 3\n");
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "w,x"));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "a,1,2"));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "a,1,two,3"));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "p,2,1"));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "undeclared participant 9"));
}

TEST_F(HelperMiscTest, ChatNotices) {
  for (auto [key, text] : {std::pair{"ChatNotification:101", "Reached {0}"}, {"Region:4", "the desert"},
                           {"ChatNotification:102", "Now {0}"}, {"DuelRank:7", "Knight"},
                           {"ChatNotification:104", "{0} joined"}, {"ChatNotification:202", "Crafted {0} x{1}"},
                           {"BaseItem:1205", "Axe"}}) {
    Language::Add(key, text);
  }
  struct Case {
    int32_t code;
    const char *param1, *param2;
    std::optional<std::string> text;
  };
  // The code decides how the first parameter is read: 101 looks up a region, 102 a duel rank and
  // 202 an item, while 104 inserts it unchanged. Codes 105 and 201 are known but have no text
  // here, so their key is returned. Codes 300 and 0 are no notices at all and give nullopt, which
  // a caller must tell apart from a text.
  const Case cases[] = {
      {101, "4", "", "Reached the desert"},   {102, "7", "", "Now Knight"},
      {104, "Arn", "", "Arn joined"},         {105, "Arn", "", "ChatNotification:105"},
      {202, "1205", "3", "Crafted Axe x3"},   {201, "1205", "3", "ChatNotification:201"},
      {300, "4", "", std::nullopt},           {0, "", "", std::nullopt},
  };
  for (const auto& c : cases) {
    DataChatMessage msg;
    msg.m_Info = c.code;
    msg.m_Param1 = c.param1;
    msg.m_Param2 = c.param2;
    EXPECT_EQ(Helper::FormatChatNotification(msg), c.text) << c.code;
  }
}

TEST_F(HelperMiscTest, LanguagesAndPlatform) {
  struct Case {
    int32_t id;
    const char *code, *name;
  };
  // An unknown id gives the code -- but still the name English, so the two functions do not fall
  // back in the same way. Both ends are tried, 0 and 13.
  const Case cases[] = {{1, "DE", "Deutsch"},   {2, "EN", "English"},     {3, "FR", "Français"},
                        {6, "RU", "русский"},  {7, "ZH", "中文"},          {10, "ID", "Bahasa Indonesia"},
                        {11, "VN", "Tiếng Việt"}, {12, "TH", "ไทย"},       {0, "--", "English"},
                        {13, "--", "English"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Helper::GetLang(c.id), c.code) << c.id;
    EXPECT_EQ(Helper::GetLangName(c.id), c.name) << c.id;
  }
  const std::pair<platform::device::PlatformId, int> platforms[] = {
      {platform::device::PlatformId::Other, 0}, {platform::device::PlatformId::Android, 1}, {platform::device::PlatformId::IPhone, 2}};
  for (const auto& [platform, id] : platforms) {
    platform::device::SetPlatformId(platform);
    EXPECT_EQ(Helper::GetPlatformId(), id);
  }
  // The platform id is global and the base fixture is not relied on to restore it, so the test
  // does so itself. The checks above do not stop the test when they fail, so this line is still
  // reached.
  platform::device::Reset();
}

TEST_F(HelperMiscTest, EventLabelsCountOnlyWhileTheEventRuns) {
  using std::chrono::hours;
  struct Case {
    hours startOffset, endOffset;
    const char* label;
    bool active;
  };
  // The label must match exactly, including upper and lower case, and the current time must lie
  // between start and end. The remaining cases fail for one reason each: wrong case, already over,
  // not yet begun, and a label the event does not carry.
  const Case cases[] = {{hours(-1), hours(1), "chest", true},  {hours(-1), hours(1), "Chest", false},
                        {hours(-2), hours(-1), "chest", false}, {hours(1), hours(2), "chest", false},
                        {hours(-1), hours(1), "mission", false}};
  for (const auto& c : cases) {
    // The old event has to go first, so that the result depends on this case alone.
    Data::m_Event.clear();
    auto event = std::make_shared<DataEvent>();
    event->m_TimestampStart = Now() + c.startOffset;
    event->m_TimestampEnd = Now() + c.endOffset;
    event->m_LabelList = {"avatar", "chest"};
    Data::m_Event[1] = event;
    EXPECT_EQ(Helper::IsEventLabelActive(c.label), c.active) << c.label << " " << c.startOffset.count();
  }
}

TEST_F(HelperMiscTest, TaskImagesAndLabels) {
  assets::SetLookup([](AssetSource, std::string_view) { return true; });
  struct Case {
    int32_t type;
    Image image;
  };
  // Types 21 to 25 select craftsmen 1 to 5 by their last digit. Numbers in the gaps, such as 4 and
  // 15, give the bundle image none rather than the question mark, because the lookup here reports
  // each asset as present.
  const Case daily[] = {{1, Res("menu/trading")},          {3, Res("menu/trading")},         {10, Res("menu/mission")},
                        {14, Res("menu/mission")},         {30, Res("menu/mission")},        {41, Res("menu/mission")},
                        {42, Res("menu/mission")},         {20, Res("menu/craftsman")},      {21, Res("craftsman/craftsman1")},
                        {25, Res("craftsman/craftsman5")}, {31, Item("ore1")},               {32, Item("fur1")},
                        {33, Item("wool1")},               {34, Item("gemstone1")},          {35, Item("wood1")},
                        {51, Res("menu/ticket_craftsman")}, {52, Res("menu/ticket_mission")}, {4, Item("none")},
                        {15, Item("none")},                {0, Item("none")}};
  for (const auto& c : daily) EXPECT_EQ(Helper::GetTaskIcon(c.type), c.image) << c.type;

  for (auto [key, text] : {std::pair{"Menu.Trading", "Trading"}, {"Menu.Heroes", "Heroes"},
                           {"Heroes.Mercenary", "Mercenary"}, {"Menu.Craftsmen", "Craftsmen"},
                           {"Menu.Competition", "Competition"}, {"Heroes.Overview.Headline", "Skills"},
                           {"Menu.Duels", "Duels"}}) {
    Language::Add(key, text);
  }
  struct GuildCase {
    int32_t type;
    Image image;
    const char* label;
  };
  // Picture and label are chosen separately: type 9 shows a shard but is labelled Craftsmen, and
  // type 10 takes its label from the headline key of the hero overview. An unknown type has an
  // empty label.
  const GuildCase guild[] = {{1, Res("menu/trading"), "Trading"},        {7, Res("menu/trading"), "Trading"},
                             {2, Res("menu/mission"), "Heroes"},         {3, Res("hero/dwarf_icon"), "Mercenary"},
                             {6, Res("hero/dwarf_icon"), "Mercenary"},   {4, Res("menu/craftsman"), "Craftsmen"},
                             {5, Res("menu/craftsman"), "Craftsmen"},    {8, Res("menu/competition"), "Competition"},
                             {9, Item("shard1"), "Craftsmen"},           {10, Item("ticket_skill"), "Skills"},
                             {11, Res("misc/duels"), "Duels"},           {12, Item("none"), ""},
                             {0, Item("none"), ""}};
  for (const auto& c : guild) {
    EXPECT_EQ(Helper::GetGuildTaskIcon(c.type), c.image) << c.type;
    EXPECT_EQ(Helper::GetGuildTaskLabel(c.type), c.label) << c.type;
  }
  assets::SetLookup(nullptr);  // item bundle closed
  // The same type gave ore1 above. Without a lookup the bundle image cannot be found, so the
  // choice of task is right but the picture falls back.
  EXPECT_EQ(Helper::GetTaskIcon(31), Res("symbol/question"));
}

TEST_F(HelperMiscTest, DestroyChildsEmptiesAListAtTheEndOfTheFrame) {
  // The driver comes before any object, since the test needs its Step calls to end a frame and
  // carry out the destruction.
  platform::HeadlessDriver driver(1.0 / 30, Now());
  platform::GameObject* list = platform::GameObject::Create("List");
  platform::GameObject* row = platform::GameObject::Create("Row", list);
  platform::GameObject::Create("Cell", row);
  platform::GameObject::Create("Row", list);
  // A raw pointer cannot tell whether its object is gone. These references turn false when it is,
  // so the later checks do not touch a destroyed row.
  platform::ObjectRef listRef = list, rowRef = row;
  driver.Step();

  Helper::DestroyChilds(list);
  // Null is accepted and does nothing, so a caller may pass a list that was never created.
  Helper::DestroyChilds(nullptr);
  EXPECT_EQ(list->ChildCount(), 2u);  // the old rows stay until the frame ends
  // Rows are marked at once but still counted, so code that refills the list in the same frame
  // sees old and new rows together.
  EXPECT_TRUE(list->Child(0)->IsDestroyed());
  EXPECT_TRUE(list->Child(1)->IsDestroyed());
  EXPECT_FALSE(list->IsDestroyed());
  driver.Step();
  EXPECT_FALSE(rowRef);
  // This one is an ASSERT because the next line uses the list pointer, which must not happen if
  // the list went with its rows.
  ASSERT_TRUE(listRef);
  EXPECT_EQ(list->ChildCount(), 0u);
}

}  // namespace
