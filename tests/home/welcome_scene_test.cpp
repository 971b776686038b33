/*
 * Runs the start scene from login through downloads and terms of use to the next scene, with real
 * HTTP requests to a loopback server. A test scripts the answers of login.php, enters the scene
 * and waits on what the player would see; it then compares the recorded requests with what the
 * device has stored. Restart imitates a new process by clearing the static state and keeping the
 * files, which is how the tests prove that an account survives. The last group swaps the scripted
 * server for a sandbox process that loses a chosen answer.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/ads_config.h"
#include "net/chat_server.h"
#include "net/server.h"
#include "net/server_asset.h"
#include "platform/device/device.h"
#include "platform/device/files.h"
#include "platform/device/protected_storage.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/ui/widgets.h"
#include "home/eula_acceptance_panel.h"
#include "home/eula_panel.h"
#include "home/loading_assets_panel.h"
#include "home/login_panel.h"
#include "shell/message_panel.h"
#include "home/welcome_controller.h"
#include "state/config.h"
#include "state/data.h"
#include "state/language.h"
#include "platform/device/http.h"
#include "platform/json/json.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sandbox_process.h"
#include "tools/sandbox/faults.h"
#include "tools/sandbox/world.h"

namespace {

using platform::device::Reachability;
using platform::device::SystemLanguage;
using test_support::Answer;
using test_support::Fields;

// Returns the first value under the name. An absent field gives nullopt and a field sent empty
// gives an empty string, so a test can insist that something was not sent at all.
std::optional<std::string> Field(const Fields& fields, std::string_view name) {
  for (const auto& [key, value] : fields)
    if (key == name) return value;
  return std::nullopt;
}

// The start scene against the loopback game server, serving the sandbox's sample bundles.
class WelcomeTest : public test_support::GameFixture {
 protected:
  // The resources are taken from the source tree, so the working directory does not matter. The
  // chat is pointed at a port that refuses connections, which keeps the tests off any real chat
  // server, and each sample bundle is served under the path the client will ask for. The members
  // are already built when this body runs, so their use here is sound.
  WelcomeTest() : assets_(sandbox::MakeAssets()) {
    platform::resources::SetRoot(std::filesystem::path(VARNHOLD_SOURCE_DIR) / "resources");
    AdsConfigVarnhold::Reset();
    ChatServer::Reset();
    ChatServer::SetEndpoint("127.0.0.1", refusedSocket_.Port());
    Server::m_ServerAssets.clear();
    platform::device::SetSystemLanguage(SystemLanguage::English);
    for (const auto& asset : assets_) server.ServeFile(sandbox::kAssetPath + asset.name, asset.bytes);
  }
  // The world goes first, so that no scene object is left to use the static state reset after it.
  // The resource root is static as well and would otherwise stay changed for the tests that
  // follow.
  ~WelcomeTest() override {
    platform::ResetWorld();
    ChatServer::Reset();
    AdsConfigVarnhold::Reset();
    platform::resources::SetRoot("resources");
  }

  // A fresh process on the same device: the static holders start again, the files stay.
  void Restart() {
    // The order matters: objects go before the holders they use, and Config is read from the
    // device before Data is set up again. Values changed in Config without a save are lost here,
    // so a test that wants them after the restart must save them. The server is not part of the
    // device: its recorded requests keep adding up, which is why tests that restart often count
    // from a remembered size.
    platform::ResetWorld();
    AdsConfigVarnhold::Reset();
    ChatServer::Reset();
    ChatServer::SetEndpoint("127.0.0.1", refusedSocket_.Port());
    Language::Reset();
    Server::m_ServerAssets.clear();
    Config::Reset();
    Config::SetUp();
    Data::Init();
  }

  std::string AssetList(const std::vector<sandbox::AssetFile>& assets) const { return sandbox::AssetListJson(assets); }
  // Builds a successful login answer around a ready-made asset list. Accepted(7, "7-new", 2, "[]")
  // names account 7 with session 7-new and language 2 and lists no file, so the start goes on
  // without a download.
  std::string Accepted(int id, const std::string& sid, int lang, const std::string& assetList) const {
    return R"({"rc":1,"aServerAsset":)" + assetList + R"(,"User":{"sid":")" + sid + R"(","id":)" + std::to_string(id) +
           R"(,"lang_id":)" + std::to_string(lang) + "}}";
  }
  std::string Accepted(int id, const std::string& sid, int lang) const { return Accepted(id, sid, lang, AssetList(assets_)); }

  // Loads the start scene and runs its first frame.
  void Enter() {
    // A failed ASSERT leaves only this function and not the test that called it; the test then
    // goes on and fails at its own next check.
    ASSERT_TRUE(platform::LoadScene("Welcome"));
    driver.Step();
  }
  WelcomeController* Welcome() const { return WelcomeController::Instance.Get(); }
  std::string Progress() const { return driver.TextOf("Canvas/Loading/Progress/Text"); }
  // A missing object gives -1, which equals neither of the values the tests wait for, so an absent
  // panel is never taken for a hidden or a visible one.
  static float AlphaOf(std::string_view path) {
    const platform::GameObject* o = platform::FindObject(path);
    return o ? o->GetComponent<platform::CanvasGroup>()->alpha : -1;
  }
  std::vector<test_support::RecordedRequest> Posts(std::string_view page) const {
    std::vector<test_support::RecordedRequest> out;
    for (auto& r : server.Requests())
      if (r.method == "POST" && r.page == page) out.push_back(r);
    return out;
  }
  // The logins are posts and the bundles are fetched with GET, so this counts the download
  // attempts, failed ones included.
  size_t Gets() const {
    const auto all = server.Requests();
    return static_cast<size_t>(std::count_if(all.begin(), all.end(), [](const auto& r) { return r.method == "GET"; }));
  }
  bool InScene(std::string_view name) const { return platform::SceneName() == name; }

  std::vector<sandbox::AssetFile> assets_;
  test_support::RefusedPort refusedSocket_;
};

// ---- the whole start: a new player, then the same device again ----

TEST_F(WelcomeTest, NewPlayerDownloadsAcceptsTermsAndKnownPlayerGoesStraightToMain) {
  platform::device::SetSystemLanguage(SystemLanguage::Portuguese);
  // One answer for each of the two starts. The session differs between them, so it can be told
  // which one was stored and which one was sent.
  server.Script("login.php", {Answer(Accepted(1001, "1001-first", 5)), Answer(Accepted(1001, "1001-second", 5))});
  Enter();

  std::vector<std::string> progress;
  // Keeps a value only when it differs from the last one, which turns many polls into the sequence
  // of percentages a player would see.
  const auto record = [&] {
    if (progress.empty() || progress.back() != Progress()) progress.push_back(Progress());
  };
  // The comma expression records the progress at each poll and then tests the condition. Reaching
  // the next scene also ends the wait, so skipped terms fail at the line below instead of running
  // into the time limit.
  ASSERT_TRUE(RunUntil([&] { return record(), EulaAcceptancePanel::Instance || InScene("Craftsmen"); }, 20));
  ASSERT_TRUE(EulaAcceptancePanel::Instance);

  const auto logins = Posts("login.php");
  ASSERT_EQ(logins.size(), 1u);
  // The new account is asked for in the device's language, Portuguese, which is sent as 5. The
  // missing uid and sid are what tell a new player from a returning one.
  EXPECT_EQ(Field(logins[0].fields, "lang"), "5");
  EXPECT_FALSE(Field(logins[0].fields, "uid"));
  EXPECT_FALSE(Field(logins[0].fields, "sid"));

  // Each file's share of the downloads' 80% as it begins, then the closing steps; never going back.
  std::vector<std::string> steps;
  // File i begins at floor(80 / n * i) percent. With four files, for example, that would be 0%,
  // 20%, 40% and 60%, and 80% is reached once all are done.
  for (size_t i = 0; i < assets_.size(); ++i)
    steps.push_back(std::to_string(static_cast<int>(std::floor(80.0f / static_cast<float>(assets_.size()) * static_cast<float>(i)))) + "%");
  for (const char* step : {"80%", "85%", "90%", "95%", "98%", "100%"}) steps.push_back(step);
  for (const std::string& step : steps)
    EXPECT_NE(std::find(progress.begin(), progress.end(), step), progress.end()) << step;
  // Compared as numbers, since stoi stops at the percent sign; as text, "100%" would sort before
  // "80%".
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end(),
                             [](const std::string& a, const std::string& b) { return std::stoi(a) < std::stoi(b); }));

  for (const auto& asset : assets_)
    EXPECT_EQ(test_support::ReadWholeFile(dataDir.Path() / (asset.name + ".asset")), asset.bytes) << asset.name;
  // The settings file may name the account but must not contain the session, neither the key nor
  // the value. The session is looked for in the protected storage instead.
  const std::string config = test_support::ReadWholeFile(dataDir.Path() / "config.json");
  EXPECT_NE(config.find(R"("userId":"1001")"), std::string::npos) << config;
  EXPECT_NE(config.find(R"("langId":"5")"), std::string::npos) << config;
  EXPECT_EQ(config.find("sessionId"), std::string::npos) << config;
  EXPECT_EQ(config.find("1001-first"), std::string::npos) << config;
  EXPECT_EQ(platform::protected_storage::Read("sessionId"), "1001-first");
  EXPECT_TRUE(ChatServer::m_Active);
  // The texts of the chosen language were read from the downloaded bundle.
  EXPECT_EQ(Language::Get("Eula.Date"), sandbox::kEulaDate);

  EXPECT_TRUE(driver.Tap("Canvas/EulaAcceptancePanel/Panel/Button1"));
  // A new account goes to Craftsmen after the terms, while the second start below goes to Main.
  ASSERT_TRUE(RunUntil([&] { return InScene("Craftsmen"); }));
  EXPECT_EQ(Config::m_Eula, sandbox::kEulaDate);
  EXPECT_NE(test_support::ReadWholeFile(dataDir.Path() / "config.json").find(sandbox::kEulaDate), std::string::npos);
  // Remembered so that the second start can be shown to fetch nothing: the stored bundles match
  // the list, and the count stays the same.
  const size_t getsOfFirstStart = Gets();
  EXPECT_EQ(getsOfFirstStart, assets_.size());

  Restart();
  Enter();
  bool termsShown = false;
  // The flag is set at each poll and never cleared, so terms that showed up only briefly would
  // still be noticed.
  ASSERT_TRUE(RunUntil([&] { return termsShown |= static_cast<bool>(EulaAcceptancePanel::Instance), InScene("Main"); }));
  EXPECT_FALSE(termsShown);
  const auto again = Posts("login.php");
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(Field(again[1].fields, "uid"), "1001");
  // The second login presents the session of the first answer. The server's reply replaces it, and
  // the new one has to be stored, or the start after that would present an outdated session.
  EXPECT_EQ(Field(again[1].fields, "sid"), "1001-first");
  EXPECT_FALSE(Field(again[1].fields, "lang"));
  EXPECT_EQ(Gets(), getsOfFirstStart);
  EXPECT_EQ(platform::protected_storage::Read("sessionId"), "1001-second");
}

TEST_F(WelcomeTest, NoListedFileJumpsToTheClosingSteps) {
  // An empty list still has to finish the download stage: the progress goes from 0% straight to
  // 80% without a single GET.
  server.SetJson("login.php", Accepted(1001, "1001-s", 2, "[]"));
  Enter();
  std::vector<std::string> progress;
  ASSERT_TRUE(RunUntil([&] {
    if (progress.empty() || progress.back() != Progress()) progress.push_back(Progress());
    return EulaAcceptancePanel::Instance.Get() != nullptr;
  }));
  EXPECT_EQ(Gets(), 0u);
  ASSERT_GE(progress.size(), 2u);
  EXPECT_EQ(progress[0], "0%");
  EXPECT_EQ(progress[1], "80%");
}

// ---- automatic login failures ----

// A device with a stored account, as its last start left it.
void StoreAccount(int32_t id, const std::string& sid) {
  // Call it after Restart, which reads Config anew and would overwrite these values. The save is
  // what carries them over a later restart; the tests find both in the protected storage.
  Config::m_UserId = id;
  Config::m_SessionId = sid;
  Config::Save();
}

// A refusal that may pass or an answer that was lost is no reason to forget the account: the
// login button tries the same one again, and the login panel, whose "Start" would make a new
// account, is not where it leads.
TEST_F(WelcomeTest, AFailedAutomaticLoginKeepsTheAccountAndTheLoginButtonTriesItAgain) {
  // Only an answer that can be read has a message to show. A cut, empty or HTML answer brings back
  // the login button without one, and in none of these cases is the account given up.
  const struct {
    const char* what;
    Answer answer;
    bool message;
  } cases[] = {
      {"a transient refusal", Answer(R"({"rc":0,"msg":"Error.Refused"})"), true},
      {"another refusal", Answer(R"({"rc":0,"msg":"Response.Login.Device"})"), true},
      {"a cut answer", Answer(Accepted(7, "7-lost", 2, "[]").substr(0, 30)), false},
      {"an empty answer", Answer(""), false},
      {"an error page", Answer("<html>busy</html>"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    StoreAccount(7, "7-old");
    // The requests of the earlier cases are still in the server's record, so the logins of this
    // case begin at this index.
    const size_t before = Posts("login.php").size();
    // The first answer meets the automatic login and the second the tap on the button, so two
    // logins have to be added by the end.
    server.Script("login.php", {c.answer, Answer(Accepted(7, "7-new", 2, "[]"))});
    Enter();
    ASSERT_TRUE(RunUntil([&] { return AlphaOf("Canvas/LoginButton") == 1; }));
    EXPECT_EQ(AlphaOf("Canvas/Loading"), 0);
    EXPECT_EQ(Config::m_UserId, 7);
    EXPECT_EQ(Config::m_SessionId, "7-old");
    EXPECT_EQ(platform::protected_storage::Read("userId"), "7");
    ASSERT_EQ(MessagePanel::IsOpen(), c.message);
    if (c.message) {
      // Closed before the login button is tapped, as a player would have to do.
      EXPECT_TRUE(driver.Tap("Canvas/MessagePanel/Panel/Content/Button"));
    }

    EXPECT_TRUE(driver.Tap("Canvas/LoginButton"));
    EXPECT_FALSE(LoginPanel::Instance);
    ASSERT_TRUE(RunUntil([&] { return EulaAcceptancePanel::Instance.Get() != nullptr; }));
    const auto logins = Posts("login.php");
    ASSERT_EQ(logins.size(), before + 2);
    // Both attempts must be alike: mode 1 with the old session. A failed login may neither change
    // the stored session nor turn the retry into another kind of login.
    for (size_t i = before; i < logins.size(); ++i) {
      EXPECT_EQ(Field(logins[i].fields, "mode"), "1");
      EXPECT_EQ(Field(logins[i].fields, "uid"), "7");
      EXPECT_EQ(Field(logins[i].fields, "sid"), "7-old");
    }
    EXPECT_EQ(Config::m_UserId, 7);
    EXPECT_EQ(platform::protected_storage::Read("sessionId"), "7-new");
  }
}

// A session the server has replaced (its answer lost on the way) is refused for good; the
// device's own recovery, once, brings the same account back. It never brings another.
TEST_F(WelcomeTest, ARefusedStoredSessionFallsBackOnceToTheDevicesRecovery) {
  const std::string refused = R"({"rc":0,"msg":"Response.Login.Session"})";
  // The modes are strung together in the order sent: "13" is a login with the stored session
  // followed by one recovery. A second recovery would give "133", and a missing one "1".
  const struct {
    const char* what;
    std::vector<Answer> answers;  // of login.php, the first the stored session's
    bool loggedIn;
    const char* modes;  // of the logins sent before the login button
  } cases[] = {
      {"the same account", {Answer(refused), Answer(Accepted(7, "7-recovered", 2, "[]"))}, true, "13"},
      {"no account of the device", {Answer(refused), Answer(R"({"rc":0,"msg":"Response.Login.Recovery"})")}, false, "13"},
      {"another account", {Answer(refused), Answer(Accepted(8, "8-other", 2, "[]"))}, false, "13"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    StoreAccount(7, "7-stale");
    const size_t before = Posts("login.php").size();
    server.Script("login.php", c.answers);
    Enter();
    // Waits for either outcome, the terms after a login or the button after a failure, so that one
    // loop serves all the cases.
    ASSERT_TRUE(RunUntil([&] { return EulaAcceptancePanel::Instance || AlphaOf("Canvas/LoginButton") == 1; }));
    std::string modes;
    const auto logins = Posts("login.php");
    for (size_t i = before; i < logins.size(); ++i) modes += Field(logins[i].fields, "mode").value_or("?");
    EXPECT_EQ(modes, c.modes);
    // The recovery names the device and not the account. That is why its answer can belong to
    // someone else, and why the returned id has to be compared with the stored one.
    EXPECT_EQ(Field(logins.back().fields, "did"), platform::device::DeviceId());
    EXPECT_FALSE(Field(logins.back().fields, "uid"));
    EXPECT_EQ(Config::m_UserId, 7);
    EXPECT_EQ(platform::protected_storage::Read("userId"), "7");
    EXPECT_EQ(static_cast<bool>(EulaAcceptancePanel::Instance), c.loggedIn);
    if (c.loggedIn) {
      EXPECT_EQ(platform::protected_storage::Read("sessionId"), "7-recovered");
      continue;
    }
    // In the third case the server answered with account 8 while the device holds 7. The answer is
    // dropped whole: the loaded data is cleared, and the old session stays in the storage.
    EXPECT_EQ(Data::m_Id, 0) << "nothing of another account stays";
    EXPECT_EQ(platform::protected_storage::Read("sessionId"), "7-stale");
    // Now a person must sign in: the button leads to the login panel, still without a new account.
    if (MessagePanel::IsOpen()) {
      EXPECT_TRUE(driver.Tap("Canvas/MessagePanel/Panel/Content/Button"));
    }
    EXPECT_TRUE(driver.Tap("Canvas/LoginButton"));
    EXPECT_TRUE(LoginPanel::Instance);
    // The tap only opened the panel; no request went out with it.
    EXPECT_EQ(Posts("login.php").size(), logins.size());
    EXPECT_EQ(Config::m_UserId, 7);
  }
}

TEST_F(WelcomeTest, ARecoveryWhoseAnswerIsLostIsTriedAgainByTheLoginButton) {
  StoreAccount(7, "7-stale");
  const std::string refused = R"({"rc":0,"msg":"Response.Login.Session"})";
  // The answers are used up in order: session refused, recovery cut off, session refused again,
  // recovery answered. The second pair belongs to the tap on the login button, which gives the
  // modes 1313.
  server.Script("login.php",
                {Answer(refused), Answer("{\"rc\":1,"), Answer(refused), Answer(Accepted(7, "7-recovered", 2, "[]"))});
  Enter();
  ASSERT_TRUE(RunUntil([&] { return AlphaOf("Canvas/LoginButton") == 1; }));
  EXPECT_TRUE(driver.Tap("Canvas/MessagePanel/Panel/Content/Button"));
  EXPECT_TRUE(driver.Tap("Canvas/LoginButton"));
  // A lost answer says nothing about the account, so the button has to repeat the login and must
  // not send the player to the panel, as it does after a refused recovery.
  EXPECT_FALSE(LoginPanel::Instance);
  ASSERT_TRUE(RunUntil([&] { return EulaAcceptancePanel::Instance.Get() != nullptr; }));
  std::string modes;
  for (const auto& login : Posts("login.php")) modes += Field(login.fields, "mode").value_or("?");
  EXPECT_EQ(modes, "1313");
  EXPECT_EQ(platform::protected_storage::Read("sessionId"), "7-recovered");
}

// However the settings file went, the next start logs in to the stored account.
TEST_F(WelcomeTest, ALostOrDamagedSettingsFileLogsInToTheStoredAccount) {
  const std::filesystem::path file = dataDir.Path() / "config.json";
  // Each case damages the file between two starts. The last one stretches it to 200 MiB (200 << 20
  // bytes) without writing them, which tells whether the client copes with a file far beyond any
  // sensible size.
  const struct {
    const char* what;
    std::function<void()> damage;
  } cases[] = {
      {"missing", [&] { std::filesystem::remove(file); }},
      {"a folder",
       [&] {
         std::filesystem::remove(file);
         std::filesystem::create_directory(file);
       }},
      {"cut", [&] { test_support::WriteWholeFile(file, test_support::ReadWholeFile(file).substr(0, 40)); }},
      {"huge", [&] { ASSERT_EQ(::truncate(file.c_str(), off_t{200} << 20), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    // The folder case leaves a directory under the file's name, so whatever is there has to go
    // before the account can be saved again.
    std::filesystem::remove_all(file);
    StoreAccount(1001, "1001-s");
    c.damage();
    // The first restart gave clean values to save; this one makes the client read what the damage
    // left.
    Restart();
    // Only the messages of the start itself are counted, not those from preparing the case.
    log.Clear();
    server.SetJson("login.php", Accepted(1001, "1001-next", 2, "[]"));
    Enter();
    ASSERT_TRUE(RunUntil([&] { return EulaAcceptancePanel::Instance.Get() != nullptr; }));
    const auto login = Posts("login.php").back().fields;
    EXPECT_EQ(Field(login, "uid"), "1001");
    EXPECT_EQ(Field(login, "sid"), "1001-s");
    EXPECT_FALSE(Field(login, "lang")) << "no new account";
    EXPECT_EQ(Config::m_UserId, 1001);
    EXPECT_EQ(platform::protected_storage::Read("userId"), "1001");
    EXPECT_EQ(platform::protected_storage::Read("sessionId"), "1001-next");
    // A folder in the file's place cannot be written, so the save keeps failing, and one message
    // is expected for it. In the other cases the file is written again and none may appear. The
    // text comparison adds 1 for each matching line.
    size_t saveErrors = 0;
    for (const auto& line : log.Lines()) saveErrors += line.text.starts_with("Config.Save()");
    EXPECT_EQ(saveErrors, std::filesystem::is_directory(file) ? 1u : 0u) << "saved twice, told once";
  }
  std::filesystem::remove_all(file);
}

TEST_F(WelcomeTest, LoginThatTheTransportGivesUpOnShowsTheLoginButton) {
  // Nothing listens at this address, so the login fails in the transport and no answer ever
  // arrives. The limit of 15 below leaves room for the client to give up by itself.
  Server::SetHost(server.RefusedBaseUrl());
  Config::m_UserId = 7;
  Config::m_SessionId = "7-old";
  Enter();
  ASSERT_TRUE(RunUntil([&] { return AlphaOf("Canvas/LoginButton") == 1; }, 15));
  EXPECT_EQ(AlphaOf("Canvas/Loading"), 0);
  // The stored account is kept: the button tries it again.
  EXPECT_EQ(Config::m_UserId, 7);
  // The server is back before the tap, so the same account can log in without a restart.
  Server::SetHost(server.BaseUrl());
  server.SetJson("login.php", Accepted(7, "7-new", 2, "[]"));
  EXPECT_TRUE(driver.Tap("Canvas/LoginButton"));
  ASSERT_TRUE(RunUntil([&] { return EulaAcceptancePanel::Instance.Get() != nullptr; }));
  EXPECT_EQ(Field(Posts("login.php").back().fields, "uid"), "7");
}

// ---- the login panel ----

class WelcomePanelTest : public WelcomeTest {
 protected:
  // Turning off the automatic login makes the start scene open the login panel. A session is
  // stored so that the tests can see it being emptied; without one, the empty value would prove
  // nothing.
  WelcomePanelTest() {
    Data::m_AutoLogin = false;
    Config::m_SessionId = "9-stored";
    Config::Save();
  }
  // The panel must be open, since the object found is used directly.
  platform::Button* LoginButton() const {
    return platform::FindObject("Canvas/LoginPanel/Panel/LoginControl/Button")->GetComponent<platform::Button>();
  }
  platform::InputField* Input(std::string_view name) const {
    return platform::FindObject("Canvas/LoginPanel/Panel/LoginControl/" + std::string(name))
        ->GetComponent<platform::InputField>();
  }
};

TEST_F(WelcomePanelTest, LoginButtonNeedsBothInputs) {
  Enter();
  ASSERT_TRUE(LoginPanel::Instance);
  EXPECT_EQ(driver.TextOf("Canvas/LoginPanel/Panel/Headline"), "LoginPanel.Headline");
  // The button's state is checked after a frame, which gives the panel the chance to bring it up
  // to date with the inputs.
  driver.Step();
  EXPECT_FALSE(LoginButton()->interactable);
  EXPECT_TRUE(driver.Type("Canvas/LoginPanel/Panel/LoginControl/NameInputField", "demo"));
  EXPECT_FALSE(LoginButton()->interactable);
  EXPECT_TRUE(driver.Type("Canvas/LoginPanel/Panel/LoginControl/PassInputField", "x"));
  driver.Step();
  EXPECT_TRUE(LoginButton()->interactable);
  // Emptying one input has to lock the button again, so the check cannot be one that only ever
  // unlocks.
  Input("PassInputField")->SetText("");
  driver.Step();
  EXPECT_FALSE(LoginButton()->interactable);
  // The result of the tap is not looked at. What counts is that no login has reached the server
  // after 0.2 seconds, which leaves a wrongly sent request the time to arrive.
  driver.Tap("Canvas/LoginPanel/Panel/LoginControl/Button");
  RunFor(0.2);
  EXPECT_TRUE(Posts("login.php").empty());
}

TEST_F(WelcomePanelTest, RefusedNamePasswordLoginReopensThePanelWithTheInputsKept) {
  // The refusal answers the first tap and the acceptance the second, which is made without typing
  // anything again.
  server.Script("login.php", {Answer(R"({"rc":0,"msg":"Response.Login.Password"})"), Answer(Accepted(1000, "1000-s", 2, "[]"))});
  Enter();
  driver.Type("Canvas/LoginPanel/Panel/LoginControl/NameInputField", "demo");
  driver.Type("Canvas/LoginPanel/Panel/LoginControl/PassInputField", "secret");
  driver.Step();
  ASSERT_TRUE(driver.Tap("Canvas/LoginPanel/Panel/LoginControl/Button"));
  // Emptied on the device before the request goes out.
  EXPECT_EQ(platform::protected_storage::Read("sessionId"), "");
  // The panel is hidden while the login runs but not destroyed, which is how its inputs can still
  // be there when it comes back.
  EXPECT_EQ(AlphaOf("Canvas/LoginPanel"), 0);

  ASSERT_TRUE(RunUntil([&] { return AlphaOf("Canvas/LoginPanel") == 1; }));
  EXPECT_TRUE(MessagePanel::IsOpen());
  EXPECT_EQ(Input("NameInputField")->GetText(), "demo");
  EXPECT_EQ(Input("PassInputField")->GetText(), "secret");
  const auto first = Posts("login.php").at(0).fields;
  EXPECT_EQ(Field(first, "mode"), "2");
  EXPECT_EQ(Field(first, "name"), "demo");
  EXPECT_EQ(Field(first, "pass"), "secret");

  driver.Tap("Canvas/MessagePanel/Panel/Content/Button");
  // Works only because name and password were kept: with an empty input the button would not take
  // the tap.
  ASSERT_TRUE(driver.Tap("Canvas/LoginPanel/Panel/LoginControl/Button"));
  ASSERT_TRUE(RunUntil([&] { return EulaAcceptancePanel::Instance.Get() != nullptr; }));
  EXPECT_EQ(Config::m_UserId, 1000);
  EXPECT_EQ(platform::protected_storage::Read("sessionId"), "1000-s");
}

TEST_F(WelcomePanelTest, NewAccountAndRecoveryEmptyTheSessionFirst) {
  // The field and its value are what sets one request apart from the other: a new account sends
  // the language, a recovery sends mode 3.
  struct Case {
    const char* button;
    const char* field;
    const char* value;
    bool newUser;
  };
  // The new account carries the language chosen at the start, not the cleared state's.
  for (const Case& c : {Case{"Canvas/LoginPanel/Panel/StartControl/Button", "lang", "5", true},
                        Case{"Canvas/LoginPanel/Panel/RecoveryControl/Button", "mode", "3", false}}) {
    SCOPED_TRACE(c.button);
    Restart();
    Data::m_AutoLogin = false;
    Config::m_SessionId = "9-stored";
    Config::Save();
    platform::device::SetSystemLanguage(SystemLanguage::Portuguese);
    // A refusal keeps the player in the start scene, so the panel comes back and both the request
    // and m_IsNewUser can be examined.
    server.SetJson("login.php", R"({"rc":0,"msg":"Invalid"})");
    const size_t before = Posts("login.php").size();
    Enter();
    ASSERT_TRUE(driver.Tap(c.button));
    EXPECT_EQ(platform::protected_storage::Read("sessionId"), "");
    // Waiting for the panel alone would not do, as it was visible before the tap too; the grown
    // number of logins shows that this request was made.
    ASSERT_TRUE(RunUntil([&] { return Posts("login.php").size() > before && AlphaOf("Canvas/LoginPanel") == 1; }));
    const auto fields = Posts("login.php").back().fields;
    EXPECT_EQ(Field(fields, c.field), c.value);
    EXPECT_FALSE(Field(fields, "sid"));
    // Set for the new account and not for the recovery. It must reflect the button pressed last,
    // since a recovered account already exists on the server.
    EXPECT_EQ(Welcome()->m_IsNewUser, c.newUser);
  }
}

TEST_F(WelcomeTest, ExistingAccountFromThePanelGoesToMainAfterANewDevicesLoginWasRefused) {
  struct Case {
    const char* what;
    std::function<void()> login;
  };
  // Both ways lead to an account that exists already. The device looked new when the scene began,
  // and that first impression must not send the player to the scene for new accounts.
  const std::vector<Case> cases = {
      {"name and password",
       [&] {
         driver.Type("Canvas/LoginPanel/Panel/LoginControl/NameInputField", "demo");
         driver.Type("Canvas/LoginPanel/Panel/LoginControl/PassInputField", "secret");
         driver.Step();
         ASSERT_TRUE(driver.Tap("Canvas/LoginPanel/Panel/LoginControl/Button"));
       }},
      {"recovery", [&] { ASSERT_TRUE(driver.Tap("Canvas/LoginPanel/Panel/RecoveryControl/Button")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    Config::m_UserId = 0;  // a new device, also after the first case stored its account
    Config::m_Eula = "Eula.Date";  // accepted already: the built-in texts have no date of their own
    // The automatic login of the new device takes the refusal, and the login from the panel takes
    // the acceptance.
    server.Script("login.php", {Answer(R"({"rc":0,"msg":"Response.Login.Device"})"), Answer(Accepted(1000, "1000-s", 2, "[]"))});
    Enter();
    ASSERT_TRUE(RunUntil([&] { return AlphaOf("Canvas/LoginButton") == 1; }));
    ASSERT_TRUE(driver.Tap("Canvas/MessagePanel/Panel/Content/Button"));
    ASSERT_TRUE(driver.Tap("Canvas/LoginButton"));
    ASSERT_TRUE(LoginPanel::Instance);
    c.login();
    // Either scene ends the wait, so a wrong turn fails at the line below and not by running out
    // of time.
    ASSERT_TRUE(RunUntil([&] { return InScene("Main") || InScene("Craftsmen"); }));
    EXPECT_TRUE(InScene("Main"));
  }
}

// ---- download failures and the download question ----

TEST_F(WelcomeTest, FailedTransferIsRetriedAfterGrowingPausesThenThePlayerIsAsked) {
  // Listed with a proper size and digest but not served, so each fetch fails until the file is
  // added further down.
  const std::vector<sandbox::AssetFile> missing = {{"missing", assets_[0].bytes}};
  server.SetJson("login.php", Accepted(1001, "1001-s", 2, AssetList(missing)));
  Enter();
  // A counted GET with the download flag cleared means that the failure has been handled, which is
  // when the first pause starts.
  ASSERT_TRUE(RunUntil([&] { return Gets() == 1 && !Welcome()->m_IsDownloading; }));
  const double firstFailure = platform::clock::Time();
  ASSERT_TRUE(RunUntil([&] { return Gets() == 2; }));
  EXPECT_NEAR(platform::clock::Time() - firstFailure, 1.0, 1e-6);
  // The later pauses are longer, so the waits for the fourth attempt and for the question get a
  // limit of 7.
  ASSERT_TRUE(RunUntil([&] { return Gets() == 3; }));
  ASSERT_TRUE(RunUntil([&] { return Gets() == 4; }, 7));
  ASSERT_TRUE(RunUntil([] { return MessagePanel::IsOpen(); }, 7));
  // No attempt may leave a file behind, or the next start could take it for the finished bundle.
  EXPECT_FALSE(platform::files::Exists("/missing.asset"));
  RunFor(10);
  EXPECT_EQ(Gets(), 4u);  // nothing more until the player answers

  // The file appears before the player answers, so the fifth GET is the one that succeeds and the
  // start carries on from there.
  server.ServeFile(std::string(sandbox::kAssetPath) + "missing", missing[0].bytes);
  ASSERT_TRUE(driver.Tap("Canvas/MessagePanel/Panel/Content/Button"));
  ASSERT_TRUE(RunUntil([&] { return EulaAcceptancePanel::Instance.Get() != nullptr; }));
  EXPECT_EQ(Gets(), 5u);
  EXPECT_EQ(test_support::ReadWholeFile(dataDir.Path() / "missing.asset"), missing[0].bytes);
}

TEST_F(WelcomeTest, AServerThatStopsDuringTheFirstDownloadKeepsTheAccountForTheNextStart) {
  // Every attempt at the one listed file breaks off, as when the server goes away.
  const std::vector<sandbox::AssetFile> cut = {{"cut", assets_[0].bytes}};
  // Sends only the first 100 bytes of the file and then breaks off, every time it is asked for.
  server.SetAnswer(std::string(sandbox::kAssetPath) + "cut", Answer(assets_[0].bytes).CutAfter(100));
  server.Script("login.php", {Answer(Accepted(1001, "1001-first", 2, AssetList(cut))),
                              Answer(Accepted(1001, "1001-second", 2, AssetList(cut))),
                              Answer(Accepted(1001, "1001-third", 2, AssetList(cut)))});
  Enter();
  // At this point the login has succeeded and the first download has failed. Restarting here shows
  // that the account is stored before the downloads and does not wait for them.
  ASSERT_TRUE(RunUntil([&] { return Gets() == 1 && !Welcome()->m_IsDownloading; }));

  // The next start logs in to the account just made, not to yet another new one.
  Restart();
  Enter();
  ASSERT_TRUE(RunUntil([&] { return Gets() == 2 && !Welcome()->m_IsDownloading; }));
  auto logins = Posts("login.php");
  ASSERT_EQ(logins.size(), 2u);
  EXPECT_EQ(Field(logins[1].fields, "uid"), "1001");
  EXPECT_EQ(Field(logins[1].fields, "sid"), "1001-first");
  // The 100 bytes that did arrive must not have been stored as the bundle.
  EXPECT_FALSE(platform::files::Exists("/cut.asset"));

  // An existing player's new session is kept the same way.
  Restart();
  Enter();
  ASSERT_TRUE(RunUntil([&] { return Posts("login.php").size() == 3; }));
  logins = Posts("login.php");
  EXPECT_EQ(Field(logins[2].fields, "uid"), "1001");
  // The third login presents the session of the second answer, although that start never finished
  // its download either. Had it been saved only at the end, 1001-first would be sent here and the
  // server could refuse it.
  EXPECT_EQ(Field(logins[2].fields, "sid"), "1001-second");
}

TEST_F(WelcomeTest, AReadOnlyDataFolderIsReportedOnceAndTheLoginButtonTriesAgain) {
  server.SetJson("login.php", Accepted(1001, "1001-s", 2, AssetList({assets_[0]})));
  // Held in an optional so that the folder can be made writable again in the middle of the test,
  // and in any case when the test ends.
  std::optional<test_support::ReadOnlyDir> readOnly(dataDir.Path());
  // Permissions do not hold back every user, the superuser for one; the folder would then take the
  // file and the test would have nothing to show.
  if (!readOnly->Holds()) GTEST_SKIP() << "this machine cannot make a folder read-only";
  Enter();
  ASSERT_TRUE(RunUntil([] { return MessagePanel::IsOpen(); }));
  EXPECT_EQ(driver.TextOf("Canvas/MessagePanel/Panel/Content/Text"),
            "The game data cannot be stored on this device. Please free some storage space and try again.");
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "WelcomeController: " + assets_[0].name + " cannot be stored"));
  RunFor(10);
  // Unlike a failed transfer, a failed write gets no retries after a pause: fetching the same
  // bytes again would not make the folder take them.
  EXPECT_EQ(Gets(), 1u) << "a folder that takes no file is not fetched for again";
  EXPECT_EQ(AlphaOf("Canvas/LoginButton"), 1);
  EXPECT_EQ(AlphaOf("Canvas/Loading"), 0);
  // The account is not lost with the folder either.
  EXPECT_EQ(platform::protected_storage::Read("userId"), "1001");

  // Space is made before the message is closed, so the login from the button meets a folder that
  // accepts the file. That makes the second GET the last one.
  readOnly.reset();
  ASSERT_TRUE(driver.Tap("Canvas/MessagePanel/Panel/Content/Button"));
  ASSERT_TRUE(driver.Tap("Canvas/LoginButton"));
  ASSERT_TRUE(RunUntil([&] { return EulaAcceptancePanel::Instance.Get() != nullptr; }));
  EXPECT_EQ(Gets(), 2u);
  EXPECT_EQ(test_support::ReadWholeFile(dataDir.Path() / (assets_[0].name + ".asset")), assets_[0].bytes);
}

TEST_F(WelcomeTest, ADamagedDownloadIsFetchedAgainAndOnlyTheListedBytesAreStored) {
  // assets_[0] is the bundle stored as base.asset. The old copy differs from the listed one, so it
  // has to be fetched, and it shows whether a bad download overwrites what is there.
  test_support::WriteWholeFile(dataDir.Path() / "base.asset", "old copy");
  std::string damaged = assets_[0].bytes;
  // Changes four bits of one byte in the middle and leaves the length alone, so only the digest
  // can reveal the damage.
  damaged[damaged.size() / 2] ^= 0x55;
  server.ServeFile(std::string(sandbox::kAssetPath) + assets_[0].name, damaged);
  server.SetJson("login.php", Accepted(1001, "1001-s", 2, AssetList({assets_[0]})));
  Enter();
  ASSERT_TRUE(RunUntil([&] { return Gets() == 1 && !Welcome()->m_IsDownloading; }));
  // The old copy stays until verified bytes are there to replace it.
  EXPECT_EQ(test_support::ReadWholeFile(dataDir.Path() / "base.asset"), "old copy");
  // Exchanged during the pause before the retry, so the second download gets the right bytes. It
  // differs from the damaged one, so the rule for bytes that came twice does not apply and no
  // warning is due.
  server.ServeFile(std::string(sandbox::kAssetPath) + assets_[0].name, assets_[0].bytes);
  ASSERT_TRUE(RunUntil([&] { return EulaAcceptancePanel::Instance.Get() != nullptr; }));
  EXPECT_EQ(Gets(), 2u);
  EXPECT_EQ(test_support::ReadWholeFile(dataDir.Path() / "base.asset"), assets_[0].bytes);
  EXPECT_EQ(log.Count(platform::LogLevel::Warning), 0u);
}

// The server lists a digest (or a size) its file no longer has: the start does not ask the
// player again and again, it takes the bytes that came twice and goes on to the game.
TEST_F(WelcomeTest, AStaleListTakesTheSameBytesOnTheSecondDownloadAndTheStartGoesOn) {
  struct Case {
    const char* what;
    sandbox::AssetFile listed;
  };
  const std::string& bytes = assets_[1].bytes;
  // The list is built from bytes the server does not have: longer ones give another digest and
  // size, halved ones a size that is too small. The server goes on sending the real file in both
  // cases.
  const Case cases[] = {
      {"another digest", {assets_[1].name, bytes + "as the file was"}},
      {"a smaller size", {assets_[1].name, bytes.substr(0, bytes.size() / 2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both files are removed, so both have to be fetched in each case and the counts stay the
    // same.
    for (const auto& name : {assets_[0].name, c.listed.name}) std::filesystem::remove(dataDir.Path() / (name + ".asset"));
    server.SetJson("login.php", Accepted(1001, "1001-s", 2, AssetList({assets_[0], c.listed})));
    const size_t before = Gets();
    log.Clear();
    Enter();
    ASSERT_TRUE(RunUntil([&] { return EulaAcceptancePanel::Instance.Get() != nullptr; }, 20));
    EXPECT_FALSE(MessagePanel::IsOpen()) << "the player is not asked";
    // One fetch for the correctly listed file and two for the other: the first is turned down, and
    // the second is accepted because it brought the same bytes.
    EXPECT_EQ(Gets() - before, 3u);
    EXPECT_EQ(test_support::ReadWholeFile(dataDir.Path() / (c.listed.name + ".asset")), bytes);
    // Accepting bytes against the list is worth one warning, which names the file.
    EXPECT_EQ(log.Count(platform::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "ServerAsset.SaveLocal: " + c.listed.name + ": the same bytes"));
    Restart();
  }
}

// A listed file on a slow line takes longer than a page may: the time of its listed size is
// allowed for, so the download is not given up and fetched again for ever.
TEST_F(WelcomeTest, ASlowDownloadGetsTheTimeOfItsListedSize) {
  const std::vector<sandbox::AssetFile> slow = {{"slow", std::string(400, 's')}};
  // Sent 8 bytes at a time with 10 ms between the pieces: 400 / 8 = 50 pieces, about 0.5 s in all.
  server.ServeFile(std::string(sandbox::kAssetPath) + "slow", slow[0].bytes, 8, std::chrono::milliseconds(10));
  const platform::HttpSettings previous = platform::http::Settings();
  platform::HttpSettings quick = previous;
  // The fixed part alone would end the transfer at 0.2 s. With 400 / 200 = 2 s for the listed size
  // the limit becomes 2.2 s, which the 0.5 s of the drip stay well below.
  quick.deadlineSeconds = 0.2;  // the drip takes 0.5 s
  quick.deadlineBytesPerSecond = 200;  // 400 bytes: 2 s more
  platform::http::SetSettings(quick);
  server.SetJson("login.php", Accepted(1001, "1001-s", 2, AssetList(slow)));
  Enter();
  const bool done = RunUntil([&] { return Gets() >= 1 && !Welcome()->m_IsDownloading; });
  // The settings are shared by all requests, so they are put back before the result is asserted; a
  // failure would otherwise leave the short limits to later tests.
  platform::http::SetSettings(previous);
  ASSERT_TRUE(done);
  EXPECT_EQ(Gets(), 1u);
  EXPECT_EQ(test_support::ReadWholeFile(dataDir.Path() / "slow.asset"), slow[0].bytes);
}

TEST_F(WelcomeTest, MobileDataAsksFirstWithTheSizeInWholeMiB) {
  // Set before the scene starts, because the kind of network decides whether the player is asked
  // at all.
  platform::device::SetNetworkReachability(Reachability::MobileData);
  // 1.5 MiB listed: the question names 1.0, the fraction dropped.
  std::string list = AssetList({assets_[0]});
  const std::string size = std::to_string(assets_[0].bytes.size());
  // Only the listed size is changed; the file served stays as small as it was. The question must
  // therefore take its figure from the list, before anything has been fetched.
  list.replace(list.find(size), size.size(), "1572864");
  server.SetJson("login.php", Accepted(1001, "1001-s", 2, list));
  Enter();
  ASSERT_TRUE(RunUntil([] { return LoadingAssetsPanel::Instance.Get() != nullptr; }));
  EXPECT_EQ(driver.TextOf("Canvas/LoadingAssetsPanel/Panel/Content/Text"),
            "<b>Varnhold</b> requires additional data. 1.0 MB will be downloaded as soon as <b>Continue</b> is pressed.");
  RunFor(1);
  // A second passes without a GET, so the question really holds the download back.
  EXPECT_EQ(Gets(), 0u);
  ASSERT_TRUE(driver.Tap("Canvas/LoadingAssetsPanel/Panel/Content/Button"));
  ASSERT_TRUE(RunUntil([&] { return EulaAcceptancePanel::Instance.Get() != nullptr; }));
  EXPECT_EQ(Gets(), 1u);
  EXPECT_FALSE(LoadingAssetsPanel::Instance);
}

TEST_F(WelcomeTest, LocalNetworkAsksNothing) {
  server.SetJson("login.php", Accepted(1001, "1001-s", 2));
  Enter();
  // Ends with whichever comes first, the question or a fetch, and the line below tells them apart.
  ASSERT_TRUE(RunUntil([&] { return LoadingAssetsPanel::Instance || Gets() > 0; }));
  EXPECT_FALSE(LoadingAssetsPanel::Instance);
}

// ---- terms of use ----

TEST_F(WelcomeTest, RefusingTheTermsKeepsThePlayerInTheStartScene) {
  server.SetJson("login.php", Accepted(1001, "1001-s", 2));
  Enter();
  ASSERT_TRUE(RunUntil([&] { return EulaAcceptancePanel::Instance.Get() != nullptr; }));
  EXPECT_EQ(driver.TextOf("Canvas/EulaAcceptancePanel/Panel/Button2"), "Disagree");
  EXPECT_TRUE(driver.Tap("Canvas/EulaAcceptancePanel/Panel/Button2"));
  // Leaves the scene time to move on by mistake. The terms have to stay open under the message, so
  // that the player can still agree.
  RunFor(1);
  EXPECT_TRUE(MessagePanel::IsOpen());
  EXPECT_TRUE(EulaAcceptancePanel::Instance);
  EXPECT_TRUE(InScene("Welcome"));
  // The date of the accepted terms keeps its initial value, so the next start will ask again.
  EXPECT_EQ(Config::m_Eula, "00.00.0000");
}

TEST_F(WelcomeTest, TermsTextReplacesEveryButtonAndDatePlaceholder) {
  // {Button} appears twice to show that each occurrence is replaced and not just the first. {0} is
  // no placeholder of this text and has to come through unchanged.
  Language::Add("Eula.Text", "{Button} on {Date}; again {Button}, {0} stays");
  Language::Add("Eula.ButtonAgree", "Yes");
  Language::Add("Eula.Date", "02.02.2026");
  EXPECT_EQ(EulaTermsText(), "Yes on 02.02.2026; again Yes, {0} stays");

  EulaPanel* first = EulaPanel::Show();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(driver.TextOf("Canvas/EulaPanel/Panel/TextControl/Scroll View/Viewport/Content/Text"),
            "Yes on 02.02.2026; again Yes, {0} stays");
  // Opening it again replaces it.
  EulaPanel* second = EulaPanel::Show();
  // Lets the replaced panel disappear before the panels are counted. The first pointer is only
  // compared after this and must not be followed.
  driver.Step();
  EXPECT_NE(first, second);
  EXPECT_EQ(EulaPanel::Instance.Get(), second);
  EXPECT_EQ(platform::FindObjectsOfType<EulaPanel>().size(), 1u);
}

// ---- against the faulty sandbox ----

#ifdef VARNHOLD_SANDBOX_SERVER
constexpr const char* kSandboxServer = VARNHOLD_SANDBOX_SERVER;
#else
constexpr const char* kSandboxServer = "";
#endif

using sandbox::faults::FaultOf;
using sandbox::faults::Kind;

// A rate of faults so low that a seed is found whose request 0 passes, whose request 1 loses
// its answer after the page has run (cut or empty: the server renewed the session), and whose
// next 300 requests pass.
constexpr double kRarely = 0.005;
// Tries seeds from 1 upwards, so the same one is found on each run and a failure can be repeated.
// It accepts a seed when request 0 passes, request 1 is cut or empty and requests 2 to 299 pass. A
// higher rate would make such a long clean stretch rare and the search slow, since the loop ends
// only with a match.
uint64_t SeedLosingTheSecondAnswer() {
  for (uint64_t seed = 1;; ++seed) {
    const sandbox::faults::Plan plan{seed, kRarely};
    const Kind second = FaultOf(plan, 1, false);
    if (FaultOf(plan, 0, false) != Kind::None || (second != Kind::CutShort && second != Kind::Empty)) continue;
    bool rest = true;
    for (uint64_t i = 2; i < 300 && rest; ++i) rest = FaultOf(plan, i, false) == Kind::None;
    if (rest) return seed;
  }
}

// Runs the start scene against a separate server process that keeps accounts and sessions, so a
// lost answer has its real effect there: the session is renewed although the client never hears of
// it.
class WelcomeSandboxTest : public WelcomeTest {
 protected:
  // Seed and rate are handed over as text, for instance "17:0.005000". to_string writes six
  // decimals, which is enough for this rate; a finer one would be rounded, and the process would
  // follow another plan than the one the seed was chosen for.
  WelcomeSandboxTest()
      : sandbox_(kSandboxServer, {"--faults", std::to_string(SeedLosingTheSecondAnswer()) + ":" + std::to_string(kRarely)}) {}
  // A skip here keeps the test body from running. Otherwise the client is sent to the sandbox, and
  // the scripted server of the fixture is left out of these logins.
  void SetUp() override {
    if (sandbox_.BaseUrl().empty()) GTEST_SKIP() << sandbox_.Reason();
    Server::SetHost(sandbox_.BaseUrl());
  }
  test_support::SandboxProcess sandbox_;
};

TEST_F(WelcomeSandboxTest, ALostLoginAnswerLeavesTheNextStartOnTheSameAccountWithoutAPerson) {
  // The device's account, made as its first start would (request 0).
  platform::HttpForm form;
  // Sent directly and not through the start scene, so that exactly one request comes before the
  // login whose answer is to be lost. The device id has to be the one the client uses, or the
  // later recovery would not find this account.
  form.Add("init", "1");
  form.Add("lang", "2");
  form.Add("did", platform::device::DeviceId());
  auto made = platform::http::Post(sandbox_.BaseUrl() + "login.php", form);
  ASSERT_TRUE(driver.WaitFor([&] { return made->IsDone(); }));
  platform::JsonDocument answer;
  ASSERT_TRUE(answer.Parse(made->Body())) << made->Body();
  // A missing or malformed id becomes 0 and is caught by the next check, before it could be stored
  // as an account.
  const int32_t id = static_cast<int32_t>(answer.Root()["User"]["id"].GetInt64().value_or(0));
  ASSERT_GT(id, 0) << made->Body();
  // With the terms accepted beforehand, a successful start goes on to the main scene without
  // stopping for them.
  Config::m_Eula = sandbox::kEulaDate;
  StoreAccount(id, std::string(answer.Root()["User"]["sid"].GetString().value_or("")));

  // The next login's answer is lost after the server renewed the session.
  Enter();
  ASSERT_TRUE(RunUntil([&] { return AlphaOf("Canvas/LoginButton") == 1; }, 30)) << sandbox_.Output();
  // The server's own output has to show both the login and the fault. Without the first, the
  // session would not have been renewed, and the test would pass without having met the case it is
  // about.
  ASSERT_NE(sandbox_.Output().find("sandbox: login mode 1: known account " + std::to_string(id)), std::string::npos);
  ASSERT_NE(sandbox_.Output().find("sandbox: fault 1: "), std::string::npos) << sandbox_.Output();
  EXPECT_EQ(Config::m_UserId, id);

  // The next start: refused as stale, then the device's recovery, and on to the main scene.
  Restart();
  Enter();
  // Remembers whether the login panel was seen at any poll, since the player must not be asked to
  // sign in along the way.
  bool panel = false;
  ASSERT_TRUE(RunUntil([&] { return panel |= static_cast<bool>(LoginPanel::Instance), InScene("Main"); }, 60))
      << sandbox_.Output();
  EXPECT_FALSE(panel);
  // The account loaded, the one in Config and the stored one all have to be the one made at the
  // beginning; a newly created account would show here as another id.
  EXPECT_EQ(Data::m_Id, id);
  EXPECT_EQ(Config::m_UserId, id);
  EXPECT_EQ(platform::protected_storage::Read("userId"), std::to_string(id));
  EXPECT_NE(sandbox_.Output().find("sandbox: login mode 3: known account " + std::to_string(id)), std::string::npos)
      << sandbox_.Output();

  // And the one after that goes in with the session the recovery gave.
  Restart();
  Enter();
  // This start succeeds only if the session from the recovery was stored, which closes the circle:
  // one lost answer costs one recovery and nothing later.
  ASSERT_TRUE(RunUntil([&] { return InScene("Main"); }, 60)) << sandbox_.Output();
  EXPECT_EQ(Data::m_Id, id);
}

}  // namespace
