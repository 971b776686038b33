/*
 * Opens the shell's dialogs from their templates and checks their texts, buttons and events. A
 * dialog is built by its static Show, filled through its setters and given listeners, and then
 * needs a step before its buttons are tapped. Taps go through the driver by object path, so a
 * disabled button refuses them as it would for a player. Showing a dialog again replaces the open
 * one, and the tests tell apart closing by a button, by the back key and by replacement.
 */
#include <gmock/gmock.h>

#include "shell/approval_panel.h"
#include "shell/confirmation_panel.h"
#include "shell/loading_panel.h"
#include "shell/message_panel.h"
#include "shell/yes_no_panel.h"
#include "tests/shell/shell_fixture.h"

class DialogsTest : public ShellTest {
 protected:
  void SetUp() override {
    // The defaults a message falls back on when it is shown without texts of its own.
    Language::Add("MessagePanel.Headline", "Note");
    Language::Add("MessagePanel.Content", "Something happened.");
    Language::Add("All.Continue", "Continue");
    Enter(MySceneManager::SCENE_STORAGE);
    driver_.RunFor(1);
  }
  std::string Text(const std::string& path) { return driver_.TextOf("Canvas/" + path); }
};

// Every panel of the shell's foundation opens through its Show and carries the parts its code reads.
TEST_F(DialogsTest, EveryDialogTemplateCarriesThePartsItsCodeReads) {
  // The parts are paths below the panel's root object, which must carry the panel's name under the
  // canvas.
  struct Case {
    std::function<bool()> show;
    std::string name;
    std::vector<std::string> parts;
  };
  const std::vector<Case> cases = {
      {[] { return MessagePanel::Show() != nullptr; }, "MessagePanel",
       {"Panel/Headline/Text", "Panel/Content/Text", "Panel/Content/Button", "Panel/Content/Button/Text"}},
      {[] { return YesNoPanel::Show() != nullptr; }, "YesNoPanel",
       {"Panel/Headline/Text", "Panel/Content", "Panel/ButtonYes", "Panel/ButtonYes/Text", "Panel/ButtonNo",
        "Panel/ButtonNo/Text"}},
      {[] { return ConfirmationPanel::Show() != nullptr; }, "ConfirmationPanel",
       {"Panel/Headline/Text", "Panel/Text", "Panel/Toggle", "Panel/Toggle/Label", "Panel/Button", "Panel/Button/Text"}},
      {[] { return ApprovalPanel::Show() != nullptr; }, "ApprovalPanel",
       {"Panel/Headline/Text", "Panel/Content", "Panel/ItemList", "Panel/Button", "Panel/Button/CurrencyList",
        "Panel/ButtonCancel"}},
      {[] {
         // This one is judged by IsVisible after the call, where the other cases test the pointer
         // Show returns.
         LoadingPanel::Show(true);
         return LoadingPanel::IsVisible();
       },
       "LoadingPanel", {"Load"}},
  };
  // Opened before the first panel, so that the count at the end covers all the opening as well.
  platform::LogCapture log;
  for (const Case& c : cases) {
    ASSERT_TRUE(c.show()) << c.name;
    platform::GameObject* root = platform::FindObject("Canvas/" + c.name);
    ASSERT_NE(root, nullptr) << c.name;
    // An EXPECT rather than an ASSERT, so one run reports every missing part.
    for (const std::string& part : c.parts) EXPECT_NE(root->TryFind(part), nullptr) << c.name << ": " << part;
  }
  // The approval panel from the loop is still open. Its lists start empty, so a row has to be
  // added before the row's own parts can be checked.
  ApprovalPanel::Instance->AddItem(1);
  ApprovalPanel::Instance->AddCurrency(1, 1);
  for (const char* part : {"Background", "Icon", "Amount"})
    EXPECT_NE(platform::FindObject("Canvas/ApprovalPanel/Panel/ItemList/ApprovalItem")->TryFind(part), nullptr) << part;
  for (const char* part : {"Icon", "Amount"})
    EXPECT_NE(platform::FindObject("Canvas/ApprovalPanel/Panel/Button/CurrencyList/ApprovalCurrency")->TryFind(part), nullptr)
        << part;
  // Gives the panels their start steps, so that errors and warnings raised there are counted too.
  driver_.RunFrames(2);
  EXPECT_EQ(log.Count(platform::LogLevel::Error) + log.Count(platform::LogLevel::Warning), 0u);
}

