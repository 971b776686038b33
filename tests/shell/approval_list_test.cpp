#include <gmock/gmock.h>

#include "shell/approval_panel.h"
#include "tests/shell/shell_fixture.h"

class ApprovalListTest : public ShellTest {
 protected:
  void SetUp() override {
    Enter(MySceneManager::SCENE_STORAGE);
    driver_.RunFor(1);
  }
};

// The item tiles and the prices of the approval panel sit side by side, centred, not on top of
// each other.
TEST_F(ApprovalListTest, ItemsAndPricesAddedToThePanelLineUpInTheirLists) {
  ASSERT_NE(ApprovalPanel::Show(), nullptr);
  for (int32_t id : {1, 2, 3}) ApprovalPanel::Instance->AddItem(id);
  ApprovalPanel::Instance->AddCurrency(1, 1);
  ApprovalPanel::Instance->AddCurrency(2, 1);
  driver_.Step();
  platform::GameObject* items = platform::FindObject("Canvas/ApprovalPanel/Panel/ItemList");
  ASSERT_EQ(items->ChildCount(), 3u);
  const platform::Rect list = items->WorldRect();
  std::vector<float> lefts;
  for (size_t i = 0; i < 3; ++i) lefts.push_back(items->Child(i)->WorldRect().x);
  // Three tiles of 160 and two gaps of 20 make 520, centred in the list's 820.
  EXPECT_THAT(lefts, ::testing::ElementsAre(list.x + 150, list.x + 330, list.x + 510));
  EXPECT_FLOAT_EQ(items->Child(0)->WorldRect().y, list.y + 10);
  platform::GameObject* prices = platform::FindObject("Canvas/ApprovalPanel/Panel/Button/CurrencyList");
  ASSERT_EQ(prices->ChildCount(), 2u);
  EXPECT_FLOAT_EQ(prices->Child(1)->WorldRect().x - prices->Child(0)->WorldRect().x, 180);
}
