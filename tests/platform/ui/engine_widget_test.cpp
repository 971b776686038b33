/*
 * Drives buttons, toggles, a slider, an input field, text links and a scroll view through
 * simulated taps, typing and direct calls, then checks their state and what their listeners
 * recorded. The fixture builds a canvas holding one button inside a group, and tests add further
 * objects as later siblings, which lie above it. Where touches go in through the input functions,
 * a Step runs a frame before the results are read. Listeners write to counters and vectors that
 * outlive the calls, so a missing, repeated or misordered call shows up. The last test raises an
 * Event directly, without the fixture.
 */
#include <gmock/gmock.h>

#include "platform/engine/event.h"
#include "platform/ui/input.h"
#include "tests/platform/engine/engine_test_fixture.h"

using namespace platform;
using ::testing::ElementsAre;

namespace {
// Label has no rect, so it fills the button; with raycastTarget off, the text does not take the
// taps meant for the button below it.
constexpr const char* kScreen = R"({"name": "Screen", "children": [
  {"name": "Group", "components": [{"type": "CanvasGroup"}], "children": [
    {"name": "Button", "rect": [100, 100, 200, 100],
     "components": [{"type": "Image", "color": "#336699"}, {"type": "Button"}],
     "children": [{"name": "Label", "components": [{"type": "Text", "text": "Go", "raycastTarget": false}]}]}
  ]}
]})";

// The root has no rect and so fills the canvas, which makes its half-transparent picture cover the
// button as well. Ok lies at y 900 to 1020, well clear of that button.
constexpr const char* kDialog = R"({"name": "Dialog", "components": [{"type": "Image", "color": "#00000080"}],
  "children": [{"name": "Ok", "rect": [400, 900, 280, 120], "components": [{"type": "Image"}, {"type": "Button"}]}]})";

class Widgets : public EngineTest {
 protected:
  // The templates must be written before Instantiate can load them by path.
  Widgets() {
    WriteResource("prefab/Screen.json", kScreen);
    WriteResource("prefab/Dialog.json", kDialog);
    canvas_ = MakeCanvas();
    Instantiate("prefab/Screen", canvas_);
    button_ = canvas_->Find<Button>("Screen/Group/Button");
    button_->onClick.AddListener([this] { ++clicks_; });
    group_ = canvas_->Find<CanvasGroup>("Screen/Group");
  }
  // These point into the canvas tree and are not owned here; a test that destroyed the screen
  // would leave button_ and group_ dangling.
  GameObject* canvas_;
  Button* button_;
  CanvasGroup* group_;
  int clicks_ = 0;
};
}  // namespace

TEST_F(Widgets, ATapReachesAButtonOnlyWhenNothingHidesBlocksOrDisablesIt) {
  struct Case {
    const char* what;
    // Plain function pointers suffice because the lambdas capture nothing; each gets the group and
    // button as arguments.
    void (*block)(CanvasGroup&, Button&);
    void (*unblock)(CanvasGroup&, Button&);
  };
  const Case cases[] = {
      {"hidden group", [](CanvasGroup& g, Button&) { g.alpha = 0, g.blocksRaycasts = false, g.interactable = false; },
       [](CanvasGroup& g, Button&) { g.alpha = 1, g.blocksRaycasts = true, g.interactable = true; }},
      {"group not reacting", [](CanvasGroup& g, Button&) { g.interactable = false; },
       [](CanvasGroup& g, Button&) { g.interactable = true; }},
      {"button not interactable", [](CanvasGroup&, Button& b) { b.interactable = false; },
       [](CanvasGroup&, Button& b) { b.interactable = true; }},
      {"object inactive", [](CanvasGroup&, Button& b) { b.Object()->SetActive(false); },
       [](CanvasGroup&, Button& b) { b.Object()->SetActive(true); }},
  };
  // Each case is undone and tapped again, which proves the block was the cause of the miss and
  // leaves the shared button working for the next case.
  for (const Case& c : cases) {
    clicks_ = 0;
    c.block(*group_, *button_);
    EXPECT_FALSE(driver_.Tap("Canvas/Screen/Group/Button")) << c.what;
    EXPECT_EQ(clicks_, 0) << c.what;
    c.unblock(*group_, *button_);
    EXPECT_TRUE(driver_.Tap("Canvas/Screen/Group/Button")) << c.what;
    EXPECT_EQ(clicks_, 1) << c.what;
  }
}

