/*
 * Drives the entry of a promotion code from typing to the list of granted items against the
 * fixture's scripted server, once with an accepted and once with a refused code. A test scripts
 * the answer of promotion.php first, because the tap on the button sends the request, and then
 * shows the panel, runs a frame, types, taps and waits for the request to end. The outcome is read
 * from the object tree by path, from the panels' static Instance and from the requests the server
 * recorded.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/scene.h"
#include "platform/ui/widgets.h"
#include "home/promotion_panels.h"
#include "shell/message_panel.h"
#include "state/data.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr const char* kEntry = "Canvas/PromotionPanel/Panel/";
constexpr const char* kReward = "Canvas/PromotionRewardPanel/Panel/";

class PromotionTest : public test_support::GameFixture {
 protected:
  // Has to follow the tap: with no ServerRequest object in the scene the condition already holds
  // and the wait ends at once. The extra frame afterwards lets panels that the answer opened or
  // destroyed settle before they are looked up.
  bool Settle() {
    const bool done = RunUntil([] { return !platform::FindObject("ServerRequest"); });
    driver.Step();
    return done;
  }
  // Looked up afresh on every call, since showing the panel again replaces its objects and a kept
  // pointer would outlive them. The entry must be open when this is called.
  platform::Button* Redeem() const { return platform::FindObject(std::string(kEntry) + "Button")->GetComponent<platform::Button>(); }
  platform::InputField* Code() const {
    return platform::FindObject(std::string(kEntry) + "Frame/InputField")->GetComponent<platform::InputField>();
  }
  std::vector<test_support::RecordedRequest> Sent() const {
    std::vector<test_support::RecordedRequest> out;
    for (const auto& r : server.Requests())
      if (r.page == "promotion.php") out.push_back(r);
    return out;
  }
};

TEST_F(PromotionTest, TheCodeGoesAsTypedAndTheGrantedItemsAreListedInOrder) {
  server.SetJson("promotion.php", R"({"rc":1,"ResultListChest":[{"base_id":21,"amount":1500},
      {"base_id":22,"amount":1,"mailbox":1},{"base_id":999,"amount":3}]})");
  ASSERT_NE(PromotionPanel::Show(), nullptr);
  driver.Step();
  EXPECT_EQ(driver.TextOf(std::string(kEntry) + "Headline/Text"), "PromotionPanel.Headline");
  EXPECT_EQ(driver.TextOf(std::string(kEntry) + "Info"), "PromotionPanel.Info");
  EXPECT_EQ(driver.TextOf(std::string(kEntry) + "Frame/InputField/Placeholder"), "PromotionPanel.Placeholder");
  EXPECT_EQ(driver.TextOf(std::string(kEntry) + "Button/Text"), "PromotionPanel.Button");
  EXPECT_FALSE(Redeem()->interactable);
  // The tap reports false because the button is not interactable, and the empty list of requests
  // below confirms that nothing went out.
  EXPECT_FALSE(driver.Tap(std::string(kEntry) + "Button"));
  driver.Step();
  EXPECT_TRUE(Sent().empty());  // nothing to redeem yet

  ASSERT_TRUE(driver.Type(std::string(kEntry) + "Frame/InputField", " "));
  driver.Step();
  EXPECT_TRUE(Redeem()->interactable);  // a single blank is a code
  // Replaces the single blank. Sent raw, the ampersand would split the field in two, and trimming
  // would lose the outer blanks, so this value shows both mistakes.
  Code()->SetText(" A&B=1 ");
  driver.Step();
  ASSERT_TRUE(driver.Tap(std::string(kEntry) + "Button"));
  ASSERT_TRUE(Settle());

  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  const std::string& body = sent[0].body;
  // In form encoding a blank becomes +, & becomes %26 and = becomes %3D, so " A&B=1 " arrives as
  // +A%26B%3D1+. The checks on both neighbours make sure that the field is named exactly "code"
  // and that its value ends there.
  const size_t at = body.find("code=+A%26B%3D1+");
  ASSERT_NE(at, std::string::npos) << body;
  EXPECT_TRUE(at == 0 || body[at - 1] == '&') << body;
  const size_t end = at + std::string("code=+A%26B%3D1+").size();
  EXPECT_TRUE(end == body.size() || body[end] == '&') << body;

  EXPECT_EQ(PromotionPanel::Instance.Get(), nullptr);
  EXPECT_EQ(platform::FindObject("Canvas/PromotionPanel"), nullptr);
  ASSERT_NE(PromotionRewardPanel::Instance.Get(), nullptr);
  EXPECT_EQ(driver.TextOf(std::string(kReward) + "Headline/Text"), "PromotionRewardPanel.Headline");
  EXPECT_EQ(driver.TextOf(std::string(kReward) + "Info"), "PromotionRewardPanel.Info");
  EXPECT_EQ(driver.TextOf(std::string(kReward) + "Button/Text"), "All.Continue");
  const platform::GameObject* list = platform::FindObject(std::string(kReward) + "List");
  ASSERT_EQ(list->ChildCount(), 3u);
  // The order is that of ResultListChest; the item marked for the mailbox keeps its place in the
  // list like the others.
  const char* amounts[] = {"1500", "1", "3"};
  for (size_t i = 0; i < 3; ++i) {
    const platform::Text* amount = list->Child(i)->Find<platform::Text>("Amount");
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->GetText(), amounts[i]);
    EXPECT_TRUE(list->Child(i)->Find<platform::Image>("Icon")->sprite) << i;  // an unknown item shows the question mark
  }
  // Item 999 is answered with a placeholder picture, so it must not leave an error in the log
  // either.
  for (const auto& line : log.Lines()) EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;

  ASSERT_TRUE(driver.Tap(std::string(kReward) + "Button"));
  driver.Step();
  EXPECT_EQ(platform::FindObject("Canvas/PromotionRewardPanel"), nullptr);
}

TEST_F(PromotionTest, ARefusedCodeStaysInTheEntryForAnotherTry) {
  server.SetJson("promotion.php", R"({"rc":0,"msg":"Response.Promotion.Invalid"})");
  PromotionPanel::Show();
  driver.Step();
  ASSERT_TRUE(driver.Type(std::string(kEntry) + "Frame/InputField", "WINTER"));
  driver.Step();
  ASSERT_TRUE(driver.Tap(std::string(kEntry) + "Button"));
  ASSERT_TRUE(Settle());
  // One request only: a refusal is not repeated until the player taps again.
  EXPECT_EQ(Sent().size(), 1u);
  ASSERT_NE(PromotionPanel::Instance.Get(), nullptr);
  EXPECT_EQ(Code()->GetText(), "WINTER");
  EXPECT_EQ(PromotionRewardPanel::Instance.Get(), nullptr);
  EXPECT_NE(platform::FindObject("Canvas/MessagePanel"), nullptr);

  // Opening it again gives an empty entry in its place.
  PromotionPanel::Show();
  driver.Step();
  EXPECT_EQ(Code()->GetText(), "");
  EXPECT_FALSE(Redeem()->interactable);
  size_t entries = 0;
  const platform::GameObject* canvas = platform::FindObject("Canvas");
  // A replaced panel can still hang under the canvas while it is marked as destroyed, so only
  // living ones are counted; each match adds 1.
  for (size_t i = 0; i < canvas->ChildCount(); ++i)
    entries += canvas->Child(i)->Name() == "PromotionPanel" && !canvas->Child(i)->IsDestroyed();
  EXPECT_EQ(entries, 1u);
}

}  // namespace