TEST_F(DialogsTest, AMessageShowsItsDefaultsAndAReplacingShowRaisesNoClose) {
  MessagePanel* first = MessagePanel::Show();
  EXPECT_EQ(Text("MessagePanel/Panel/Headline/Text"), "Note");
  EXPECT_EQ(Text("MessagePanel/Panel/Content/Text"), "Something happened.");
  EXPECT_EQ(Text("MessagePanel/Panel/Content/Button/Text"), "Continue");
  int closed = 0;
  // The listener sits on the first panel only, the one that gets replaced and never closed by a
  // button.
  first->OnClose.AddListener([&] { ++closed; });
  // A single text is the content and leaves the headline at its default; with two, the headline
  // comes first.
  MessagePanel::Show("Second text");
  driver_.Step();  // the replaced one leaves at the end of the frame
  EXPECT_EQ(Text("MessagePanel/Panel/Headline/Text"), "Note");
  EXPECT_EQ(Text("MessagePanel/Panel/Content/Text"), "Second text");
  MessagePanel::Show("Notification", "Error.NetworkUnavailable");
  driver_.Step();
  EXPECT_EQ(Text("MessagePanel/Panel/Headline/Text"), "Notification");
  driver_.Step();
  EXPECT_EQ(closed, 0);
}

TEST_F(DialogsTest, TheContinueButtonRaisesCloseOnceAndClosesTheMessage) {
  MessagePanel::Show("Tap me");
  int closed = 0;
  MessagePanel::Instance->OnClose.AddListener([&] { ++closed; });
  driver_.Step();
  EXPECT_TRUE(driver_.Tap("Canvas/MessagePanel/Panel/Content/Button"));
  // The event is raised during the tap itself, with no step needed in between.
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(MessagePanel::IsOpen());
  EXPECT_EQ(Controller()->GetPanel(), "None");
}

TEST_F(DialogsTest, QuestionButtonsRaiseTheirEventAndTheBackKeyRaisesNone) {
  int yes = 0, no = 0;
  // Each call opens a new question with listeners of its own, while the two counters run on
  // through the test.
  auto ask = [&] {
    YesNoPanel* q = YesNoPanel::Show();
    q->SetHeadline("H");
    q->SetContent("Sure?");
    q->SetYes("Yes");
    q->SetNo("No");
    q->OnClickYes.AddListener([&] { ++yes; });
    q->OnClickNo.AddListener([&] { ++no; });
    driver_.Step();
  };
  ask();
  EXPECT_EQ(Text("YesNoPanel/Panel/Content"), "Sure?");
  EXPECT_EQ(Text("YesNoPanel/Panel/ButtonNo/Text"), "No");
  EXPECT_TRUE(driver_.Tap("Canvas/YesNoPanel/Panel/ButtonYes"));
  ask();
  EXPECT_TRUE(driver_.Tap("Canvas/YesNoPanel/Panel/ButtonNo"));
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(no, 1);
  ask();
  PressBack();
  driver_.Step();
  EXPECT_FALSE(YesNoPanel::Instance);
  // Still the two from the taps: closing by the back key answers neither yes nor no.
  EXPECT_EQ(yes + no, 2);
}

TEST_F(DialogsTest, ConfirmWorksOnlyWhileTheTickBoxIsSetAndRunsCallbacksInOrder) {
  ConfirmationPanel* c = ConfirmationPanel::Show();
  std::vector<int> calls;
  c->AddExternalNotificationApprove(platform::Unowned([&] { calls.push_back(1); }));
  c->AddExternalNotificationApprove(platform::Unowned([&] {
    // Pushes -2 if the panel were already gone, so the comparison below checks the order of the
    // calls and the open panel in one go.
    calls.push_back(ConfirmationPanel::Instance ? 2 : -2);  // still open while the callbacks run
  }));
  driver_.Step();
  // The box starts unticked, so the button refuses the tap and no callback runs.
  EXPECT_FALSE(driver_.Tap("Canvas/ConfirmationPanel/Panel/Button"));
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(ConfirmationPanel::Instance);
  EXPECT_TRUE(driver_.Tap("Canvas/ConfirmationPanel/Panel/Toggle"));
  EXPECT_TRUE(c->m_Button->IsInteractable());
  // A second tap takes the tick away and must disable the button again, not leave it enabled for
  // good.
  EXPECT_TRUE(driver_.Tap("Canvas/ConfirmationPanel/Panel/Toggle"));
  EXPECT_FALSE(c->m_Button->IsInteractable());
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(driver_.Tap("Canvas/ConfirmationPanel/Panel/Toggle"));
  EXPECT_TRUE(driver_.Tap("Canvas/ConfirmationPanel/Panel/Button"));
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  EXPECT_FALSE(ConfirmationPanel::Instance);
}

