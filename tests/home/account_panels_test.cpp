/*
 * Checks the news, mail, story and about panels against a scripted server. News and mail are
 * hidden from Show until their list arrives, so a test shows the panel, runs frames through
 * Answered and only then reads rows, texts and sounds; a refused list closes the panel instead.
 * Story and about send nothing that the tests wait for and are read right after Show. Requests are
 * compared as flat strings made by Requested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/device/audio.h"
#include "platform/engine/scene.h"
#include "shell/color_helper.h"
#include "home/mail_panel.h"
#include "home/news_panel.h"
#include "home/story_panel.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/config.h"
#include "state/data.h"
#include "state/language.h"
#include "tests/support/game_fixture.h"

namespace {

using test_support::Answer;

class AccountPanelsTest : public test_support::GameFixture {
 protected:
  // The mail tests count the clips played, so the sound volume is set for each test.
  AccountPanelsTest() { Config::m_VolumeSound = 1; }

  // Runs frames until every request has been answered.
  bool Answered() {
    driver.Step();
    const bool answered = RunUntil([] { return platform::FindObject("ServerRequest") == nullptr; });
    driver.Step();  // sounds start on the next frame
    return answered;
  }
  // Turns each request to the page into one string, leaving out sid and rvc: a form with the
  // single field id of 41 becomes "id=41;". The list holds one entry per request, so it also
  // checks how many were sent.
  std::vector<std::string> Requested(const std::string& page) const {
    std::vector<std::string> forms;
    for (const auto& r : server.Requests()) {
      if (r.page != page) continue;
      std::string form;
      for (const auto& [key, value] : r.fields)
        if (key != "sid" && key != "rvc") form += key + "=" + value + ";";
      forms.push_back(form);
    }
    return forms;
  }
  int Played(const std::string& clip) const {
    return static_cast<int>(std::count_if(platform::audio::History().begin(), platform::audio::History().end(),
                                          [&](const auto& p) { return p.clip == clip; }));
  }
  // A panel that waits for its data exists already, so its canvas group tells whether the player
  // can see and use it; all three settings must agree.
  static bool Visible(const platform::Component* panel) {
    const auto* group = panel->GetComponent<platform::CanvasGroup>();
    return group->alpha == 1 && group->interactable && group->blocksRaycasts;
  }
};

// --- news ---

constexpr const char* kNewsList = R"({"rc":1,"aNews":[
  {"id":"n7","title":"Patch <color=#f00>1.5</color>","date":"2026-12-01","text":"New <link=\"x\">quests</link>"},
  {"id":"n8","title":"Event","date":"2026-12-20","text":"Winter"}]})";

// Shows the panel three times: with no news asked for, with a known id and with an unknown one.
// The first and the last fall back to the first news. Selections count from 1, so "n8", the second
// entry, gives 2.
TEST_F(AccountPanelsTest, NewsArriveAsRowsAndTheFirstOrTheAskedOneIsRead) {
  server.SetJson("news.php", kNewsList);
  Data::m_LangId = 3;
  for (const char* autoOpen : {"", "n8", "n99"}) {
    SCOPED_TRACE(autoOpen);
    NewsPanel* panel = NewsPanel::Show();
    ASSERT_NE(panel, nullptr);
    // The wish is set after Show but before any frame runs, so it is in place when the list
    // arrives.
    panel->SetAutoOpen(autoOpen);
    EXPECT_FALSE(Visible(panel));  // until the list arrives
    ASSERT_TRUE(Answered());
    EXPECT_TRUE(Visible(panel));
    platform::GameObject* list = platform::FindObject("Canvas/NewsPanel/Panel/NewsControl/Area/Scrollable/Rect/Content");
    // The panel is shown again in each pass, and the count of 2 also proves that old rows don't
    // pile up.
    ASSERT_EQ(list->ChildCount(), 2u);
    // The tags in the title come from the server and must appear as typed letters, not change the
    // look of the row.
    EXPECT_EQ(list->Child(0)->Find<platform::Text>("Label")->PlainText(), "Patch <color=#f00>1.5</color>");
    EXPECT_EQ(list->Child(1)->Find<platform::Text>("Date")->PlainText(), "2026-12-20");
    const auto* reader =
        platform::FindObject("Canvas/NewsPanel/Panel/TextControl/Scroll View/Viewport/Content/Text")->GetComponent<platform::Text>();
    const auto* headline = platform::FindObject("Canvas/NewsPanel/Panel/HeadlineText/Text")->GetComponent<platform::Text>();
    if (std::string(autoOpen) == "n8") {
      EXPECT_EQ(panel->m_Selection, 2);
      // The raw text shows how this works: date and body are each wrapped in noparse, and only the
      // panel's own color tag takes effect.
      EXPECT_EQ(reader->GetText(), "<color=#0008><noparse>2026-12-20</noparse></color>\n\n<noparse>Winter</noparse>");
    } else {
      EXPECT_EQ(panel->m_Selection, 1);
      EXPECT_EQ(reader->PlainText(), "2026-12-01\n\nNew <link=\"x\">quests</link>");
      EXPECT_EQ(headline->PlainText(), "Patch <color=#f00>1.5</color>");
    }
  }
  // Every Show asks the server once, with the language id set above.
  EXPECT_EQ(Requested("news.php"), std::vector<std::string>(3, "lang=3;"));
  // A tap on a title row reads that news.
  ASSERT_TRUE(driver.Tap("Canvas/NewsPanel/Panel/NewsControl/Area/Scrollable/Rect/Content/NewsElement"));
  EXPECT_EQ(NewsPanel::Instance->m_Selection, 1);
  NewsPanel::Instance->ClickNews(2);
  EXPECT_EQ(platform::FindObject("Canvas/NewsPanel/Panel/HeadlineText/Text")->GetComponent<platform::Text>()->PlainText(), "Event");
}

TEST_F(AccountPanelsTest, AnEmptyNewsListHidesTheReadersHeadlineAndARefusalClosesThePanel) {
  // The answers are used up in order: the empty list goes to the first Show, the refusal to the
  // second.
  server.Script("news.php", {Answer(R"({"rc":1,"aNews":[]})"), Answer(R"({"rc":0,"msg":"Response.News.Error"})")});
  ASSERT_NE(NewsPanel::Show(), nullptr);
  ASSERT_TRUE(Answered());
  EXPECT_FALSE(platform::FindObject("Canvas/NewsPanel")->TryFind("Panel/HeadlineText")->ActiveSelf());
  EXPECT_EQ(driver.TextOf("Canvas/NewsPanel/Panel/TextControl/Scroll View/Viewport/Content/Text"), "");
  ASSERT_NE(NewsPanel::Show(), nullptr);
  ASSERT_TRUE(Answered());
  EXPECT_FALSE(NewsPanel::Instance);
}

// --- mail ---

TEST_F(AccountPanelsTest, OpeningTheMailboxClearsItsBadgeEvenWhenTheListIsRefused) {
  server.SetJson("mail_load.php", R"({"rc":0,"msg":"Response.Mail.Error"})");
  Data::m_NewMailbox = true;
  MailPanel* panel = MailPanel::Show();
  ASSERT_NE(panel, nullptr);
  driver.Step();  // its start step
  EXPECT_FALSE(Data::m_NewMailbox);
  EXPECT_FALSE(Visible(panel));
  ASSERT_TRUE(Answered());
  EXPECT_FALSE(MailPanel::Instance);
  // The panel never became visible, so only the closing sound is heard and the opening one stays
  // silent.
  EXPECT_EQ(Played("sfx/Mailbox_Close_Menu"), 1);
  EXPECT_EQ(Played("sfx/Mailbox_Open_Menu"), 0);
}

TEST_F(AccountPanelsTest, MailRowsShowSenderSubjectDaysAndItem) {
  // Mission 15 and raid 4 are the only ones defined. Sender 2015 can therefore name its mission
  // and 3004 its raid, while 2016 finds no mission and falls back to a general subject.
  Base::m_Mission.GetOrAdd(15);
  Base::m_Raid.GetOrAdd(4);
  // The days left are 30 minus the age in days, rounded down. A ts of -86400 gives 30 + 1 = 31;
  // 2635200 is 30.5 days, so 30 - 30.5 = -0.5 becomes -1, the one case shown in red.
  const struct {
    int sender;
    int ts;      // seconds from now
    int amount;
    const char* image;    // "" keeps the template's
    const char* subject;  // "" keeps the template's
    const char* days;
    bool red;
  } cases[] = {
      {50, -86400, 3, "misc/qv", "Mail.Subject:50", "31", false},
      {1202, 2635200, 0, "misc/present1", "Mail.Subject:1200", "-1", true},
      {1103, 0, 1, "craftsman/craftsman3", "Mail.Subject:1103", "30", false},
      {1304, 0, 1, "chests/chest_platinum", "Mail.Subject:1304", "30", false},
      {2015, 0, 1, "menu/mission", "BaseMission:15", "30", false},
      {2016, 0, 1, "menu/mission", "Mail.Subject:1300", "30", false},
      {3004, 0, 1, "menu/guildraids", "BaseRaid:4", "30", false},
      {6050, 0, 1, "menu/guildexchange", "Mail.Subject:6050", "30", false},
      {2000, 0, 1, "", "", "30", false},
      {3000, 0, 1, "", "", "30", false},
  };
  std::string list;
  // The ids rise from 100 with the index, which lets row i be compared with case i further down.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    list += (i ? "," : "") + std::string("{\"id\":") + std::to_string(100 + i) + ",\"sender\":" + std::to_string(c.sender) +
            ",\"ts\":" + std::to_string(c.ts) + ",\"item\":{\"base_id\":101,\"amount\":" + std::to_string(c.amount) + "}}";
  }
  server.SetJson("mail_load.php", R"({"rc":1,"aMail":[)" + list + "]}");
  // With this text the label is the bare number.
  Language::Add("MailElement.Days", "{0}");
  MailPanel* panel = MailPanel::Show();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(Answered());
  EXPECT_TRUE(Visible(panel));
  EXPECT_EQ(Played("sfx/Mailbox_Open_Menu"), 1);
  platform::GameObject* rows = platform::FindObject("Canvas/MailPanel/Panel/Scrollable/Rect/Content");
  ASSERT_EQ(rows->ChildCount(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.sender);
    const platform::GameObject* row = rows->Child(i);  // in the order of the mail ids
    EXPECT_EQ(row->Find<platform::Image>("Sender/Background/Icon")->sprite->path, *c.image ? c.image : "misc/qv");
    EXPECT_EQ(row->Find<platform::Text>("Subject")->GetText(), c.subject);
    const auto* age = row->Find<platform::Text>("Age/Text");
    EXPECT_EQ(age->GetText(), c.days);
    EXPECT_EQ(age->color == ui::ToPlatform(ColorHelper::GetColorFromString("#f11")), c.red);
    // An amount of 0 hides the number but leaves its object in the row, so the test asks for the
    // active state.
    EXPECT_EQ(row->TryFind("Item/Amount")->ActiveSelf(), c.amount > 0);
    if (c.amount > 0) {
      EXPECT_EQ(row->Find<platform::Text>("Item/Amount")->GetText(), std::to_string(c.amount));
    }
  }
}

TEST_F(AccountPanelsTest, ATakenMailLeavesItsRowAndARefusedOneStays) {
  server.SetJson("mail_load.php", R"({"rc":1,"aMail":[{"id":41,"sender":1001,"ts":0,"item":{"base_id":101,"amount":2}}]})");
  // The first take is refused and the second accepted, so the same row is tried twice.
  server.Script("mail_get.php", {Answer(R"({"rc":0,"msg":"Response.Mail.Gone"})"), Answer(R"({"rc":1})")});
  ASSERT_NE(MailPanel::Show(), nullptr);
  ASSERT_TRUE(Answered());
  const std::string take = "Canvas/MailPanel/Panel/Scrollable/Rect/Content/MailElement/Button";
  ASSERT_TRUE(driver.Tap(take));
  ASSERT_TRUE(Answered());
  EXPECT_NE(platform::FindObject(take), nullptr);
  driver.Tap("Canvas/MessagePanel/Panel/Content/Button");  // the refusal's message
  ASSERT_TRUE(driver.Tap(take));
  ASSERT_TRUE(Answered());
  // There is only one mail, so the path can name no other row and a null result means that this
  // row is gone.
  EXPECT_EQ(platform::FindObject(take), nullptr);
  EXPECT_EQ(Requested("mail_get.php"), (std::vector<std::string>{"id=41;", "id=41;"}));
}

// --- story and about ---

TEST_F(AccountPanelsTest, StoryAndAboutShowTheirFixedTexts) {
  // Only this key gets a text. The other keys have none and show up as themselves, which is what
  // the remaining checks compare.
  Language::Add("StoryPanel.Content", "Once upon a time");
  ASSERT_NE(StoryPanel::Show(), nullptr);
  EXPECT_EQ(driver.TextOf("Canvas/StoryPanel/Panel/Headline/Text"), "StoryPanel.Headline");
  EXPECT_EQ(driver.TextOf("Canvas/StoryPanel/Panel/TextControl/Scroll View/Viewport/Content/Text"), "Once upon a time");
  ASSERT_NE(AboutPanel::Show(), nullptr);
  EXPECT_EQ(driver.TextOf("Canvas/AboutPanel/Panel/Headline/Text"), "AboutPanel.Headline");
  EXPECT_EQ(driver.TextOf("Canvas/AboutPanel/Panel/TextControl/Scroll View/Viewport/Content/Text"), "AboutPanel.Content");
}

}  // namespace