TEST_F(Widgets, ADialogDrawnAboveBlocksTheButtonUntilItIsGone) {
  GameObject* dialog = Instantiate("prefab/Dialog", canvas_);
  EXPECT_FALSE(driver_.Tap("Canvas/Screen/Group/Button"));
  EXPECT_EQ(clicks_, 0);

  int ok = 0;
  // The handler destroys the dialog that holds the very button being clicked. The pointer is
  // captured by value, the counter by reference.
  dialog->Find<Button>("Ok")->onClick.AddListener([&ok, dialog] {
    ++ok;
    Destroy(dialog);
  });
  EXPECT_TRUE(driver_.Tap("Canvas/Dialog/Ok"));
  EXPECT_EQ(ok, 1);
  EXPECT_TRUE(driver_.Tap("Canvas/Screen/Group/Button"));
  EXPECT_EQ(clicks_, 1);

  // Moving the screen last puts it above a new dialog.
  Instantiate("prefab/Dialog", canvas_);
  // Sibling order is drawing order, so the last sibling is topmost and gets the touch first.
  canvas_->TryFind("Screen")->SetAsLastSibling();
  EXPECT_TRUE(driver_.Tap("Canvas/Screen/Group/Button"));
}

// What shows nothing over a control takes the tap only when it does something with it itself.
TEST_F(Widgets, AnInvisibleCoverLetsTheTapThroughUnlessItHasAClickOfItsOwn) {
  GameObject* cover = GameObject::Create("Cover", canvas_);
  // Spans 50 to 350 across and 50 to 250 down, so it encloses the whole button, whose centre is at
  // (200, 150).
  cover->SetRect({50, 50, 300, 200});
  auto* look = cover->AddComponent<Image>();
  int coverClicks = 0;
  // Touches a point instead of naming a target, so the tap goes to whatever takes it there and the
  // two counters tell which one did.
  const auto tapButton = [&] {
    const Vec2 centre = button_->Object()->WorldRect().Center();
    input::TouchDown(centre);
    input::TouchUp(centre);
    driver_.Step();
  };
  struct Case {
    const char* what;
    float alpha;
    bool button, listener, coverTakes;
  };
  const Case cases[] = {
      {"a transparent picture", 0, false, false, false},
      {"a visible picture (a dimming)", 0.5f, false, false, true},
      {"a transparent control without a click", 0, true, false, false},
      {"a transparent control with a click", 0, true, true, true},
  };
  // The rows build on each other: a Button or listener added to the cover stays for later rows. A
  // listener in an earlier row would still be there in the next and spoil its count.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks_ = coverClicks = 0;
    look->color.a = c.alpha;
    if (c.button && !cover->GetComponent<Button>()) cover->AddComponent<Button>();
    if (c.listener) cover->GetComponent<Button>()->onClick.AddListener([&coverClicks] { ++coverClicks; });
    tapButton();
    // The visible picture without a button swallows the tap, so there neither counter moves.
    EXPECT_EQ(clicks_, c.coverTakes ? 0 : 1);
    EXPECT_EQ(coverClicks, c.coverTakes && c.listener ? 1 : 0);
  }

  // A group faded fully out takes nothing, whatever its controls; faded in again it takes the tap.
  auto* group = cover->AddComponent<CanvasGroup>();
  look->color.a = 1;
  group->alpha = 0;
  clicks_ = coverClicks = 0;
  tapButton();
  EXPECT_EQ(clicks_, 1);
  EXPECT_EQ(coverClicks, 0);
  // The counters are not reset from here on: clicks_ stays at 1 from the tap that went through the
  // clear group.
  group->alpha = 0.01f;
  tapButton();
  EXPECT_EQ(coverClicks, 1);
  // A screen held clear while its data loads keeps covering what lies below.
  group->alpha = 0;
  group->coversWhenClear = true;
  // With the group not interactable the cover's own button stays silent too, so the tap is
  // swallowed and both counts stay as they were.
  group->interactable = false;
  tapButton();
  EXPECT_EQ(clicks_, 1);
  EXPECT_EQ(coverClicks, 1);
}

TEST_F(Widgets, AClickNeedsTheFingerToComeUpOnTheSameControl) {
  const Vec2 centre = button_->Object()->WorldRect().Center();
  input::TouchDown(centre);
  driver_.Step();
  EXPECT_EQ(input::TouchCount(), 1u);
  input::TouchUp({5, 5});
  driver_.Step();
  EXPECT_EQ(clicks_, 0);
  input::TouchDown(centre);
  input::TouchUp(centre);
  driver_.Step();
  EXPECT_EQ(clicks_, 1);
}

