/*
 * Drives the hero selection row through its prefab: the fixture enters the heroes scene and stores
 * hero 5, Row puts a copy under the Canvas and binds it to an id, and the tests then tap it by
 * path or call its setters. Results are read back from the drawn widgets through Frame, Checked
 * and Life as well as from the row's own state. The hero has to be in Data::m_Hero before Row(5)
 * runs, which the constructor ensures.
 */
#include "heroes/hero_selection_element.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "heroes/mercenary.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "state/data.h"
#include "state/my_scene_manager.h"
#include "tests/shell/shell_fixture.h"

namespace {

class HeroSelectionElementTest : public ShellTest {
 protected:
  HeroSelectionElementTest() {
    Enter(MySceneManager::SCENE_HEROES);
    auto hero = std::make_shared<DataHero>();
    hero->m_Id = 5;
    hero->m_BaseId = 2;
    hero->m_IconId = 12;
    hero->m_Name = "Ysa";
    hero->m_Level = 17;
    hero->m_Life = 40;
    hero->m_LifeMax = 100;
    // Life is counted on from this moment, so a row read straight after setup still shows 40 of
    // 100.
    hero->m_LifeTimestamp = platform::clock::Now();
    Data::m_Hero[5] = hero;
  }

  // Gives null when the prefab yields no copy or the copy lacks the component, and binds the id
  // only to a row it found. The copy hangs under the Canvas because the driver's paths start
  // there.
  HeroSelectionElement* Row(int64_t id) {
    platform::GameObject* copy = platform::Instantiate("prefab/HeroSelectionElement", platform::FindObject("Canvas"));
    auto* row = copy ? copy->GetComponent<HeroSelectionElement>() : nullptr;
    if (row) row->Initialize(id);
    return row;
  }
  static platform::Color Frame(const HeroSelectionElement* row) {
    return row->Object()->Find<platform::Image>("Selection")->color;
  }
  static bool Checked(const HeroSelectionElement* row) { return row->Object()->Find("Selection/Check")->ActiveSelf(); }
  static float Life(const HeroSelectionElement* row) {
    return row->Object()->Find<platform::Image>("LifeBorder/LifeBar")->FillAmount();
  }
};

const platform::Color kSelected{0, 191 / 255.0f, 0, 1};
const platform::Color kUnselected{218 / 255.0f, 207 / 255.0f, 186 / 255.0f, 1};

}  // namespace

TEST_F(HeroSelectionElementTest, ARowDrawsItsHeroAndFollowsItsLife) {
  HeroSelectionElement* row = Row(5);
  ASSERT_TRUE(row);
  EXPECT_EQ(driver_.TextOf("Canvas/HeroSelectionElement/Name"), "Ysa");
  EXPECT_EQ(driver_.TextOf("Canvas/HeroSelectionElement/Level/Text"), "17");
  EXPECT_EQ(row->Object()->Find<platform::Image>("Background/Icon")->sprite->path, "hero/hero12_icon");
  EXPECT_FLOAT_EQ(Life(row), 0.4f);
  // Sixty seconds at one point per 6 s add 10 points: 40 becomes 50 of 100, so the bar goes from
  // 0.4 to 0.5.
  driver_.RunFor(60);
  EXPECT_FLOAT_EQ(Life(row), 0.5f) << "one point per 6 s";
}

TEST_F(HeroSelectionElementTest, TheMercenaryStandsForIdsOfZeroOrBelow) {
  struct Case {
    int32_t playerLevel, mercenaryLevel;
  };
  // Levels round up to the next multiple of 20, and an exact multiple stays: 20 gives 20, 21 gives
  // 40. The last case leaves the player at level 101, which is why the row below shows 120.
  for (const Case& c : {Case{1, 20}, Case{20, 20}, Case{21, 40}, Case{60, 60}, Case{100, 100}, Case{101, 120}}) {
    Data::m_Level = c.playerLevel;
    EXPECT_EQ(Mercenary::Level(), c.mercenaryLevel) << c.playerLevel;
  }
  HeroSelectionElement* row = Row(-1);
  EXPECT_EQ(driver_.TextOf("Canvas/HeroSelectionElement/Name"), "Heroes.Mercenary");
  EXPECT_EQ(driver_.TextOf("Canvas/HeroSelectionElement/Level/Text"), "120");
  EXPECT_EQ(row->Object()->Find<platform::Image>("Background/Icon")->sprite->path, "hero/dwarf_icon");
  EXPECT_EQ(row->Object()->Find<platform::Image>("Background")->sprite->path, "bg3");
  EXPECT_EQ(Life(row), 1);
}

TEST_F(HeroSelectionElementTest, ATapTogglesTheRowAndReportsTheChoice) {
  HeroSelectionElement* row = Row(5);
  std::vector<int64_t> reported;
  row->m_ExternalNotification.AddListener([&](int64_t id) { reported.push_back(id); });
  EXPECT_EQ(Frame(row), kUnselected);
  EXPECT_FALSE(Checked(row));
  ASSERT_TRUE(driver_.Tap("Canvas/HeroSelectionElement"));
  EXPECT_TRUE(row->m_Selected);
  EXPECT_EQ(Frame(row), kSelected);
  EXPECT_TRUE(Checked(row));
  ASSERT_TRUE(driver_.Tap("Canvas/HeroSelectionElement"));
  // The first tap selects and reports the hero's id; the second deselects and reports -1.
  EXPECT_EQ(reported, (std::vector<int64_t>{5, -1}));

  row->SetSelected(true);
  EXPECT_EQ(Frame(row), kSelected);
  EXPECT_EQ(reported.size(), 2u) << "setting the flag reports nothing";
  row->Initialize(5);
  EXPECT_FALSE(row->m_Selected) << "a new hero clears the selection";
  EXPECT_FALSE(Checked(row));
}

TEST_F(HeroSelectionElementTest, AnOwnerReadsTheChoiceAndMayReplaceItsListener) {
  HeroSelectionElement* row = Row(5);
  std::vector<int64_t> first, second;
  row->SetExternalNotification(platform::Unowned([&](int64_t id) { first.push_back(id); }));
  ASSERT_TRUE(driver_.Tap("Canvas/HeroSelectionElement"));
  EXPECT_EQ(row->GetHeroId(), 5);
  EXPECT_TRUE(row->IsSelected());
  // Replacing the listener keeps the selection, so the next tap deselects and only the second list
  // receives the -1.
  row->SetExternalNotification(platform::Unowned([&](int64_t id) { second.push_back(id); }));
  ASSERT_TRUE(driver_.Tap("Canvas/HeroSelectionElement"));
  EXPECT_FALSE(row->IsSelected());
  EXPECT_EQ(first, (std::vector<int64_t>{5}));
  EXPECT_EQ(second, (std::vector<int64_t>{-1})) << "the replaced listener hears nothing more";
}
