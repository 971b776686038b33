/*
 * Covers the pick of three heroes for a duel and the search that follows it, without a socket.
 * What the client would send is read from ChatServer's queue, and the server's answers are passed
 * straight to Duel's handlers. The first fixture fills Data with heroes and a mission, opens the
 * pick and names its rows for tapping; the second builds on it with handler calls and the text of
 * the search panel.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "duel/duel.h"
#include "duel/duel_start_panel.h"
#include "heroes/hero_selection_element.h"
#include "net/chat_server.h"
#include "platform/json/json.h"
#include "platform/ui/widgets.h"
#include "state/data.h"
#include "state/language.h"
#include "tests/duel/lobby_fixture.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kList = "Canvas/DuelStartPanel/Panel/HeroControl/List";
constexpr const char* kStatus = "Canvas/DuelStartPanel/Panel/HeroControl/SelectionStatus";
constexpr const char* kStart = "Canvas/DuelStartPanel/Panel/HeroControl/Button";

class DuelStartTest : public LobbyTest {
 protected:
  static void AddHero(int64_t id) {
    auto hero = std::make_shared<DataHero>();
    hero->m_Id = id;
    hero->m_BaseId = 1;
    hero->m_Name = "H" + std::to_string(id);
    hero->m_Level = 9;
    hero->m_Life = hero->m_LifeMax = 100;
    Data::m_Hero[id] = hero;
  }
  // A hero is busy when a mission names him. The mission id is fixed at 1, so a second call would
  // replace the first mission and free its hero.
  static void SendOnMission(int64_t heroId) {
    auto mission = std::make_shared<DataMission>();
    mission->m_Id = 1;
    mission->m_HeroId1 = heroId;
    Data::m_Mission[mission->m_Id] = mission;
  }
  // Opens the pick over heroes 11 to 15, 13 away on a mission; rows are named R0.. in row order.
  void OpenPick() {
    for (int64_t id = 11; id <= 15; ++id) AddHero(id);
    SendOnMission(13);
    // In a helper a failed ASSERT leaves only the helper, so the calling test would go on without
    // renamed rows.
    ASSERT_NE(DuelStartPanel::Show(), nullptr);
    driver.Step();
    const auto rows = Rows(kList);
    // Distinct names let TapRow reach one row by its path.
    for (size_t i = 0; i < rows.size(); ++i) rows[i]->SetName("R" + std::to_string(i));
  }
  // The result of the tap is dropped on purpose, because the tests also tap the busy row, which
  // takes none. The extra frame lets the pick redraw before it is read.
  void TapRow(int i) { driver.Tap(std::string(kList) + "/R" + std::to_string(i)); driver.Step(); }
  static platform::Text* Status() { return Node(kStatus)->GetComponent<platform::Text>(); }
  // The queue is copied before the reset, so the messages outlive it and a later call returns only
  // what was sent since.
  static std::vector<std::string> TakeSent() {
    std::vector<std::string> sent(ChatServer::Sending().begin(), ChatServer::Sending().end());
    ChatServer::Reset();
    return sent;
  }
};

TEST_F(DuelStartTest, ExactlyThreeFreeHeroesEnableTheStartAndGoOutInRowOrder) {
  Language::Add("HeroSelectionPanel.SelectedHeroes", "{0}/{1}");
  SetTickets(2);
  OpenPick();
  ASSERT_EQ(Rows(kList).size(), 5u);
  EXPECT_EQ(driver.TextOf("Canvas/DuelStartPanel/Panel/HeroControl/Tickets/Amount"), "2");
  EXPECT_EQ(driver.TextOf("Canvas/DuelStartPanel/Panel/Headline/Text"), "DuelStartPanel.Headline");
  // Red and brown differ in red and green and share blue and alpha, so comparing two channels is
  // enough below.
  const platform::Color red{191 / 255.0f, 0, 0, 1}, brown{67 / 255.0f, 46 / 255.0f, 0, 1};
  auto expectStatus = [&](const char* text, const platform::Color& colour, bool enabled) {
    EXPECT_EQ(Status()->GetText(), text);
    EXPECT_FLOAT_EQ(Status()->color.r, colour.r);
    EXPECT_FLOAT_EQ(Status()->color.g, colour.g);
    EXPECT_EQ(Interactable(kStart), enabled);
  };
  expectStatus("0/3", red, false);
  // The busy hero's row is faded and takes no pick.
  platform::CanvasGroup* busy = Rows(kList)[2]->GetComponent<platform::CanvasGroup>();
  EXPECT_FLOAT_EQ(busy->alpha, 0.3f);
  EXPECT_FLOAT_EQ(Rows(kList)[0]->GetComponent<platform::CanvasGroup>()->alpha, 1.0f);
  // Rows follow the ids 11 to 15, so row 2 is hero 13, the one on the mission.
  TapRow(2);
  EXPECT_FALSE(Rows(kList)[2]->GetComponent<HeroSelectionElement>()->IsSelected());
  // Tapping rows 4, 0 and 1 picks heroes 15, 11 and 12 in that order, while the request has to
  // list 11, 12 and 15.
  TapRow(4);
  TapRow(0);
  expectStatus("2/3", red, false);
  TapRow(1);
  expectStatus("3/3", brown, true);
  // A fourth pick is taken and counted rather than refused; it is the start button that goes off
  // until the count is three again.
  TapRow(3);
  expectStatus("4/3", red, false);
  driver.Tap(kStart);
  EXPECT_TRUE(TakeSent().empty()) << "a disabled start sends nothing";
  // The second tap on row 3 takes hero 14 out again and brings the count back to three.
  TapRow(3);
  ASSERT_TRUE(driver.Tap(kStart));
  const auto sent = TakeSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], R"({"msg":"31", "id":"7", "h1":"11", "h2":"12", "h3":"15"})") << "row order, not tap order";
  EXPECT_NE(Node("Canvas/DuelStartPanel"), nullptr) << "the pick stays open";
}

TEST_F(DuelStartTest, ThePickShowsTheLobbysFreeDuelCounter) {
  Data::m_DuelFree = 1;
  Data::m_DuelFreeMax = 3;
  Data::m_DuelFreeDur = 3600;
  // The period of 3600 s began 15 minutes ago, which leaves 45 minutes. The extra 500 ms keeps the
  // text at 00:45:00 although opening the pick uses up some frame time.
  Data::m_DuelTimestamp = platform::clock::Now() - 15min + 500ms;
  OpenPick();
  EXPECT_EQ(driver.TextOf("Canvas/DuelStartPanel/Panel/HeroControl/Free"), "1 <color=#0008>(00:45:00)</color>");
  // No period has run out, so a refresh must leave the count at 1 and not add a run of its own.
  DuelStartPanel::Instance.Get()->Refresh();
  EXPECT_EQ(DuelStartPanel::Instance.Get()->m_Free, 1);
}

class DuelSearchTest : public DuelStartTest {
 protected:
  // The parsed document lives only for this call, so the handler gets a reference that is valid
  // until it returns.
  static void Handle(void (*handler)(const platform::JsonValue&), std::string_view json) {
    platform::JsonDocument document;
    ASSERT_TRUE(document.Parse(json)) << json;
    handler(document.Root());
  }
  // A missing panel gives "<closed>", so a failed comparison shows that the panel was gone instead
  // of ending in a null access.
  static std::string Content() {
    platform::GameObject* text = Node("Canvas/DuelSearchPanel/Panel/Text");
    return text ? text->GetComponent<platform::Text>()->GetText() : "<closed>";
  }
};

TEST_F(DuelSearchTest, TheAcknowledgementOpensTheSearchWhichCountsSecondsAndCancels) {
  // The singular key gets no text here, so it shows up as the key itself, and the expected strings
  // can tell it from the plural.
  Language::Add("DuelSearchPanel.Timer.Seconds", "{0} seconds");
  Language::Add("DuelSearchPanel.Content", "Searching for {0}");
  OpenPick();
  Handle(&Duel::ResponseDuelSearch, R"({"msg":"41"})");
  ASSERT_NE(Node("Canvas/DuelSearchPanel"), nullptr);
  EXPECT_EQ(driver.TextOf("Canvas/DuelSearchPanel/Panel/Button/Text"), "All.Cancel");
  EXPECT_EQ(Content(), "Searching for 0 seconds");
  // Frame by frame: the singular holds from 1 s to just under 2 s.
  const struct {
    double until;
    const char* text;
  } steps[] = {{0.5, "Searching for 0 seconds"},
               {1.05, "Searching for DuelSearchPanel.Timer.Second"},
               {1.95, "Searching for DuelSearchPanel.Timer.Second"},
               {2.05, "Searching for 2 seconds"},
               {3.05, "Searching for 3 seconds"}};
  // The steps give absolute times, and at holds the time already run, so each pass runs only the
  // difference: from 1.05 to 1.95 it is 0.9 s.
  double at = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.until);
    driver.RunFor(s.until - at);
    at = s.until;
    EXPECT_EQ(Content(), s.text);
  }
  ASSERT_TRUE(driver.Tap("Canvas/DuelSearchPanel/Panel/Button"));
  const auto sent = TakeSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], R"({"msg":"32"})");
  driver.Step();
  EXPECT_NE(Node("Canvas/DuelSearchPanel"), nullptr) << "open until the server confirms";
  // The confirmation closes the panel while m_Search stays set, so this path does not depend on
  // the panel noticing a cleared flag, which the next test covers.
  Handle(&Duel::ResponseDuelCancel, R"({"msg":"43"})");
  driver.Step();
  EXPECT_EQ(Node("Canvas/DuelSearchPanel"), nullptr);
  EXPECT_NE(Node("Canvas/DuelStartPanel"), nullptr) << "the pick stays for a new search";
  EXPECT_TRUE(Duel::m_Search);
}

TEST_F(DuelSearchTest, TheSearchPanelClosesItselfOnceTheSearchIsOver) {
  OpenPick();
  Handle(&Duel::ResponseDuelSearch, R"({"msg":"41"})");
  Handle(&Duel::ResponseDuelSearch, R"({"msg":"41"})");
  driver.Step();
  int open = 0;
  // Rows leaves out children already marked as destroyed, so a replaced panel that still hangs in
  // the tree is not counted.
  for (platform::GameObject* child : Rows("Canvas")) open += child->Name() == "DuelSearchPanel";
  EXPECT_EQ(open, 1) << "a second acknowledgement replaces the panel";
  // No handler runs here: the panel has to notice the cleared flag by itself in its frames.
  Duel::m_Search = false;
  driver.Step();
  driver.Step();
  EXPECT_EQ(Node("Canvas/DuelSearchPanel"), nullptr);
}

}  // namespace