TEST_F(Widgets, TogglesInAGroupKeepOneOn) {
  GameObject* tabs = GameObject::Create("Tabs", canvas_);
  tabs->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<std::string> changes;
  for (int i = 0; i < 3; ++i) {
    GameObject* o = GameObject::Create("Tab" + std::to_string(i), tabs);
    o->SetRect({i * 300.0f, 1500, 200, 100});
    o->AddComponent<Image>();
    auto* t = o->AddComponent<Toggle>();
    t->SetGroup(tabs->GetComponent<ToggleGroup>());
    // The index is captured by value because the loop variable is gone by the time a toggle
    // changes.
    t->onValueChanged.AddListener([&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
    toggles.push_back(t);
  }
  toggles[0]->SetIsOn(true);
  driver_.Tap("Canvas/Tabs/Tab2");
  driver_.Tap("Canvas/Tabs/Tab2");  // already on: a group keeps it
  // The group switches the old toggle off before the new one reports on, and the second tap on
  // Tab2 adds no entry.
  EXPECT_THAT(changes, ElementsAre("0+", "0-", "2+"));
  EXPECT_FALSE(toggles[0]->IsOn());
  EXPECT_TRUE(toggles[2]->IsOn());
}

TEST_F(Widgets, SliderAndInputFieldKeepTheirValuesInRange) {
  GameObject* s = GameObject::Create("Volume", canvas_);
  s->SetRect({0, 1600, 1000, 50});
  s->AddComponent<Image>();
  auto* slider = s->AddComponent<Slider>();
  slider->SetRange(0, 10);
  slider->wholeNumbers = true;
  std::vector<float> values;
  slider->onValueChanged.AddListener([&values](float v) { values.push_back(v); });
  // 760 of 1000 across a range of 0 to 10 is 7.6, which whole numbers round to 8.
  input::Tap({760, 1620});
  driver_.Step();
  slider->SetValue(42);
  slider->SetValue(std::nanf(""));
  // SetValue notifies as a tap does: 42 is held to the maximum of 10, and a NaN, which no
  // comparison can order, ends up as the minimum.
  EXPECT_THAT(values, ElementsAre(8, 10, 0));

  GameObject* f = GameObject::Create("Name", canvas_);
  f->SetRect({0, 1700, 600, 80});
  f->AddComponent<Image>();
  GameObject::Create("Text", f)->AddComponent<Text>();
  // The field is handed no pointer to either text; it finds them among its children, so both exist
  // before it is added.
  auto* placeholderText = GameObject::Create("Placeholder", f)->AddComponent<Text>();
  auto* field = f->AddComponent<InputField>();
  field->characterLimit = 4;
  field->placeholder = "Name";
  field->SetText("");
  EXPECT_EQ(placeholderText->GetText(), "Name");
  std::vector<std::string> ended;
  field->onEndEdit.AddListener([&ended](std::string text) { ended.push_back(text); });
  // Four characters, the last two of two bytes each: the limit never cuts a character.
  EXPECT_TRUE(driver_.Type("Canvas/Name", "abäöü"));
  EXPECT_EQ(field->GetText(), "abäö");
  // Typing ends the edit once, and the listener gets the text already cut to the limit.
  EXPECT_THAT(ended, ElementsAre("abäö"));
  EXPECT_FALSE(placeholderText->Object()->ActiveSelf());
  field->password = true;
  field->SetText("abc");
  // The mask is applied to the text on display, so the child is read here and not the field.
  EXPECT_EQ(driver_.TextOf("Canvas/Name/Text"), "***");
}

TEST_F(Widgets, TextKeepsMarkupAndFindsTheLinkAtACharacterOrPoint) {
  GameObject* o = GameObject::Create("Line", canvas_);
  o->SetRect({0, 0, 400, 200});
  auto* text = o->AddComponent<Text>();
  text->fontSize = 20;  // characters 10 wide, lines 24 high; 40 characters a line
  const std::string line = "<#0008>12:30</color> [<#0000c0><link=\"u42\">Mira</link></color>] hi <3";
  text->SetText(line);
  EXPECT_EQ(text->GetText(), line);
  // Character indices count this plain text, without tags: the bracket is 6, Mira is 7 to 10, the
  // closing bracket 11. The final <3 is no tag and stays.
  EXPECT_EQ(text->PlainText(), "12:30 [Mira] hi <3");
  EXPECT_EQ(text->LinkAtCharacter(6), "");
  EXPECT_EQ(text->LinkAtCharacter(7), "u42");
  EXPECT_EQ(text->LinkAtCharacter(10), "u42");
  EXPECT_EQ(text->LinkAtCharacter(11), "");
  // x 75 at 10 a character is column 7, the M; x 125 is column 12, past the link.
  EXPECT_EQ(text->LinkAt({75, 10}), "u42");
  EXPECT_EQ(text->LinkAt({125, 10}), "");
  EXPECT_EQ(text->LinkAt({75, 30}), "");  // second line is empty
  // Scaled from its corner to twice the size, the link lies twice as far out.
  o->pivot = {0, 0};
  // Set again because the position places the pivot: after moving the pivot to the corner, the old
  // position would shift the rectangle.
  o->SetRect({0, 0, 400, 200});
  o->localScale = {2, 2, 1};
  // Halving undoes the scale: 150 becomes 75, on the link, while 75 becomes 37.5, column 3 in the
  // time.
  EXPECT_EQ(text->LinkAt({150, 20}), "u42");
  EXPECT_EQ(text->LinkAt({75, 10}), "");
  o->localScale = {1, 1, 1};

  text->SetText("<link=open>unclosed");
  // Quotes are optional, and a link left open runs to the end of the text: 7 is the last letter.
  EXPECT_EQ(text->LinkAtCharacter(7), "open");
}

TEST_F(Widgets, TextWrittenByOthersShowsAsWrittenAndCarriesNoMarkupIntoTheLine) {
  auto* text = GameObject::Create("Line", canvas_)->AddComponent<Text>();
  const struct {
    const char* written;
  } cases[] = {{"Mira"},
               {""},
               {"<color=#f00>red</color> <b>bold"},
               {"<link=\"u1\">me</link>"},
               {"a</noparse><link=\"u1\">b</link>"},  // tries to end the literal span early
               {"</noparse>"},
               {"<noparse>x</noparse></noparse>"},
               {"<3 </"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    // The escaped text sits between the line's own tags, so a tag leaking out of it would break
    // the colour or the reply link after it.
    text->SetText("<#0000c0>[" + EscapeMarkup(c.written) + "]</color> <link=\"u9\">reply</link>");
    EXPECT_EQ(text->PlainText(), "[" + std::string(c.written) + "] reply");
    const size_t reply = text->PlainText().rfind("reply");
    // No character ahead of reply may carry a link, which catches one smuggled in by the written
    // text.
    for (size_t i = 0; i < reply; ++i) EXPECT_EQ(text->LinkAtCharacter(i), "") << i;
    EXPECT_EQ(text->LinkAtCharacter(reply), "u9");
  }
}

TEST_F(Widgets, ScrollViewMovesItsContentAndClipsTouches) {
  GameObject* view = GameObject::Create("List", canvas_);
  view->SetRect({0, 0, 500, 300});
  view->AddComponent<Image>();
  GameObject* content = GameObject::Create("Content", GameObject::Create("Viewport", view));
  content->SetRect({0, 0, 500, 1000});
  GameObject* row = GameObject::Create("Row", content);
  row->SetRect({0, 400, 500, 100});
  row->AddComponent<Image>();
  int taps = 0;
  row->AddComponent<Button>()->onClick.AddListener([&taps] { ++taps; });
  // Added after the viewport and content exist, since the view finds its content among its
  // descendants.
  auto* scroll = view->AddComponent<ScrollRect>();
  ASSERT_EQ(scroll->Content(), content);

  EXPECT_FALSE(driver_.Tap("Canvas/List/Viewport/Content/Row"));  // below the viewport
  // The content can travel 1000 - 300 = 700, so half is 350 and the row moves from 400 to 50,
  // inside the view.
  scroll->SetNormalizedPosition(0.5f);                             // content up by 350
  EXPECT_EQ(row->WorldRect().y, 50);
  EXPECT_TRUE(driver_.Tap("Canvas/List/Viewport/Content/Row"));
  EXPECT_EQ(taps, 1);
}

TEST(EngineEvent, ListenersRemovedOrAddedWhileRaisedAndOwnerBoundListeners) {
  HeadlessDriver driver;
  Event<int> event;
  std::vector<std::string> calls;
  int second = 0;
  // Captures by reference because second gets its value only after this listener is added; a copy
  // would hold 0.
  event.AddListener([&](int v) {
    calls.push_back("first " + std::to_string(v));
    event.RemoveListener(second);
    event.AddListener([&](int w) { calls.push_back("late " + std::to_string(w)); });
  });
  second = event.AddListener([&](int) { calls.push_back("second"); });
  GameObject* owner = GameObject::Create("Owner");
  // Bound to a component of owner, so this listener goes when the object is destroyed, with no
  // RemoveListener call.
  event.AddListener(owner->AddComponent<Canvas>(), [&](int) { calls.push_back("owned"); });
  event.Invoke(1);
  Destroy(owner);
  driver.Step();
  event.Invoke(2);
  // In the first round the removed listener is skipped and the added one waits. The second round
  // runs that one once, though another has just been added.
  EXPECT_THAT(calls, ElementsAre("first 1", "owned", "first 2", "late 2"));
  event.RemoveAllListeners();
  event.Invoke(3);
  EXPECT_EQ(calls.size(), 4u);
  EXPECT_EQ(event.ListenerCount(), 0u);
}
