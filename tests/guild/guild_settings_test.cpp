/*
 * Checks three guild panels against a scripted server: the settings, the emblem editor opened from
 * them, and the bank. The tests enter the guild scene first, open a panel with a prepared answer,
 * then step or tap its controls and compare the shown text, the enabled buttons and the exact
 * fields sent. Data::m_Guild and the tables in Base are shared by the tests and the panels, so
 * values are often planted there directly. An answer with rc 0 is a refusal, and several tests
 * follow one with an accepted answer to show what the panel keeps and what it redraws.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "guild/guild_bank_panel.h"
#include "guild/guild_icon.h"
#include "guild/guild_icon_panel.h"
#include "guild/guild_settings_panel.h"
#include "platform/engine/random.h"
#include "shell/approval_panel.h"
#include "shell/message_panel.h"
#include "shell/yes_no_panel.h"
#include "state/base.h"
#include "state/my_scene_manager.h"
#include "tests/guild/guild_fixture.h"

namespace {

using ::testing::ElementsAre;
using test_support::Fields;

constexpr const char* kSettings = "Canvas/GuildSettingsPanel/Panel";
constexpr const char* kEditor = "Canvas/GuildIconPanel/Panel";
constexpr const char* kBank = "Canvas/GuildBankPanel/Panel";

// Base of all the fixtures here: enters the scene, opens the settings and finds controls below a
// panel's root path.
class GuildSettingsTest : public GuildTest {
 protected:
  // The answer carries no guild record, so loading the scene brings in no values beyond those a
  // test plants or sends later.
  void EnterGuild(int32_t rank) {
    Data::m_GuildId = 4;
    Data::m_GuildRank = rank;
    server.SetJson("guild.php", R"({"rc":1})");
    MySceneManager::LoadScene(MySceneManager::SCENE_GUILD);
    Settle();
  }
  // Replaces the guild.php answer left by EnterGuild, so it has to run after it and before the tap
  // that sends the request. A failed ASSERT leaves only this helper, not the calling test.
  void OpenSettings(const std::string& guild) {
    server.SetJson("guild.php", R"({"rc":1,"Guild":)" + guild + "}");
    ASSERT_TRUE(driver.Tap("Canvas/MenuSettings"));
    Settle();
    ASSERT_TRUE(GuildSettingsPanel::Instance);
  }
  static platform::Button* Button(const char* root, const std::string& path) { return ButtonAt(platform::FindObject(root), path); }
  // Each section has its own CanvasGroup, which blocks or frees all the controls inside it at
  // once.
  static bool Editable(const char* section) {
    return platform::FindObject(std::string(kSettings) + "/" + section)->GetComponent<platform::CanvasGroup>()->interactable;
  }
};

constexpr const char* kGuild = R"({"level":2,"exp":1500,"tax":5,"mode":1,"icon":"b2d3g1c1h20000","info":"We <b>trade</b>"})";

// Rank 8 is the lowest that may edit, so 9 and 8 find the three sections open and 5 finds them
// locked, although all of them see the same values.
TEST_F(GuildSettingsTest, TheSettingsShowTheGuildAndOnlyRanksAboveSevenMayEditThem) {
  // Progress is experience over this table value: 1500 / 4000 = 0.375. The bar is filled by
  // exactly that, while the text drops the fraction and reads 37%.
  Base::m_Level.GetOrAdd(2)->m_ExpGuild = 4000;
  for (const int32_t rank : {9, 8, 5}) {
    SCOPED_TRACE(rank);
    EnterGuild(rank);
    // The level figures come from these fields and not from the answer: the next test sends the
    // same kGuild with other values planted here and gets other percentages.
    Data::m_Guild->m_Level = 2;
    Data::m_Guild->m_Exp = 1500;
    OpenSettings(kGuild);
    EXPECT_EQ(Own(Sent("guild.php").back()), (Fields{{"data", "1"}, {"news", "0"}, {"logs", "0"}}));
    EXPECT_EQ(platform::FindObject("Canvas/GuildSettingsPanel")->GetComponent<platform::CanvasGroup>()->alpha, 1.0f);
    EXPECT_EQ(driver.TextOf(std::string(kSettings) + "/TaxControl/Tax"), "5%");
    EXPECT_EQ(driver.TextOf(std::string(kSettings) + "/IconControl/Level"), "Level 2");
    EXPECT_EQ(driver.TextOf(std::string(kSettings) + "/IconControl/ProgressBar/Value"), "37%");
    EXPECT_FLOAT_EQ(platform::FindObject(std::string(kSettings) + "/IconControl/ProgressBar/Progress")
                        ->GetComponent<platform::Image>()->FillAmount(), 0.375f);
    EXPECT_EQ(platform::FindObject(std::string(kSettings) + "/InfoControl/InputField")->GetComponent<platform::InputField>()->GetText(),
              "We <b>trade</b>");
    for (int mode = 0; mode < 3; ++mode)
      EXPECT_EQ(platform::FindObject(std::string(kSettings) + "/AccessControl/Mode" + std::to_string(mode))
                    ->GetComponent<platform::Toggle>()->IsOn(), mode == 1);
    // The border colour is the second pair of the emblem code, here d3, which is drawn as 255, 63,
    // 63.
    EXPECT_EQ(platform::FindObject(std::string(kSettings) + "/IconControl/GuildIcon/Border")->GetComponent<platform::Image>()->color,
              (platform::Color{1, 63 / 255.0f, 63 / 255.0f, 1}));
    for (const char* section : {"InfoControl", "TaxControl", "AccessControl"}) EXPECT_EQ(Editable(section), rank > 7) << section;
    // The emblem button opens the editor for every rank.
    server.SetJson("guild_icon.php", R"({"rc":1,"aGuildIcon":[]})");
    ASSERT_TRUE(driver.Tap(std::string(kSettings) + "/IconControl/Button"));
    EXPECT_TRUE(GuildIconPanel::Instance);
    Settle();
  }
}

TEST_F(GuildSettingsTest, AGuildLevelMissingFromTheTableShowsItsProgressAgainstAThousandAndOneOfNoExperienceNone) {
  Base::m_Level.GetOrAdd(3)->m_ExpGuild = 0;
  // Level 77 has no table entry, so 1000 stands in and 250 / 1000 gives 25%. Level 3 exists with a
  // need of 0, which must show 0% instead of dividing by it.
  for (const auto& [level, shown] : {std::pair{77, "25%"}, std::pair{3, "0%"}}) {
    SCOPED_TRACE(level);
    EnterGuild(9);
    Data::m_Guild->m_Level = level;
    Data::m_Guild->m_Exp = 250;
    OpenSettings(kGuild);
    EXPECT_EQ(driver.TextOf(std::string(kSettings) + "/IconControl/ProgressBar/Value"), shown);
  }
}

TEST_F(GuildSettingsTest, TheTaxStepsStayWithinZeroAndThirtyAndOnlyTheTaxIsSaved) {
  EnterGuild(9);
  OpenSettings(kGuild);
  GuildSettingsPanel* panel = GuildSettingsPanel::Instance.Get();
  // A step that goes too far is cut to the nearest limit: 10 + 50 ends at 30, 10 - 100 at 0. Minus
  // is disabled at 0 and plus at 30, and a step at a limit leaves the tax where it is. The last
  // row must end at 0, because the tap after the loop counts on going from 0 to 1.
  const struct {
    int32_t from, step, to;
    bool minus, plus;
  } cases[] = {{5, -5, 0, false, true}, {0, -1, 0, false, true},   {0, 1, 1, true, true},
               {29, 1, 30, true, false}, {30, 1, 30, true, false}, {10, 50, 30, true, false},
               {10, -100, 0, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " + " << c.step);
    // Writing the field redraws nothing; it is ClickChangeTax that brings the text and both
    // buttons up to date.
    panel->m_Tax = c.from;
    panel->ClickChangeTax(c.step);
    EXPECT_EQ(panel->m_Tax, c.to);
    EXPECT_EQ(driver.TextOf(std::string(kSettings) + "/TaxControl/Tax"), std::to_string(c.to) + "%");
    EXPECT_EQ(Button(kSettings, "TaxControl/TaxMinus")->interactable, c.minus);
    EXPECT_EQ(Button(kSettings, "TaxControl/TaxPlus")->interactable, c.plus);
  }
  EXPECT_TRUE(Sent("guild_settings.php").empty());  // stepping sends nothing

  // An unsaved description is replaced by the guild's when the panel is drawn again.
  platform::FindObject(std::string(kSettings) + "/InfoControl/InputField")->GetComponent<platform::InputField>()->SetText("draft");
  ASSERT_TRUE(driver.Tap(std::string(kSettings) + "/TaxControl/TaxPlus"));  // from 0 to 1
  // The two answers are used up in order: the first save is refused, the second accepted.
  server.Script("guild_settings.php", {test_support::Answer(R"({"rc":0,"msg":"Response.Guild.Rank"})"),
                                       test_support::Answer(R"({"rc":1,"Guild":{"tax":1}})")});
  ASSERT_TRUE(driver.Tap(std::string(kSettings) + "/TaxControl/Button"));
  Settle();
  EXPECT_EQ(Own(Sent("guild_settings.php").back()), (Fields{{"tax", "1"}}));
  // Refused: the edited tax and the draft stay.
  EXPECT_EQ(driver.TextOf(std::string(kSettings) + "/TaxControl/Tax"), "1%");
  EXPECT_EQ(platform::FindObject(std::string(kSettings) + "/InfoControl/InputField")->GetComponent<platform::InputField>()->GetText(), "draft");
  // The refusal may have put a message over the panel; it is closed and a frame passes before the
  // button is tapped again.
  if (MessagePanel::Instance) MessagePanel::Instance->ClosePanel();
  driver.Step();
  ASSERT_TRUE(driver.Tap(std::string(kSettings) + "/TaxControl/Button"));
  Settle();
  // No translation was added for this text, so the message shows its key.
  EXPECT_EQ(driver.TextOf("Canvas/MessagePanel/Panel/Content/Text"), "GuildSettingsPanel.Message.Tax");
  // The accepted save redraws the whole panel from the guild record. The answer held only the tax,
  // so the description is still the one from kGuild and the draft is lost.
  EXPECT_EQ(platform::FindObject(std::string(kSettings) + "/InfoControl/InputField")->GetComponent<platform::InputField>()->GetText(),
            "We <b>trade</b>");
}

// Each section saves alone: the request holds the mode or the text but never the other settings,
// so an unsaved edit elsewhere is not sent along.
TEST_F(GuildSettingsTest, TheModeSendsOnlyTheModeAndTheDescriptionItsText) {
  EnterGuild(8);
  OpenSettings(kGuild);
  platform::FindObject(std::string(kSettings) + "/AccessControl/Mode2")->GetComponent<platform::Toggle>()->SetIsOn(true);
  server.SetJson("guild_settings.php", R"({"rc":1,"Guild":{"mode":2}})");
  ASSERT_TRUE(driver.Tap(std::string(kSettings) + "/AccessControl/Button"));
  Settle();
  EXPECT_EQ(Own(Sent("guild_settings.php").back()), (Fields{{"mode", "2"}}));
  EXPECT_EQ(driver.TextOf("Canvas/MessagePanel/Panel/Content/Text"), "GuildSettingsPanel.Message.Mode");
  MessagePanel::Instance->ClosePanel();

  // No toggle on: the mode last saved is sent again.
  platform::FindObject(std::string(kSettings) + "/AccessControl/Mode2")->GetComponent<platform::Toggle>()->SetIsOn(false);
  ASSERT_TRUE(driver.Tap(std::string(kSettings) + "/AccessControl/Button"));
  Settle();
  EXPECT_EQ(Own(Sent("guild_settings.php").back()), (Fields{{"mode", "2"}}));
  MessagePanel::Instance->ClosePanel();

  // Outer spaces and markup must reach the server untouched. This request also names its action in
  // "do", which the tax and mode requests do not, and its success opens no message.
  platform::FindObject(std::string(kSettings) + "/InfoControl/InputField")->GetComponent<platform::InputField>()->SetText(" New <i>words</i> ");
  server.SetJson("guild_settings.php", R"({"rc":1,"Guild":{"info":" New <i>words</i> "}})");
  ASSERT_TRUE(driver.Tap(std::string(kSettings) + "/InfoControl/Button"));
  Settle();
  EXPECT_EQ(Own(Sent("guild_settings.php").back()), (Fields{{"do", "info"}, {"info", " New <i>words</i> "}}));
  EXPECT_FALSE(MessagePanel::Instance);
}

// Without a guild record there is nothing to edit, so the panel closes itself; the bank, by
// contrast, stays open but transparent after a refusal.
TEST_F(GuildSettingsTest, ARefusedGuildRecordClosesTheSettings) {
  EnterGuild(9);
  server.SetJson("guild.php", R"({"rc":0,"msg":"Response.Invalid"})");
  ASSERT_TRUE(driver.Tap("Canvas/MenuSettings"));
  Settle();
  EXPECT_FALSE(GuildSettingsPanel::Instance);
}

// ---- the emblem editor ----

class GuildIconEditorTest : public GuildSettingsTest {
 protected:
  // Shields a1 (free) and b2 (1.000 gold), symbols a1 (free) and c1 (600 gold).
  static void Parts() {
    // The last two characters of the id become the name, and that pair is what the emblem code
    // holds: guild_border_b2 gives b2. Type 1 is the border, 2 the inside and 3 the symbol; the
    // price of a shield sits on its border entry.
    const auto add = [](const std::string& id, int32_t type, int32_t price) {
      auto icon = std::make_shared<BaseIcon>();
      icon->m_Id = id;
      icon->m_Name = id.substr(id.size() - 2);
      icon->m_Type = type;
      icon->m_Price = price;
      Base::m_Icon.Set(id, icon);
    };
    add("guild_border_a1", 1, 0);
    add("guild_inside_a1", 2, 0);
    add("guild_symbol_a1", 3, 0);
    add("guild_border_b2", 1, 1000);
    add("guild_inside_b2", 2, 0);
    add("guild_symbol_c1", 3, 600);
  }
  // The emblem and gold are planted before Show because the editor starts from them. The owned
  // argument is the text of a JSON array of part ids, pasted into the answer as it is; the default
  // means that nothing has been bought.
  GuildIconPanel* OpenEditor(const std::string& code, int32_t gold, const char* owned = "[]") {
    Data::m_Guild->m_Icon = code;
    Data::m_Guild->m_Gold = gold;
    server.SetJson("guild_icon.php", std::string(R"({"rc":1,"aGuildIcon":)") + owned + "}");
    GuildIconPanel* editor = GuildIconPanel::Show();
    driver.Step();
    // The editor stays transparent until its answer has arrived, so this must be read after one
    // frame and before Settle. EXPECT is used because ASSERT cannot stand in a function that
    // returns a value.
    EXPECT_EQ(platform::FindObject("Canvas/GuildIconPanel")->GetComponent<platform::CanvasGroup>()->alpha, 0.0f);
    Settle();
    return editor;
  }
  // The purchase section is hidden by its alpha and stays in the scene, so looking for the object
  // alone would prove nothing.
  static bool CosmeticShown() {
    return platform::FindObject(std::string(kEditor) + "/CosmeticControl")->GetComponent<platform::CanvasGroup>()->alpha == 1.0f;
  }
};

TEST_F(GuildIconEditorTest, TheEditorStartsOnTheGuildsEmblemAndItsColoursStepAndWrap) {
  Parts();
  EnterGuild(9);
  // The code is made of pairs: shield b2, border colour d3, inside colour g1, symbol c1, symbol
  // colour h2, then four zeros. Both priced parts are in the owned list, so the editor offers no
  // purchase and allows saving.
  GuildIconPanel* editor = OpenEditor("b2d3g1c1h20000", 5000, R"(["guild_border_b2","guild_symbol_c1"])");
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(Own(Sent("guild_icon.php")[0]), (Fields{{"do", "data"}}));
  EXPECT_EQ(editor->m_Icon, "b2d3g1c1h20000");
  EXPECT_EQ(driver.TextOf(std::string(kEditor) + "/GoldControl/Gold"), "5.000");
  EXPECT_FALSE(CosmeticShown());
  EXPECT_TRUE(Button(kEditor, "ConfigControl/Button")->interactable);

  // Each step starts from the code the one before it left, so the order of the rows matters. No
  // rivets are defined in Parts, so the last step leaves the code unchanged.
  const struct {
    void (GuildIconPanel::*step)(int32_t);
    int32_t by;
    const char* code;
  } steps[] = {{&GuildIconPanel::ClickColorSymbol, 1, "b2d3g1c1a10000"},   // h2 -> a1
               {&GuildIconPanel::ClickColorSymbol, -1, "b2d3g1c1h20000"},  // a1 -> h2
               {&GuildIconPanel::ClickColorInside, 1, "b2d3g2c1h20000"},
               {&GuildIconPanel::ClickShield, 1, "a1d3g2c1h20000"},        // the last shield wraps to the first
               {&GuildIconPanel::ClickSymbol, -1, "a1d3g2a1h20000"},
               {&GuildIconPanel::ClickRivet, 1, "a1d3g2a1h20000"}};
  for (const auto& s : steps) {
    (editor->*s.step)(s.by);
    EXPECT_EQ(editor->m_Icon, s.code);
  }
  // Index 0 is a1, the first border colour, so one step back has to wrap to the last, g3, and one
  // step forward returns to a1.
  editor->m_SelectColorBorder = 0;
  editor->ClickColorBorder(-1);
  EXPECT_EQ(editor->m_Icon.substr(2, 2), "g3");
  editor->ClickColorBorder(1);
  EXPECT_EQ(editor->m_Icon.substr(2, 2), "a1");
  // The preview draws the code under construction.
  EXPECT_EQ(platform::FindObject(std::string(kEditor) + "/IconControl/GuildIcon/Inside")->GetComponent<platform::Image>()->color,
            (platform::Color{127 / 255.0f, 1, 1, 1}));
}

TEST_F(GuildIconEditorTest, AStoredEmblemOfTheWrongLengthOpensOnTheDefaultParts) {
  Parts();
  EnterGuild(9);
  // This code has 12 characters where 14 are needed. None of it is used, not even the pairs that
  // would be valid: every part starts at a1.
  GuildIconPanel* editor = OpenEditor("b2d3g1c1h200", 0);
  EXPECT_EQ(editor->m_Icon, "a1a1a1a1a10000");
}

TEST_F(GuildIconEditorTest, PartsTheGuildLacksArePricedAndMustBeBoughtBeforeSaving) {
  Parts();
  // The section joins the captions of the missing parts with a comma, so both need real words
  // here.
  Language::Add("GuildIconPanel.Config.Shield", "Shield");
  Language::Add("GuildIconPanel.Config.Symbol", "Symbol");
  // Buying needs a rank above 7 and gold of at least the price; saving needs such a rank and no
  // missing part. With both parts missing the prices add up: 1000 + 600 = 1600. The price turns
  // red when the gold falls short, as 500 does against 1000. In the last row the price is 0, so
  // even 0 gold leaves the buy button enabled, though its section is hidden.
  const struct {
    int32_t rank, gold;
    bool shield, symbol;  // the priced parts selected
    const char* names;
    const char* price;
    bool red, save, buy;
  } cases[] = {{9, 5000, true, false, "Shield", "1.000", false, false, true},
               {9, 500, true, false, "Shield", "1.000", true, false, false},
               {9, 5000, true, true, "Shield, Symbol", "1.600", false, false, true},
               {9, 5000, false, true, "Symbol", "600", false, false, true},
               {5, 5000, true, false, "Shield", "1.000", false, false, false},
               {5, 5000, false, false, nullptr, nullptr, false, false, false},
               {8, 0, false, false, nullptr, nullptr, false, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "rank " << c.rank << ", gold " << c.gold << (c.shield ? ", shield b2" : "")
                                    << (c.symbol ? ", symbol c1" : ""));
    EnterGuild(c.rank);
    // Only the first and fourth pairs vary, which keeps the code at 14 characters and the colours
    // out of the price.
    GuildIconPanel* editor = OpenEditor(std::string(c.shield ? "b2" : "a1") + "a1a1" + (c.symbol ? "c1" : "a1") + "a10000", c.gold);
    EXPECT_EQ(CosmeticShown(), c.names != nullptr);
    if (c.names) {
      EXPECT_EQ(driver.TextOf(std::string(kEditor) + "/CosmeticControl/Name"), c.names);
      EXPECT_EQ(driver.TextOf(std::string(kEditor) + "/CosmeticControl/Button/Price"), c.price);
      EXPECT_EQ(platform::FindObject(std::string(kEditor) + "/CosmeticControl/Button/Price")->GetComponent<platform::Text>()->color,
                (c.red ? platform::Color{1, 0, 0, 1} : platform::Color{68 / 255.0f, 46 / 255.0f, 1 / 255.0f, 1}));
    }
    EXPECT_EQ(Button(kEditor, "ConfigControl/Button")->interactable, c.save);
    EXPECT_EQ(Button(kEditor, "CosmeticControl/Button")->interactable, c.buy);
    EXPECT_EQ(editor->m_Price, c.names ? (c.shield ? 1000 : 0) + (c.symbol ? 600 : 0) : 0);
  }
}

TEST_F(GuildIconEditorTest, BuyingSendsTheCodeAndSavingClosesTheEditorAndRedrawsTheSettingsEmblem) {
  Parts();
  EnterGuild(9);
  // The first emblem and the gold come from this answer, so the editor opened from the panel
  // starts with a1 throughout and 5000 to spend.
  OpenSettings(R"({"icon":"a1a1a1a1a10000","gold":5000})");
  server.SetJson("guild_icon.php", R"({"rc":1,"aGuildIcon":[]})");
  ASSERT_TRUE(driver.Tap(std::string(kSettings) + "/IconControl/Button"));
  Settle();
  GuildIconPanel* editor = GuildIconPanel::Instance.Get();
  ASSERT_NE(editor, nullptr);
  editor->ClickShield(1);  // b2, not owned
  // The colour goes from a1 back to g3. It is free, but it travels in the same code as the shield,
  // so the purchase request carries it too.
  editor->ClickColorBorder(-1);
  ASSERT_EQ(editor->m_Icon, "b2g3a1a1a10000");
  ASSERT_TRUE(driver.Tap(std::string(kEditor) + "/CosmeticControl/Button"));
  ASSERT_TRUE(ApprovalPanel::Instance && ApprovalPanel::Instance->m_IsRequiredAvailable);
  // Set only now, because the editor's first request used the earlier answer. The list now names
  // the bought border and the gold is 5000 - 1000 = 4000, which hides the purchase section and
  // frees the save button.
  server.SetJson("guild_icon.php", R"({"rc":1,"aGuildIcon":["guild_border_b2"],"Guild":{"gold":4000}})");
  ApprovalPanel::Instance->ApproveButtonOnClick();
  Settle();
  EXPECT_EQ(Own(Sent("guild_icon.php").back()), (Fields{{"do", "buy"}, {"icon", "b2g3a1a1a10000"}}));
  EXPECT_FALSE(CosmeticShown());
  EXPECT_EQ(driver.TextOf(std::string(kEditor) + "/GoldControl/Gold"), "4.000");
  ASSERT_TRUE(Button(kEditor, "ConfigControl/Button")->interactable);

  // One refused save, then an accepted one. Only the second may close the editor.
  server.Script("guild_icon.php", {test_support::Answer(R"({"rc":0,"msg":"Response.Guild.Rank"})"),
                                   test_support::Answer(R"({"rc":1,"Guild":{"icon":"b2g3a1a1a10000"}})")});
  ASSERT_TRUE(driver.Tap(std::string(kEditor) + "/ConfigControl/Button"));
  Settle();
  EXPECT_EQ(Own(Sent("guild_icon.php").back()), (Fields{{"do", "save"}, {"icon", "b2g3a1a1a10000"}}));
  ASSERT_TRUE(GuildIconPanel::Instance);  // refused: the selection stays
  EXPECT_EQ(editor->m_Icon, "b2g3a1a1a10000");
  if (MessagePanel::Instance) MessagePanel::Instance->ClosePanel();
  driver.Step();
  ASSERT_TRUE(driver.Tap(std::string(kEditor) + "/ConfigControl/Button"));
  Settle();
  EXPECT_FALSE(GuildIconPanel::Instance);
  // The settings behind the editor are redrawn with the saved code: border g3 is drawn as 63, 255,
  // 255, no longer in the colour of a1.
  EXPECT_EQ(platform::FindObject(std::string(kSettings) + "/IconControl/GuildIcon/Border")->GetComponent<platform::Image>()->color,
            (platform::Color{63 / 255.0f, 1, 1, 1}));
}

TEST_F(GuildIconEditorTest, ARandomEmblemUsesOnlyAvailablePartsAndEmptyListsChangeNothing) {
  Parts();
  // This third shield has only a border entry, and it is owned although it has a price, so it must
  // count as available at no cost.
  auto owned = std::make_shared<BaseIcon>();
  owned->m_Id = "guild_border_c3";
  owned->m_Name = "c3";
  owned->m_Type = 1;
  owned->m_Price = 800;
  Base::m_Icon.Set(owned->m_Id, owned);
  EnterGuild(9);
  GuildIconPanel* editor = OpenEditor("a1a1a1a1a10000", 0, R"(["guild_border_c3"])");
  // Draws in order: shield, symbol, rivet, border, inside, symbol colour, rivet colour. The
  // second shield is b2 among all (not bought) but c3 among those the guild may use, and the
  // second symbol c1 among all but none among the free ones, so the draw stays on a1.
  platform::random::Script({1, 1, 0, 20, 3, 16, 0});
  editor->ButtonRandomOnClick();
  EXPECT_EQ(editor->m_Icon, "c3g3b1a1h20000");
  EXPECT_EQ(editor->m_Price, 0);
  EXPECT_FALSE(CosmeticShown());

  // Without any shield or symbol definitions the steppers and the random pick leave the parts
  // as they are.
  Base::m_Icon.Clear();
  GuildIconPanel* bare = OpenEditor("a1a1a1a1a10000", 0);
  bare->ClickShield(1);
  bare->ClickSymbol(-1);
  EXPECT_EQ(bare->m_SelectShield, 0);
  EXPECT_EQ(bare->m_SelectSymbol, 0);
  // Drops whatever opening and stepping have logged, so that the count below covers the random
  // pick alone.
  log.Clear();
  // Shield and symbol take no draw when nothing is available, so the script starts at the rivet.
  // Border 1 gives a2, inside 2 gives a3 and symbol colour 0 gives a1.
  platform::random::Script({5, 1, 2, 0});  // rivet, border, inside, symbol colour
  bare->ButtonRandomOnClick();
  EXPECT_EQ(bare->m_Icon, "a1a2a3a1a10000");
  // Each part with nothing to draw from says so once, as the other fall-backs do.
  EXPECT_EQ(log.Count(platform::LogLevel::Warning), 2u);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "GuildIconPanel: no shield is free or owned"));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "GuildIconPanel: no symbol is free or owned"));
}

// ---- the bank ----

class GuildBankTest : public GuildSettingsTest {
 protected:
  // Sets both the player's gold and the guild's through the answer, so it can be called again to
  // open the bank with another amount. The members have one donor and one who gave nothing.
  GuildBankPanel* OpenBank(int32_t gold) {
    server.SetJson("guild_bank.php", R"({"rc":1,"User":{"gold":)" + std::to_string(gold) + R"(},"Guild":{"gold":1234567},
      "aGuildMember":[{"id":5,"name":"Me","level":12,"rank":9,"donation":1500},{"id":6,"name":"<b>Bo</b>","level":8,"rank":8,"donation":0}]})");
    GuildBankPanel* bank = GuildBankPanel::Show();
    Settle();
    return bank;
  }
  // The order of the names is the order of the flags in the tests' tables: minus, plus, minus
  // 5000, plus 5000, donate.
  static std::vector<bool> Enabled() {
    std::vector<bool> on;
    for (const char* b : {"ButtonMinus", "ButtonPlus", "ButtonMinus10", "ButtonPlus10", "Button"})
      on.push_back(Button(kBank, std::string("DonationControl/") + b)->interactable);
    return on;
  }
};

TEST_F(GuildBankTest, TheBankShowsTheGuildsGoldAndWhatEachMemberDonated) {
  EnterGuild(1);
  server.SetJson("guild_bank.php", R"({"rc":0,"msg":"Response.Invalid"})");
  platform::FindObject("Canvas/BottomMenu")->Child(2)->GetComponent<platform::Button>()->onClick.Invoke();
  Settle();
  ASSERT_TRUE(GuildBankPanel::Instance);  // refused: transparent until closed
  EXPECT_EQ(platform::FindObject("Canvas/GuildBankPanel")->GetComponent<platform::CanvasGroup>()->alpha, 0.0f);
  // Opening the bank uses the same request as a donation, with an amount of 0.
  EXPECT_EQ(Own(Sent("guild_bank.php").back()), (Fields{{"donation", "0"}}));

  OpenBank(1000);
  EXPECT_EQ(platform::FindObject("Canvas/GuildBankPanel")->GetComponent<platform::CanvasGroup>()->alpha, 1.0f);
  EXPECT_EQ(driver.TextOf(std::string(kBank) + "/BankControl/Gold"), "1.234.567");
  const platform::GameObject* rows = platform::FindObject(std::string(kBank) + "/MemberControl/List/Scrollable/Rect/Content");
  ASSERT_EQ(rows->ChildCount(), 2u);
  EXPECT_EQ(TextAt(rows->Child(0), "Gold"), "1.500");
  // Members' names are shown as typed, so the tags appear as plain text.
  EXPECT_EQ(TextAt(rows->Child(1), "Name"), "<b>Bo</b>");
  EXPECT_EQ(TextAt(rows->Child(1), "Level"), "Level 8");
  EXPECT_EQ(driver.TextOf(std::string(kBank) + "/DonationControl/Amount"), "0");
}

TEST_F(GuildBankTest, TheStepButtonsAreEnabledByTheAmountAndThePlayersGold) {
  EnterGuild(1);
  // A minus button needs at least its own step in the amount: 4500 is too little for 5000. A plus
  // button needs the gold to exceed the amount after the step, so at 500 of 1000 plus is off. Both
  // go off at 50000 and not earlier; at 49500 even plus 5000 is on. One coin is earned for each 50
  // gold, so 500 gives 10.
  const struct {
    int32_t gold, donation;
    std::vector<bool> enabled;  // minus, plus, minus 5000, plus 5000, donate
    const char* coins;
  } cases[] = {{1200, 0, {false, true, false, false, false}, "0"},
               {1200, 500, {true, true, false, false, true}, "10"},
               {1200, 1000, {true, false, false, false, true}, "20"},
               {1000, 500, {true, false, false, false, true}, "10"},
               {100000, 4500, {true, true, false, true, true}, "90"},
               {100000, 5000, {true, true, true, true, true}, "100"},
               {100000, 49500, {true, true, true, true, true}, "990"},
               {100000, 50000, {true, false, true, false, true}, "1.000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.donation << " of " << c.gold);
    GuildBankPanel* bank = OpenBank(c.gold);
    // The amount is written directly to reach any state at once; RefreshDonation then works out
    // the buttons and coins.
    bank->m_Donation = c.donation;
    bank->RefreshDonation();
    EXPECT_EQ(Enabled(), c.enabled);
    EXPECT_EQ(driver.TextOf(std::string(kBank) + "/DonationControl/Coins"), c.coins);
  }
  // A step past the player's gold or below 0 changes nothing; one up to all of it is taken.
  GuildBankPanel* bank = OpenBank(1000);
  // Unlike the tax, a step that does not fit is dropped whole: 5000 with 1000 gold leaves 0, not
  // 1000. ClickDonation does accept a step that ends exactly on the player's gold.
  bank->ClickDonation(-500);
  EXPECT_EQ(bank->m_Donation, 0);
  bank->ClickDonation(5000);
  EXPECT_EQ(bank->m_Donation, 0);
  bank->ClickDonation(500);
  bank->ClickDonation(500);
  EXPECT_EQ(bank->m_Donation, 1000);
  bank->ClickDonation(500);
  EXPECT_EQ(bank->m_Donation, 1000);
  ASSERT_TRUE(driver.Tap(std::string(kBank) + "/DonationControl/ButtonMinus"));
  EXPECT_EQ(driver.TextOf(std::string(kBank) + "/DonationControl/Amount"), "500");
}

TEST_F(GuildBankTest, ADonationIsAskedForThenSentAndARefusalKeepsTheAmount) {
  Language::Add("YesNoPanel.Donate.Content", "Donate {0} gold?");
  EnterGuild(1);
  OpenBank(2000);
  ASSERT_TRUE(driver.Tap(std::string(kBank) + "/DonationControl/ButtonPlus"));
  ASSERT_TRUE(driver.Tap(std::string(kBank) + "/DonationControl/ButtonPlus"));
  // Scripted after the bank is open, since opening it takes an answer of its own; these two are
  // for the two donations.
  server.Script("guild_bank.php", {test_support::Answer(R"({"rc":0,"msg":"Response.Guild.Gold"})"),
                                   test_support::Answer(R"({"rc":1,"User":{"gold":1000},"Guild":{"gold":3000}})")});
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (MessagePanel::Instance) MessagePanel::Instance->ClosePanel();
    driver.Step();
    ASSERT_TRUE(driver.Tap(std::string(kBank) + "/DonationControl/Button"));
    ASSERT_TRUE(YesNoPanel::Instance);
    // The question inserts the plain number, while the panel groups the same amount as 1.000.
    EXPECT_EQ(driver.TextOf("Canvas/YesNoPanel/Panel/Content"), "Donate 1000 gold?");
    YesNoPanel::Instance->ApproveButtonOnClick();
    Settle();
    EXPECT_EQ(Own(Sent("guild_bank.php").back()), (Fields{{"donation", "1000"}}));
    // The kept amount lets the second pass donate again without stepping up first.
    if (attempt == 0) { EXPECT_EQ(driver.TextOf(std::string(kBank) + "/DonationControl/Amount"), "1.000"); }
  }
  // Success resets the amount and takes both balances from the answer: 2000 - 1000 leaves the
  // player 1000, and the guild shows 3.000.
  EXPECT_EQ(driver.TextOf(std::string(kBank) + "/DonationControl/Amount"), "0");
  EXPECT_EQ(driver.TextOf(std::string(kBank) + "/BankControl/Gold"), "3.000");
  EXPECT_EQ(Data::m_Gold, 1000);
}

}  // namespace
