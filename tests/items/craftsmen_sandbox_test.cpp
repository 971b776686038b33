#include <gtest/gtest.h>

#include <string>

#include "items/artisan_controller.h"
#include "platform/engine/scene.h"
#include "platform/ui/widgets.h"
#include "shell/approval_panel.h"
#include "shell/top_menu.h"
#include "state/base_records.h"
#include "state/data.h"
#include "tests/support/sandbox_fixture.h"

namespace {

constexpr const char* kCard = "Canvas/Panel/List/Craftsman:";

class CraftsmenSandboxTest : public test_support::SandboxGameFixture {
 protected:
  std::string TextOf(const std::string& path) const {
    platform::GameObject* go = platform::FindObject(path);
    auto* text = go ? go->GetComponent<platform::Text>() : nullptr;
    return text ? text->GetText() : "<none>";
  }
  bool CardOn(int base) const {
    platform::GameObject* go = platform::FindObject(kCard + std::to_string(base) + "/Button");
    auto* button = go ? go->GetComponent<platform::Button>() : nullptr;
    return button && button->interactable;
  }
};

// A new player can afford the first craftsman the world offers: the sandbox prices it, takes
// the gold, and the top bar counts down to what is left.
TEST_F(CraftsmenSandboxTest, ANewPlayerActivatesTheFirstCraftsmanAndTheTopBarShowsTheGoldLeft) {
  ASSERT_TRUE(StartAsNewPlayer());
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(TopMenu::Instance);
  const int32_t gold = Data::m_Gold;
  EXPECT_EQ(gold, 1000);
  EXPECT_EQ(TextOf("Canvas/TopMenu/Gold/Text"), "1.000");

  // The cheapest craftsman a level-1 player may take on, and one he may not.
  const auto first = ArtisanController::GetCostsArtisan(3);
  ASSERT_TRUE(first);
  ASSERT_LE(first->m_Level, Data::m_Level);
  ASSERT_EQ(first->m_Cash, 0);
  ASSERT_LE(first->m_Gold, gold);
  EXPECT_TRUE(CardOn(3));
  const auto later = ArtisanController::GetCostsArtisan(5);
  ASSERT_TRUE(later);
  EXPECT_GT(later->m_Level, Data::m_Level);
  EXPECT_FALSE(CardOn(5));

  ASSERT_TRUE(driver.Tap(kCard + std::string("3/Button")));
  ASSERT_TRUE(ApprovalPanel::Instance);
  driver.Step();
  ASSERT_TRUE(driver.Tap("Canvas/ApprovalPanel/Panel/Button"));
  ASSERT_TRUE(RunUntil([] { return ArtisanController::GetArtisan(3) != nullptr; }));
  ASSERT_TRUE(Settle());
  RunFor(1.2);  // the count-down of the amounts
  EXPECT_EQ(Data::m_Gold, gold - first->m_Gold);
  EXPECT_EQ(TextOf("Canvas/TopMenu/Gold/Text"), std::to_string(gold - first->m_Gold));
  EXPECT_EQ(TextOf(kCard + std::string("3/Button/Text")), TextOf(kCard + std::string("1/Button/Text")));
}

}  // namespace