TEST_F(DialogsTest, APriceThePlayerCannotPayIsDarkRedAndKeepsApproveDisabled) {
  struct Case {
    int32_t gold;
    std::string shown;
    bool approvable;
  };
  // The two amounts lie on either side of the price of 1500: one gold short fails, and the exact
  // sum is enough. The price is shown with a dot between the thousands.
  for (const Case& c : {Case{1499, "<color=#bf0000>1.500</color>", false}, Case{1500, "1.500", true}}) {
    Data::m_Gold = c.gold;
    ApprovalPanel* a = ApprovalPanel::Show();
    a->SetHeadline("Buy");
    a->AddCurrency(1, 1500);
    int approved = 0, cancelled = 0;
    a->OnApprove.AddListener([&] { ++approved; });
    a->OnCancel.AddListener([&] { ++cancelled; });
    // Whether the price can be paid is settled in the panel's start step, so the button is tapped
    // only after it.
    driver_.Step();
    EXPECT_EQ(Text("ApprovalPanel/Panel/Button/CurrencyList/ApprovalCurrency/Amount"), c.shown) << c.gold;
    driver_.Tap("Canvas/ApprovalPanel/Panel/Button");
    EXPECT_EQ(approved, c.approvable ? 1 : 0) << c.gold;
    // The refused approval leaves the panel open, so this case ends through the cancel button.
    // Either way the panel must be gone before the next turn.
    if (!c.approvable) {
      EXPECT_TRUE(driver_.Tap("Canvas/ApprovalPanel/Panel/ButtonCancel"));
      EXPECT_EQ(cancelled, 1);
    }
    EXPECT_FALSE(ApprovalPanel::Instance);
  }
}

TEST_F(DialogsTest, ApprovalHoldingsAndGuildPrices) {
  Data::m_GuildCoins = 10500;
  Data::m_Cash = 9999;
  Data::m_Guild->m_Gold = 300;
  Data::m_Guild->m_BuffPoints = 12345;
  // From ten thousand on, amounts are cut to whole thousands, so 10500 gives 10k and 12345 gives
  // 12k, while 9999 is shown in full.
  EXPECT_EQ(ApprovalPanel::GetAmountFormatted(3), "10k");
  EXPECT_EQ(ApprovalPanel::GetAmountFormatted(2), "9999");
  EXPECT_EQ(ApprovalPanel::GetAmountFormatted(5), "12k");
  EXPECT_EQ(ApprovalPanel::GetGuildAmount(1), 300);
  // In guild amounts 2 does not mean the player's cash, which is 9999 here; the guild has none of
  // it.
  EXPECT_EQ(ApprovalPanel::GetGuildAmount(2), 0);

  ApprovalPanel* a = ApprovalPanel::Show();
  EXPECT_EQ(platform::FindObject("Canvas/ApprovalPanel/Panel/ItemList")->ChildCount(), 0u);
  a->AddItem(3);
  // The price equals the guild's 300 gold, and an exact match counts as enough.
  a->AddGuildCurrency(1, 300);
  driver_.Step();
  EXPECT_EQ(Text("ApprovalPanel/Panel/ItemList/ApprovalItem/Amount"), "10k");
  EXPECT_TRUE(a->m_IsRequiredAvailable);
  EXPECT_TRUE(a->Find<platform::Button>("Panel/Button")->IsInteractable());

  a = ApprovalPanel::Show();
  a->AddGuildCurrency(2, 1);  // the guild holds nothing of any other item
  driver_.Step();
  EXPECT_FALSE(a->Find<platform::Button>("Panel/Button")->IsInteractable());
  a->AddCurrency(1, 1);  // a shortfall found after the start step no longer changes the button
  driver_.Step();
  EXPECT_FALSE(a->Find<platform::Button>("Panel/Button")->IsInteractable());
}
