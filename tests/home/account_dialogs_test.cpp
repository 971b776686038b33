/*
 * Drives the registration, password change, password reset and e-mail dialogs through a headless
 * driver and a scripted server. A test sets the server's answer, fills the fields, presses a
 * button and calls Answered; then it compares the last form sent, the message shown and whether
 * the dialog is still there. The answer has to be in place before Answered runs the frames.
 * ChatServer, Data and the panels' Instance pointers are static state that the tests share with
 * the game code.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/chat_server.h"
#include "platform/engine/scene.h"
#include "platform/ui/widgets.h"
#include "home/account_panels.h"
#include "home/login_panel.h"
#include "shell/message_panel.h"
#include "home/settings_panel.h"
#include "state/data.h"
#include "state/language.h"
#include "tests/support/game_fixture.h"

namespace {

class AccountDialogsTest : public test_support::GameFixture {
 protected:
  // The chat server is reached through static calls, so what one test leaves in it would be seen
  // by the next; it is reset on both sides of each test.
  AccountDialogsTest() { ChatServer::Reset(); }
  ~AccountDialogsTest() override { ChatServer::Reset(); }

  // A request counts as answered once no object named ServerRequest is left in the scene. One
  // frame runs before the wait and one after it, so effects that need a further frame are there
  // for the checks.
  bool Answered() {
    driver.Step();
    const bool answered = RunUntil([] { return platform::FindObject("ServerRequest") == nullptr; });
    driver.Step();
    return answered;
  }
  // Takes the path without "Canvas/". The object must exist, as the lookup's result is used at
  // once.
  static platform::InputField* Field(const std::string& path) {
    return platform::FindObject("Canvas/" + path)->GetComponent<platform::InputField>();
  }
  static bool Enabled(const std::string& path) {
    return platform::FindObject("Canvas/" + path)->GetComponent<platform::Button>()->interactable;
  }
  // Collects the forms sent to one page, oldest first, without the fields sid and rvc. The other
  // fields keep their order, so comparing with a Form literal checks the order too.
  std::vector<test_support::Fields> Forms(const std::string& page) const {
    std::vector<test_support::Fields> forms;
    for (const auto& r : server.Requests()) {
      if (r.page != page) continue;
      test_support::Fields f;
      for (const auto& kv : r.fields)
        if (kv.first != "sid" && kv.first != "rvc") f.push_back(kv);
      forms.push_back(f);
    }
    return forms;
  }
  std::string Message() const { return driver.TextOf("Canvas/MessagePanel/Panel/Content/Text"); }
  // With no message open this only runs a frame, so a test may call it after either outcome.
  void CloseMessage() {
    if (MessagePanel::IsOpen()) MessagePanel::Instance->CloseButtonOnClick();
    driver.Step();
  }
};

using Form = test_support::Fields;
constexpr const char* kAccess = "UsernamePanel/Panel/AccessControl/";

TEST_F(AccountDialogsTest, RegistrationTestsTheEntriesInOrderBeforeSendingAnything) {
  UsernamePanel::Show();
  driver.Step();
  EXPECT_FALSE(Enabled(std::string(kAccess) + "Button")) << "empty fields";
  // Some entries break several rules at once, and the expected message shows which test comes
  // first: the 13 letters of "abcdefghijklm" are refused for their length although the passwords
  // differ as well. The two rows without a message sit on the limits: names of 4 and 12 characters
  // and a password of 6 are accepted.
  const struct {
    const char* name;
    const char* pass1;
    const char* pass2;
    const char* message;  // none: sent
  } cases[] = {
      {"abc", "secret1", "secret1", "Response.Settings.Name.NameMinLen"},
      {"abcdefghijklm", "secret1", "other", "Response.Settings.Name.NameMaxLen"},  // only the length
      {"abcd", "short", "other", "Response.Settings.Name.PassMinLen"},
      {"abcd", "secret1", "Secret1", "UsernamePanel.MessageBox.PassEquals"},
      {"abcd", "secret", "secret", nullptr},
      {"abcdefghijkl", "secret1", "secret1", nullptr},
  };
  // The server's request list grows over the whole loop, so this holds the number of forms
  // expected so far; a locally refused entry must leave it unchanged.
  size_t sent = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.pass1 + " " + c.pass2);
    Field(std::string(kAccess) + "InputFieldName")->SetText(c.name);
    Field(std::string(kAccess) + "InputFieldPassword1")->SetText(c.pass1);
    Field(std::string(kAccess) + "InputFieldPassword2")->SetText(c.pass2);
    driver.Step();
    EXPECT_TRUE(Enabled(std::string(kAccess) + "Button"));
    // The server refuses even the valid entries, which keeps the dialog open for the next row.
    server.SetJson("settings.php", R"({"rc":0,"msg":"Response.Settings.Name.Taken"})");
    ASSERT_TRUE(driver.Tap(std::string("Canvas/") + kAccess + "Button"));
    if (c.message) {
      EXPECT_EQ(Message(), c.message);
    } else {
      ASSERT_TRUE(Answered());
      ++sent;
      EXPECT_EQ(Forms("settings.php").back(), (Form{{"do", "name"}, {"name", c.name}, {"pass", c.pass1}}));
      EXPECT_TRUE(UsernamePanel::Instance) << "a refusal keeps the dialog";
    }
    EXPECT_EQ(Forms("settings.php").size(), sent);
    CloseMessage();
  }
}

TEST_F(AccountDialogsTest, ARegisteredNameLogsTheChatInAgainOnceTheMessageIsClosedHoweverItCloses) {
  const struct {
    const char* how;
    // An ASSERT that fails inside one of these functions leaves only that function; the rest of
    // the case still runs.
    std::function<void(platform::HeadlessDriver&)> close;
  } cases[] = {
      {"its button", [](platform::HeadlessDriver& d) { ASSERT_TRUE(d.Tap("Canvas/MessagePanel/Panel/Content/Button")); }},
      // What the back key does with the top panel.
      {"the back key", [](platform::HeadlessDriver&) { platform::Destroy(MessagePanel::Instance->Object()); }},
      {"another message", [](platform::HeadlessDriver&) { MessagePanel::Show("later"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // Each pass expects exactly one chat message, so the one sent in the pass before has to go
    // first.
    ChatServer::Reset();
    Data::m_SessionId = "sid4";
    // The answer below registers the account; without this line the second pass would start with a
    // registered one.
    Data::m_Register = 0;
    SettingsPanel::Show();
    UsernamePanel::Show();
    driver.Step();
    Field(std::string(kAccess) + "InputFieldName")->SetText("Kestrel");
    Field(std::string(kAccess) + "InputFieldPassword1")->SetText("secret1");
    Field(std::string(kAccess) + "InputFieldPassword2")->SetText("secret1");
    server.SetJson("settings.php", R"({"rc":1,"User":{"name":"Kestrel","register":"1"}})");
    UsernamePanel::Instance->ButtonOnClick();
    ASSERT_TRUE(Answered());
    EXPECT_EQ(Message(), "UsernamePanel.MessageBox");
    EXPECT_TRUE(UsernamePanel::Instance);
    // The chat login waits for the message to close: after the answer both the dialog and the
    // message are still open and nothing has been sent.
    EXPECT_TRUE(ChatServer::Sending().empty());
    c.close(driver);
    driver.Step();
    EXPECT_FALSE(UsernamePanel::Instance);
    ASSERT_EQ(ChatServer::Sending().size(), 1u);
    // Only the first 11 characters are compared, which is the msg field with its value; whatever
    // follows in the message is left open.
    EXPECT_EQ(ChatServer::Sending()[0].substr(0, 11), R"({"msg":"10")");
    // The settings show the registered account.
    EXPECT_FALSE(platform::FindObject("Canvas/SettingsPanel/Panel/AccountControl/NameButton")->ActiveInHierarchy());
    EXPECT_EQ(driver.TextOf("Canvas/SettingsPanel/Panel/AccountControl/Pass/Value"), "******");
    // In the last case the message "later" is still open here; in the others there may be nothing
    // to close.
    CloseMessage();
  }
}

TEST_F(AccountDialogsTest, ThePasswordChangeNeedsTheOldPasswordAndTwoEqualNewOnes) {
  Data::m_Name = "Kestrel";
  PasswordPanel::Show();
  driver.Step();
  const std::string main = "PasswordPanel/Panel/MainControl/";
  // The third row differs only in the case of one letter, so the comparison of the new passwords
  // is exact. The enabled row must stay last, because its texts remain in the fields and are the
  // ones sent below.
  const struct {
    const char *old, *new1, *new2;
    bool enabled;
  } cases[] = {
      {"", "abc", "abc", false}, {"old", "", "", false}, {"old", "abc", "abC", false}, {"old", "abc", "abc", true},
  };
  for (const auto& c : cases) {
    Field(main + "InputFieldOld")->SetText(c.old);
    Field(main + "InputFieldPassword1")->SetText(c.new1);
    Field(main + "InputFieldPassword2")->SetText(c.new2);
    driver.Step();
    EXPECT_EQ(Enabled(main + "Button"), c.enabled) << c.old << "/" << c.new1 << "/" << c.new2;
  }
  server.SetJson("password.php", R"({"rc":1})");
  ASSERT_TRUE(driver.Tap("Canvas/" + main + "Button"));
  ASSERT_TRUE(Answered());
  EXPECT_EQ(Forms("password.php").back(), (Form{{"name", "Kestrel"}, {"old", "old"}, {"new", "abc"}}));
  EXPECT_EQ(Message(), "PasswordPanel.MessageBox");
  // Unlike the registration dialog, this one closes with the answer and doesn't wait for its
  // message to be closed.
  EXPECT_FALSE(PasswordPanel::Instance);
}

TEST_F(AccountDialogsTest, TheLoginPanelsResetButtonOpensThePasswordReset) {
  LoginPanel::Show();
  driver.Step();
  ASSERT_TRUE(driver.Tap("Canvas/LoginPanel/Panel/LoginControl/ButtonReset"));
  ASSERT_TRUE(PasswordResetPanel::Instance);
  const std::string control = "PasswordResetPanel/Panel/Control/";
  Field(control + "InputField")->SetText("no-address");
  driver.Step();
  EXPECT_FALSE(Enabled(control + "Button"));
  Field(control + "InputField")->SetText("me@example.org");
  driver.Step();
  EXPECT_TRUE(Enabled(control + "Button"));
  server.SetJson("password_reset.php", R"({"rc":0,"msg":"Response.Password.Unknown"})");
  ASSERT_TRUE(driver.Tap("Canvas/" + control + "Button"));
  ASSERT_TRUE(Answered());
  // A refusal keeps the dialog and the typed address, so the second tap below sends the form
  // without filling the field again.
  EXPECT_TRUE(PasswordResetPanel::Instance);
  CloseMessage();
  server.SetJson("password_reset.php", R"({"rc":1})");
  ASSERT_TRUE(driver.Tap("Canvas/" + control + "Button"));
  ASSERT_TRUE(Answered());
  EXPECT_EQ(Forms("password_reset.php").back(), (Form{{"mail", "me@example.org"}}));
  EXPECT_EQ(Message(), "MessagePanel.PasswordReset.Content");
  EXPECT_FALSE(PasswordResetPanel::Instance);
}

TEST_F(AccountDialogsTest, TheEmailDialogMovesBetweenRequestAndVerifyByTheServersAnswers) {
  // Both controls stay in the scene and are switched through their canvas groups, so finding the
  // object proves nothing. Shown means opaque, usable and catching taps, all three together.
  auto shown = [](const char* control) {
    const auto* group = platform::FindObject(std::string("Canvas/EmailPanel/Panel/") + control)->GetComponent<platform::CanvasGroup>();
    return group->alpha == 1 && group->interactable && group->blocksRaycasts;
  };
  // An empty mail_request in the status leads to the request step; a filled one, as in the later
  // answers, leads to the verify step.
  server.SetJson("email.php", R"({"rc":1,"User":{"mail":"","mail_request":""}})");
  EmailPanel* panel = EmailPanel::Show();
  driver.Step();
  EXPECT_FALSE(panel->IsVisible()) << "hidden while the status is asked";
  ASSERT_TRUE(Answered());
  EXPECT_TRUE(panel->IsVisible());
  EXPECT_EQ(Forms("email.php").back(), (Form{{"do", "status"}}));
  EXPECT_TRUE(shown("RequestControl"));
  EXPECT_FALSE(shown("VerifyControl"));
  EXPECT_EQ(driver.TextOf("Canvas/EmailPanel/Panel/PresentControl/Text"), "EmailPanel.Present.Info");

  const std::string request = "EmailPanel/Panel/RequestControl/";
  // The address needs an @ and at least 4 characters, the password at least 6. "é@b" has 3
  // characters but 4 bytes in UTF-8, and "pässw" has 5 characters in 6 bytes, so counting bytes
  // would let both through. The last row stays in the fields and is sent below.
  const struct {
    const char *mail, *pass;
    bool enabled;
  } cases[] = {{"a@b", "secret", false},  {"ab@c", "secre", false}, {"abcd", "secret", false},
               {"é@b", "secret", false},  // characters, not bytes
               {"ab@c", "pässw", false}, {"ü@bä", "päßwör", true},  {"ab@c", "secret", true}};
  for (const auto& c : cases) {
    Field(request + "InputField")->SetText(c.mail);
    Field(request + "PassInputField")->SetText(c.pass);
    // No frame runs between filling the fields and this check, so the button has to follow the
    // text change itself.
    EXPECT_EQ(Enabled(request + "Button"), c.enabled) << c.mail << " " << c.pass;
  }
  server.SetJson("email.php", R"({"rc":1,"User":{"mail_request":"ab@c"}})");
  ASSERT_TRUE(driver.Tap("Canvas/" + request + "Button"));
  ASSERT_TRUE(Answered());
  EXPECT_EQ(Forms("email.php").back(), (Form{{"do", "request"}, {"value", "ab@c"}, {"pass", "secret"}}));
  EXPECT_EQ(Message(), "MessagePanel.EmailRequest.Content");
  CloseMessage();
  EXPECT_TRUE(shown("VerifyControl"));
  EXPECT_FALSE(shown("RequestControl"));
  EXPECT_EQ(platform::FindObject("Canvas/EmailPanel/Panel/VerifyControl/Mail")->GetComponent<platform::Text>()->PlainText(),
            "ab@c");
  const std::string verify = "EmailPanel/Panel/VerifyControl/";
  EXPECT_FALSE(Enabled(verify + "ButtonVerify"));
  Field(verify + "InputField")->SetText("123456");
  EXPECT_TRUE(Enabled(verify + "ButtonVerify"));

  // A wrong code is refused and the dialog stays; the server's cancel of the verification closes it.
  server.SetJson("email.php", R"({"rc":0,"msg":"Response.Email.Code"})");
  ASSERT_TRUE(driver.Tap("Canvas/" + verify + "ButtonVerify"));
  ASSERT_TRUE(Answered());
  EXPECT_TRUE(EmailPanel::Instance);
  CloseMessage();
  // The settings are opened first, then the e-mail dialog is shown again and gets a fresh status
  // that leads back to the verify step.
  SettingsPanel::Show();
  driver.Step();
  EmailPanel::Show();
  server.SetJson("email.php", R"({"rc":1,"User":{"mail_request":"ab@c"}})");
  ASSERT_TRUE(Answered());
  Field(verify + "InputField")->SetText("000000");
  server.SetJson("email.php", R"({"rc":0,"msg":"Respose.Email.VerifyCancel","User":{"mail_request":""}})");
  ASSERT_TRUE(driver.Tap("Canvas/" + verify + "ButtonVerify"));
  ASSERT_TRUE(Answered());
  // This refusal also carries a User with an empty mail_request and closes the dialog, while the
  // bare refusal above left it open.
  EXPECT_FALSE(EmailPanel::Instance);
}

TEST_F(AccountDialogsTest, AVerifiedAddressClosesTheDialogAndShowsInTheSettings) {
  Data::m_Register = 1;
  SettingsPanel::Show();
  driver.Step();
  server.SetJson("email.php", R"({"rc":1,"User":{"mail":"","mail_request":"me@example.org"}})");
  EmailPanel::Show();
  ASSERT_TRUE(Answered());
  const std::string verify = "EmailPanel/Panel/VerifyControl/";
  // Resend and cancel each send their step and redraw by the answer.
  server.SetJson("email.php", R"({"rc":1})");
  ASSERT_TRUE(driver.Tap("Canvas/" + verify + "ButtonResend"));
  ASSERT_TRUE(Answered());
  EXPECT_EQ(Message(), "MessagePanel.EmailResend.Content");
  CloseMessage();
  Field(verify + "InputField")->SetText("424242");
  server.SetJson("email.php", R"({"rc":1,"User":{"mail":"me@example.org","mail_request":""}})");
  ASSERT_TRUE(driver.Tap("Canvas/" + verify + "ButtonVerify"));
  ASSERT_TRUE(Answered());
  const auto forms = Forms("email.php");
  // The forms end with resend and then verify, so the second last is the resend; the status
  // request of the opening dialog comes before them.
  EXPECT_EQ(forms[forms.size() - 2], (Form{{"do", "resend"}}));
  EXPECT_EQ(forms.back(), (Form{{"do", "verify"}, {"value", "424242"}}));
  EXPECT_EQ(Message(), "MessagePanel.EmailVerify.Content");
  EXPECT_FALSE(EmailPanel::Instance);
  // The settings were opened before the dialog and never reopened, so the new address must reach a
  // panel that is already on screen.
  EXPECT_EQ(platform::FindObject("Canvas/SettingsPanel/Panel/AccountControl/Mail/Value")->GetComponent<platform::Text>()->PlainText(),
            "me@example.org");
}

}  // namespace
