#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/draw.h"
#include "platform/ui/input.h"
#include "platform/ui/shadow.h"
#include "platform/ui/theme.h"
#include "tests/platform/engine/engine_test_fixture.h"
#include "tests/support/png.h"

namespace {

using platform::Color;
using platform::GameObject;
using platform::draw::Recorder;

// What a recorded item is, in one line: "image Name x,y,w,h alpha" / "text Name ..." / "overlay depth".
std::string Describe(const Recorder::Item& item) {
  auto rect = [](const platform::Rect& r) {
    return std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + "," +
           std::to_string(static_cast<int>(r.w)) + "," + std::to_string(static_cast<int>(r.h));
  };
  if (auto* i = std::get_if<platform::ImageDraw>(&item))
    return "image " + i->object->Name() + " " + rect(i->rect) + " a" + std::to_string(static_cast<int>(i->color.a * 100 + 0.5f));
  if (auto* t = std::get_if<platform::TextDraw>(&item)) {
    std::string s = "text " + t->object->Name() + " " + rect(t->rect);
    for (const auto& run : t->runs) s += " [" + run.text + "]";
    return s;
  }
  return "overlay " + std::to_string(std::get<platform::FullScreenDraw>(item).depth);
}

class DrawWalkTest : public EngineTest {
 protected:
  std::vector<std::string> Walk() {
    Recorder recorder;
    platform::draw::Walk(recorder);
    screen_ = recorder.screen;
    std::vector<std::string> out;
    for (const auto& item : recorder.items) out.push_back(Describe(item));
    items_ = recorder.items;
    return out;
  }
  platform::Vec2 screen_;
  std::vector<Recorder::Item> items_;
};

class Overlay : public platform::Component {
 public:
  int depth = 0;
  float alpha = 1;

 protected:
  void OnDraw() override { platform::draw::FullScreen(platform::LoadSprite("misc/black"), depth, alpha); }
};

// A file of the source tree, as the client ships it.
std::string ReadSource(const char* path) {
  std::ifstream file(std::filesystem::path(VARNHOLD_SOURCE_DIR) / path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The walk follows the widget order: parents before children, siblings in order, later canvases
// above earlier ones; groups multiply their opacity down; what is switched off or fully
// transparent is left out; the full-screen draws come last, the deepest first.
TEST_F(DrawWalkTest, WalksCanvasesInWidgetOrderWithOpacityAndOverlaysLast) {
  WriteResource("misc/black.png", test_support::MakePng(1, 1));
  WriteResource("prefab/Screen.json", R"({"name": "Screen", "components": [{"type": "Canvas", "width": 800, "height": 600}], "children": [
    {"name": "Back", "components": [{"type": "Image", "color": "#102030"}]},
    {"name": "Panel", "rect": [100, 50, 400, 300], "components": [{"type": "CanvasGroup", "alpha": 0.5}, {"type": "Image", "color": "#ffffff80"}], "children": [
      {"name": "Label", "rect": [10, 10, 200, 40], "components": [{"type": "Text", "text": "Hi <b>you</b>"}]},
      {"name": "Off", "active": false, "components": [{"type": "Image"}]},
      {"name": "Hidden", "components": [{"type": "CanvasGroup", "alpha": 0}], "children": [
        {"name": "Inside", "components": [{"type": "Image"}]}]},
      {"name": "Empty", "components": [{"type": "Text"}]},
      {"name": "Bar", "rect": [0, 280, 400, 20], "components": [{"type": "Image", "fillAmount": 0.25}]},
      {"name": "Zero", "rect": [0, 280, 400, 20], "components": [{"type": "Image", "fillAmount": 0}]}]}]})");
  platform::Instantiate("prefab/Screen");
  GameObject* top = MakeCanvas();
  top->SetName("Top");
  GameObject* badge = GameObject::Create("Badge", top);
  badge->SetRect({0, 0, 100, 100});
  badge->localScale = {2, 2, 1};
  badge->AddComponent<platform::Image>();
  GameObject* fx = GameObject::Create("Fx");
  fx->AddComponent<Overlay>()->depth = 5;
  auto* above = fx->AddComponent<Overlay>();
  above->depth = -10;
  fx->AddComponent<Overlay>()->alpha = 0;  // nothing to see
  driver_.Step();

  EXPECT_EQ(Walk(), (std::vector<std::string>{
                        "image Back 0,0,800,600 a100",
                        "image Panel 100,50,400,300 a25",
                        "text Label 110,60,200,40 [Hi ] [you]",
                        "image Bar 100,330,400,20 a50",
                        "image Badge -50,-50,200,200 a100",
                        "overlay 5",
                        "overlay -10",
                    }));
  EXPECT_EQ(screen_.x, 800);  // the first canvas's reference resolution
  EXPECT_EQ(screen_.y, 600);
  const auto& bar = std::get<platform::ImageDraw>(items_[3]);
  EXPECT_FLOAT_EQ(bar.fillAmount, 0.25f);
  const auto& label = std::get<platform::TextDraw>(items_[2]);
  EXPECT_FLOAT_EQ(label.runs[0].color.a, 0.5f);  // the group's opacity reaches the text
  EXPECT_TRUE(label.runs[1].bold);
}

// A scroll view and its viewport clip what lies below them, as they clip touches.
TEST_F(DrawWalkTest, RowsOfAScrollViewAreClippedToItsViewport) {
  WriteResource("prefab/List.json", R"({"name": "List", "rect": [0, 100, 500, 300], "components": [{"type": "ScrollRect"}], "children": [
    {"name": "Viewport", "rect": [0, 50, 500, 200], "components": [{"type": "Image", "color": "#0000"}], "children": [
      {"name": "Content", "rect": [0, 0, 500, 600], "children": [
        {"name": "Row", "rect": [0, 0, 500, 100], "components": [{"type": "Image"}]}]}]}]})");
  GameObject* canvas = MakeCanvas();
  GameObject* caption = GameObject::Create("Caption", canvas);
  caption->AddComponent<platform::Image>();
  platform::Instantiate("prefab/List", canvas);
  driver_.Step();
  Walk();
  ASSERT_EQ(items_.size(), 2u);  // the transparent viewport draws nothing
  EXPECT_FALSE(std::get<platform::ImageDraw>(items_[0]).clip);
  const auto& row = std::get<platform::ImageDraw>(items_[1]);
  ASSERT_TRUE(row.clip);
  EXPECT_EQ(row.clip->y, 150);
  EXPECT_EQ(row.clip->h, 200);
}

// A themed text is read against what shows of it: a battle log far taller than its view, whose
// middle lies below the dialog over the dark screen, still reads on the light dialog it shows on.
TEST_F(DrawWalkTest, ALongTextInAScrollViewReadsOnWhatShowsOfIt) {
  WriteResource("theme.json", ReadSource("resources/theme.json"));
  WriteResource("prefab/Log.json", R"({"name": "Log", "components": [{"type": "Image", "color": "#000"}], "children": [
    {"name": "Panel", "rect": [90, 100, 900, 600], "components": [{"type": "Image"}], "children": [
      {"name": "Log", "rect": [0, 50, 900, 300], "children": [
        {"name": "Scrollable", "components": [{"type": "Image", "color": "#0000"}, {"type": "ScrollRect", "content": "Rect/Text"}], "children": [
          {"name": "Rect", "children": [
            {"name": "Text", "rect": [0, 0, 900, 3000], "components": [{"type": "Text", "text": "The boss attacks"}]}]}]}]}]}]})");
  platform::Instantiate("prefab/Log", MakeCanvas());
  driver_.Step();
  Walk();
  const platform::Theme* t = platform::theme::Current();
  ASSERT_NE(t, nullptr);
  const platform::TextDraw* log = nullptr;
  for (const auto& item : items_)
    if (auto* d = std::get_if<platform::TextDraw>(&item); d && d->object->Name() == "Text") log = d;
  ASSERT_NE(log, nullptr);
  ASSERT_FALSE(log->runs.empty());
  EXPECT_EQ(log->runs[0].color, t->darkText);
}

// With the client's theme, what no template or screen coloured wears its kind's look and every
// such text takes the light or dark colour that reads on what the walk drew under it; colours
// that were chosen stay as they are.
TEST_F(DrawWalkTest, TheThemeDressesBareWidgetsAndKeepsChosenColours) {
  WriteResource("theme.json", ReadSource("resources/theme.json"));
  WriteResource("prefab/Dialog.json", R"({"name": "Dialog", "components": [{"type": "Image", "color": "#0008"}], "children": [
    {"name": "Panel", "rect": [90, 400, 900, 900], "components": [{"type": "Image"}], "children": [
      {"name": "Headline", "rect": [0, 0, 900, 100], "components": [{"type": "Text", "text": "Headline"}]},
      {"name": "Warning", "rect": [0, 100, 900, 60], "components": [{"type": "Text", "text": "Too dear", "color": "#c00"}]},
      {"name": "Card", "rect": [40, 180, 820, 200], "components": [{"type": "Image"}], "children": [
        {"name": "Level", "rect": [10, 10, 400, 50], "components": [{"type": "Text", "text": "Level 1"}]},
        {"name": "Exp", "rect": [10, 80, 400, 40], "components": [{"type": "Image", "color": "#0006"}], "children": [
          {"name": "Filler", "components": [{"type": "Image", "fillAmount": 0.5}]}]}]},
      {"name": "Name", "rect": [40, 400, 820, 90], "components": [{"type": "Image"}, {"type": "InputField"}], "children": [
        {"name": "Text", "components": [{"type": "Text"}]}]},
      {"name": "Agree", "rect": [40, 500, 820, 90], "components": [{"type": "Image"}, {"type": "Toggle", "isOn": true}], "children": [
        {"name": "Label", "components": [{"type": "Text", "text": "I agree"}]}]},
      {"name": "Mark", "rect": [40, 680, 60, 60], "components": [{"type": "Image"}, {"type": "Toggle", "isOn": true}]},
      {"name": "Volume", "rect": [40, 600, 800, 40], "components": [{"type": "Image"}, {"type": "Slider", "value": 0.25}]},
      {"name": "Button", "rect": [250, 760, 400, 110], "components": [{"type": "Image"}, {"type": "Button"}], "children": [
        {"name": "Text", "components": [{"type": "Text", "text": "OK"}]}]},
      {"name": "Locked", "rect": [250, 640, 400, 110], "components": [{"type": "Image"}, {"type": "Button", "interactable": false}], "children": [
        {"name": "Text", "components": [{"type": "Text", "text": "Later"}]}]}]}]})");
  GameObject* canvas = MakeCanvas();
  platform::Instantiate("prefab/Dialog", canvas);
  driver_.Step();
  platform::input::Tap(platform::FindObject("Canvas/Dialog/Panel/Name")->WorldRect().Center());
  driver_.Step();
  const platform::Theme* t = platform::theme::Current();
  ASSERT_NE(t, nullptr);
  Walk();

  auto image = [this](const std::string& name, int nth = 0) -> const platform::ImageDraw* {
    for (const auto& item : items_)
      if (auto* i = std::get_if<platform::ImageDraw>(&item); i && i->object->Name() == name && nth-- == 0) return i;
    return nullptr;
  };
  auto text = [this](const std::string& name) -> const platform::TextDraw* {
    for (const auto& item : items_)
      if (auto* d = std::get_if<platform::TextDraw>(&item); d && d->object->Name() == name) return d;
    return nullptr;
  };
  ASSERT_TRUE(std::holds_alternative<platform::ImageDraw>(items_.front()));
  EXPECT_EQ(std::get<platform::ImageDraw>(items_.front()).color, t->screen.fill);  // behind the scene
  struct Case {
    const char* name;
    int nth;
    Color expected;
  } images[] = {
      {"Dialog", 0, *platform::ParseHexColor("#0008")},  // chosen: kept
      {"Panel", 0, t->panel.fill},
      {"Card", 0, t->card.fill},
      {"Exp", 0, *platform::ParseHexColor("#0006")},
      {"Filler", 0, t->bar.back},  // the bar's empty part, then its filled part
      {"Filler", 1, t->bar.fill},
      {"Name", 0, t->input.fill},
      {"Agree", 1, t->toggle.back},  // the box at the toggle's end, marked while on
      {"Agree", 2, t->toggle.fill},
      {"Volume", 1, t->bar.back},  // the slider's groove, filled to its value, and its knob
      {"Volume", 2, t->bar.fill},
      {"Volume", 3, t->button.fill},
      {"Button", 0, t->button.fill},
      {"Locked", 0, t->buttonOff.fill},
  };
  for (const Case& c : images) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.nth));
    const platform::ImageDraw* d = image(c.name, c.nth);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->color, c.expected);
  }
  EXPECT_EQ(image("Panel")->frameWidth, t->panel.frameWidth);  // a dialog's frame

  EXPECT_EQ(text("Warning")->runs[0].color, *platform::ParseHexColor("#c00"));
  EXPECT_FALSE(text("Warning")->background);
  for (const char* name : {"Headline", "Level", "Label", "Text"}) {
    SCOPED_TRACE(name);
    const platform::TextDraw* d = text(name);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->background);
    EXPECT_GE(platform::theme::Contrast(d->runs[0].color, *d->background), 4.5f);
    EXPECT_EQ(d->minSize, t->minTextSize);
  }
  // The button's label is set against the button's face, the empty focused field shows its caret.
  const platform::TextDraw* ok = nullptr;
  for (const auto& item : items_)
    if (auto* d = std::get_if<platform::TextDraw>(&item); d && d->object->Parent()->Name() == "Button") ok = d;
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(*ok->background, t->button.fill);
  EXPECT_EQ(ok->alignment, platform::TextAnchor::MiddleCenter);
  const platform::TextDraw* field = text("Text");
  EXPECT_EQ(field->object->Parent()->Name(), "Name");
  EXPECT_TRUE(field->caret);
  // A quarter of the way: a tap there would set the value the slider shows.
  EXPECT_FLOAT_EQ(image("Volume", 2)->rect.w, image("Volume", 1)->rect.w / 4);
  EXPECT_NEAR(image("Volume", 3)->rect.x + image("Volume", 3)->rect.w / 2, image("Volume", 1)->rect.x + image("Volume", 2)->rect.w, 0.5f);
  // The toggle's label ends before its box begins.
  EXPECT_LT(text("Label")->rect.x + text("Label")->rect.w, image("Agree", 1)->rect.x);
  EXPECT_EQ(text("Label")->rect.x, image("Agree", 0)->rect.x);
  // A toggle as wide as high is its box alone: centred, and big enough to see and tap.
  const platform::Rect own = image("Mark", 0)->rect, box = image("Mark", 1)->rect;
  EXPECT_NEAR(box.x + box.w / 2, own.x + own.w / 2, 0.01f);
  EXPECT_NEAR(box.y + box.h / 2, own.y + own.h / 2, 0.01f);
  EXPECT_GE(box.w, own.w / 2);
  EXPECT_EQ(image("Mark", 2)->color, t->toggle.fill);
}

// With the client's theme and a real tab's template: the tab of the page shown (its screen keeps
// it not interactable) reads as that page, the others as tabs to switch to, and neither looks
// like a button that is off or a live one; a plain button that is off stays greyed.
TEST_F(DrawWalkTest, TheSelectedTabReadsAsThePageShownNotAsAButtonThatIsOff) {
  WriteResource("theme.json", ReadSource("resources/theme.json"));
  WriteResource("prefab/TavernPanelButton.json", ReadSource("resources/prefab/TavernPanelButton.json"));
  WriteResource("prefab/Off.json", R"({"name": "Off", "rect": [0, 300, 290, 100], "components": [{"type": "Image"}, {"type": "Button", "interactable": false}]})");
  GameObject* canvas = MakeCanvas();
  GameObject* shown = platform::Instantiate("prefab/TavernPanelButton", canvas);
  GameObject* other = platform::Instantiate("prefab/TavernPanelButton", canvas);
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(other, nullptr);
  shown->SetName("Shown");
  other->SetName("Other");
  other->SetRect({300, 0, 290, 100});
  shown->GetComponent<platform::Button>()->interactable = false;
  platform::Instantiate("prefab/Off", canvas);
  driver_.Step();
  const platform::Theme* t = platform::theme::Current();
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(t->tab && t->tabOn);
  Walk();
  auto face = [this](const std::string& name) -> std::optional<Color> {
    for (const auto& item : items_)
      if (auto* i = std::get_if<platform::ImageDraw>(&item); i && i->object->Name() == name) return i->color;
    return std::nullopt;
  };
  ASSERT_TRUE(face("Shown") && face("Other") && face("Off"));
  EXPECT_EQ(*face("Shown"), t->tabOn->fill);
  EXPECT_EQ(*face("Other"), t->tab->fill);
  EXPECT_EQ(*face("Off"), t->buttonOff.fill);
  for (const Color c : {t->tabOn->fill, t->tab->fill}) {
    EXPECT_NE(c, t->buttonOff.fill);
    EXPECT_NE(c, t->button.fill);
  }
  EXPECT_NE(t->tabOn->fill, t->tab->fill);
}

// A title left at the default corner keeps the theme's margin from its frame's sides, at the left
// of the middle of its height; a title its template aligned, and a text that is no title, keep theirs.
TEST_F(DrawWalkTest, TitlesKeepAMarginFromTheirFramesSides) {
  WriteResource("theme.json", ReadSource("resources/theme.json"));
  WriteResource("prefab/Titled.json", R"({"name": "Titled", "rect": [90, 600, 900, 600], "components": [{"type": "Image"}], "children": [
    {"name": "Headline", "rect": [0, 0, 900, 120], "children": [{"name": "Text", "components": [{"type": "Text", "text": "Guild"}]}]},
    {"name": "HeadlineRank", "rect": [0, 150, 900, 60], "components": [{"type": "Text", "text": "Rank"}]},
    {"name": "HeadlineLog", "rect": [0, 250, 900, 60], "components": [{"type": "Text", "text": "Log", "alignment": "UpperRight"}]},
    {"name": "Note", "rect": [0, 350, 900, 60], "components": [{"type": "Text", "text": "Note"}]}]})");
  platform::Instantiate("prefab/Titled", MakeCanvas());
  driver_.Step();
  const platform::Theme* t = platform::theme::Current();
  ASSERT_NE(t, nullptr);
  ASSERT_GT(t->headline.width, 0);
  Walk();
  auto text = [this](const std::string& parent, const std::string& name) -> const platform::TextDraw* {
    for (const auto& item : items_)
      if (auto* d = std::get_if<platform::TextDraw>(&item); d && d->object->Name() == name && d->object->Parent()->Name() == parent) return d;
    return nullptr;
  };
  const struct {
    const char* parent;
    const char* name;
    float x, w;
    platform::TextAnchor alignment;
  } cases[] = {
      {"Titled", "HeadlineRank", 90 + t->headline.width, 900 - 2 * t->headline.width, platform::TextAnchor::MiddleLeft},
      {"Headline", "Text", 90 + t->headline.width, 900 - 2 * t->headline.width, platform::TextAnchor::MiddleLeft},
      {"Titled", "HeadlineLog", 90, 900, platform::TextAnchor::UpperRight},
      {"Titled", "Note", 90, 900, platform::TextAnchor::UpperLeft},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::TextDraw* d = text(c.parent, c.name);
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->rect.x, c.x);
    EXPECT_FLOAT_EQ(d->rect.w, c.w);
    EXPECT_EQ(d->alignment, c.alignment);
  }
}

// A bare label lying on a small picture (an amount on an item's tile) is read against a plate of
// its own; one beside the picture or on a picture as large as a background is not.
TEST_F(DrawWalkTest, ALabelOnATileIsReadAgainstAPlate) {
  WriteResource("theme.json", ReadSource("resources/theme.json"));
  GameObject* canvas = MakeCanvas();
  auto picture = platform::MakeSprite(test_support::MakePng(4, 4));
  auto make = [](const char* name, platform::Rect rect, GameObject* parent) {
    GameObject* o = GameObject::Create(name, parent);
    o->SetRect(rect);
    return o;
  };
  auto label = [&](const char* name, platform::Rect rect, GameObject* parent) {
    make(name, rect, parent)->AddComponent<platform::Text>()->SetText("12");
  };
  make("Background", {0, 0, 1080, 1920}, canvas)->AddComponent<platform::Image>()->sprite = picture;
  label("Headline", {40, 20, 600, 80}, canvas);
  GameObject* tile = make("Tile", {100, 200, 200, 200}, canvas);
  tile->AddComponent<platform::Image>()->sprite = picture;
  label("Amount", {0, 150, 200, 50}, tile);
  label("Beside", {320, 200, 300, 60}, canvas);
  driver_.Step();
  // A back end that reads its pictures: a mid grey, on which neither text colour would do well.
  struct Reading : Recorder {
    std::optional<Color> AverageColor(const std::shared_ptr<const platform::Sprite>&) override { return Color{0.5f, 0.5f, 0.5f, 1}; }
  } recorder;
  platform::draw::Walk(recorder);
  const platform::Theme* t = platform::theme::Current();
  ASSERT_NE(t, nullptr);

  std::vector<std::string> plates, texts;
  const platform::TextDraw* amount = nullptr;
  for (const auto& item : recorder.items) {
    if (auto* i = std::get_if<platform::ImageDraw>(&item); i && !i->sprite && i->object->Name() != "Canvas") {
      plates.push_back(i->object->Name());
      EXPECT_EQ(i->color, t->plate.fill);
      EXPECT_EQ(i->rect.y, 350);
      EXPECT_EQ(i->rect.h, 50);
    }
    if (auto* d = std::get_if<platform::TextDraw>(&item)) {
      texts.push_back(d->object->Name());
      if (d->object->Name() == "Amount") amount = d;
    }
  }
  EXPECT_EQ(plates, std::vector<std::string>{"Amount"});
  EXPECT_EQ(texts, (std::vector<std::string>{"Headline", "Amount", "Beside"}));
  ASSERT_NE(amount, nullptr);
  ASSERT_TRUE(amount->background);
  EXPECT_GE(platform::theme::Contrast(amount->runs[0].color, *amount->background), 4.5f);
}

// A close control that shows nothing of its own wears the theme's close picture; one with a label
// of its own, or coloured by its template, keeps what it has.
TEST_F(DrawWalkTest, ABareCloseControlShowsTheThemesClosePicture) {
  WriteResource("theme.json", R"({"name": "Theme", "children": [
    {"name": "Button", "components": [{"type": "Look", "fill": "#c9a14f"}]},
    {"name": "Close", "components": [{"type": "Look", "sprite": "misc/close"}]}]})");
  WriteResource("misc/close.png", test_support::MakePng(8, 8));
  WriteResource("prefab/Closing.json", R"({"name": "Closing", "children": [
    {"name": "PanelClose", "rect": [0, 0, 90, 90], "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "Close", "rect": [100, 0, 90, 90], "components": [{"type": "Image"}, {"type": "Button"}], "children": [
      {"name": "Label", "components": [{"type": "Text", "text": "Done"}]}]},
    {"name": "Tinted", "rect": [200, 0, 90, 90], "children": [
      {"name": "Close", "components": [{"type": "Image", "color": "#a33"}, {"type": "Button"}]}]}]})");
  platform::Instantiate("prefab/Closing", MakeCanvas());
  driver_.Step();
  const platform::Theme* t = platform::theme::Current();
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->closePicture, nullptr);
  Walk();
  std::vector<const platform::ImageDraw*> closes;
  for (const auto& item : items_)
    if (auto* i = std::get_if<platform::ImageDraw>(&item); i && i->object->Name().find("Close") != std::string::npos) closes.push_back(i);
  ASSERT_EQ(closes.size(), 3u);
  EXPECT_EQ(closes[0]->sprite, t->closePicture);
  EXPECT_EQ(closes[0]->color, Color{});
  EXPECT_EQ(closes[1]->sprite, nullptr);  // labelled: a button face
  EXPECT_EQ(closes[1]->color, t->button.fill);
  EXPECT_EQ(closes[2]->sprite, nullptr);  // its template chose a colour
}

// Only the content of a scroll view that is its own viewport is clipped and scrolls: the headline
// beside the list neither moves nor hides under it.
TEST_F(DrawWalkTest, AScrollViewThatIsItsOwnViewportClipsOnlyItsContent) {
  WriteResource("prefab/List.json", R"({"name": "Panel", "rect": [40, 300, 1000, 600], "components": [{"type": "ScrollRect", "content": "List"}], "children": [
    {"name": "Headline", "rect": [-40, -100, 1080, 90], "components": [{"type": "Text", "text": "Craftsmen", "raycastTarget": false}]},
    {"name": "List", "rect": [0, 0, 1000, 600], "components": [{"type": "VerticalLayoutGroup", "spacing": 20, "controlChildSize": true}], "children": [
      {"name": "Row1", "rect": [0, 0, 1000, 400], "components": [{"type": "Image"}, {"type": "Button"}]},
      {"name": "Row2", "rect": [0, 0, 1000, 400], "components": [{"type": "Image"}, {"type": "Button"}]}]}]})");
  GameObject* canvas = MakeCanvas();
  platform::Instantiate("prefab/List", canvas);
  driver_.Step();
  ASSERT_TRUE(driver_.Drag("Canvas/Panel/List/Row1", {0, -300}));
  Walk();
  const auto& headline = std::get<platform::TextDraw>(items_[0]);
  EXPECT_FALSE(headline.clip);
  EXPECT_EQ(headline.rect.y, 200);
  const auto& row = std::get<platform::ImageDraw>(items_[1]);
  ASSERT_TRUE(row.clip);
  EXPECT_EQ(row.clip->y, 300);
  EXPECT_LT(row.rect.y, 300);  // scrolled up under the clip's edge, not over the headline
  // A tap above the list, where the first row has scrolled to, does not reach it.
  EXPECT_EQ(platform::widgets::HitTest({500, 250}), nullptr);
  EXPECT_EQ(platform::widgets::HitTest({500, 320})->Name(), "Row1");
}

// A shadow goes with each image of its object: moved by its distance on the screen (the scale
// included), its opacity times the image's; switched off or fully transparent, there is none.
TEST_F(DrawWalkTest, AnImageComesWithTheShadowOfItsObject) {
  WriteResource("prefab/Button.json", R"({"name": "Button", "rect": [100, 100, 200, 80], "components": [
    {"type": "CanvasGroup", "alpha": 0.5}, {"type": "Image", "color": "#ffffffcc"},
    {"type": "Shadow", "effectColor": "#00000080", "effectDistance": [6, 8]}],
    "children": [{"name": "Plain", "components": [{"type": "Image"}]}]})");
  GameObject* canvas = MakeCanvas();
  GameObject* button = platform::Instantiate("prefab/Button", canvas);
  driver_.Step();
  Walk();
  ASSERT_EQ(items_.size(), 2u);
  const auto& drawn = std::get<platform::ImageDraw>(items_[0]);
  ASSERT_TRUE(drawn.shadow);
  EXPECT_FLOAT_EQ(drawn.shadow->offset.x, 6);
  EXPECT_FLOAT_EQ(drawn.shadow->offset.y, 8);
  EXPECT_NEAR(drawn.shadow->color.a, 0.5f * 0.8f * 128 / 255.0f, 1e-4f);
  EXPECT_FALSE(std::get<platform::ImageDraw>(items_[1]).shadow) << "a child has a shadow of its own or none";

  button->localScale = {2, 2, 1};
  Walk();
  EXPECT_FLOAT_EQ(std::get<platform::ImageDraw>(items_[0]).shadow->offset.x, 12);
  auto* shadow = button->GetComponent<platform::Shadow>();
  shadow->effectColor.a = 0;
  Walk();
  EXPECT_FALSE(std::get<platform::ImageDraw>(items_[0]).shadow);
  shadow->effectColor.a = 1;
  shadow->SetEnabled(false);
  Walk();
  EXPECT_FALSE(std::get<platform::ImageDraw>(items_[0]).shadow);
}

// Installed, a back end gets one walk at the end of every frame's drawing pass.
TEST_F(DrawWalkTest, DrawingPassWalksIntoTheInstalledBackEnd) {
  GameObject* canvas = MakeCanvas();
  GameObject::Create("Back", canvas)->AddComponent<platform::Image>()->color = {1, 0, 0, 1};
  Recorder recorder;
  platform::draw::SetBackend(&recorder);
  driver_.Step();
  platform::draw::SetBackend(nullptr);
  ASSERT_EQ(recorder.items.size(), 1u);
  EXPECT_EQ(std::get<platform::ImageDraw>(recorder.items[0]).color, (Color{1, 0, 0, 1}));
  recorder.items.clear();
  driver_.Step();
  EXPECT_TRUE(recorder.items.empty());
}

// ---- text markup as styled runs ----

struct RunCase {
  const char* markup;
  const char* fontStyle;
  std::vector<platform::TextRun> runs;
};

TEST_F(DrawWalkTest, MarkupBecomesStyledRuns) {
  const Color w{1, 1, 1, 1}, red{1, 0, 0, 1}, half{0, 0, 1, 128 / 255.0f};
  const std::vector<RunCase> cases = {
      {"plain", "", {{"plain", w, 32}}},
      {"a<#f00>b</color>c", "", {{"a", w, 32}, {"b", red, 32}, {"c", w, 32}}},
      {"<color=#0000ff80>x</color>", "", {{"x", half, 32}}},
      {"<color=#f00>a<color=nope>b</color>c</color>d", "", {{"abc", red, 32}, {"d", w, 32}}},
      {"</color></b>x", "", {{"x", w, 32}}},  // closing what is not open changes nothing
      {"<size=20>s</size><size=150%>p</size><size=+8>q<size=-4>r</size></size>", "",
       {{"s", w, 20}, {"p", w, 48}, {"q", w, 40}, {"r", w, 36}}},
      {"<b>b<i>bi</i></b><u>u</u>", "", {{"b", w, 32, true}, {"bi", w, 32, true, true}, {"u", w, 32, false, false, true}}},
      {"<link=\"u1\">name</link> <x>", "", {{"name <x>", w, 32}}},
      {"n<i>i</i>", "Bold", {{"n", w, 32, true}, {"i", w, 32, true, true}}},
      {"n", "BoldAndItalic", {{"n", w, 32, true, true}}},
      {"n", "bold", {{"n", w, 32}}},  // any other text is the normal style
  };
  for (const RunCase& c : cases) {
    WriteResource("prefab/T.json", std::string(R"({"name": "T", "components": [{"type": "Text", "fontStyle": ")") + c.fontStyle + "\"}]}");
    platform::resources::SetRoot(resources_);  // drop the cached template
    GameObject* o = platform::Instantiate("prefab/T");
    auto* text = o->GetComponent<platform::Text>();
    text->SetText(c.markup);
    const auto runs = text->Runs();
    ASSERT_EQ(runs.size(), c.runs.size()) << c.markup;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].text) << c.markup;
      EXPECT_EQ(runs[i].color, c.runs[i].color) << c.markup << " " << i;
      EXPECT_FLOAT_EQ(runs[i].size, c.runs[i].size) << c.markup << " " << i;
      EXPECT_EQ(runs[i].bold, c.runs[i].bold) << c.markup << " " << i;
      EXPECT_EQ(runs[i].italic, c.runs[i].italic) << c.markup << " " << i;
      EXPECT_EQ(runs[i].underline, c.runs[i].underline) << c.markup << " " << i;
    }
    platform::Destroy(o);
    driver_.Step();
  }
}

TEST_F(DrawWalkTest, TextAlignmentFromTheTemplateAndUnknownOnesReported) {
  WriteResource("prefab/A.json", R"({"name": "A", "components": [{"type": "Text", "alignment": "LowerRight"}]})");
  WriteResource("prefab/B.json", R"({"name": "B", "components": [{"type": "Text", "alignment": "Middle"}]})");
  platform::LogCapture log;
  EXPECT_EQ(platform::Instantiate("prefab/A")->GetComponent<platform::Text>()->alignment, platform::TextAnchor::LowerRight);
  EXPECT_EQ(platform::Instantiate("prefab/B")->GetComponent<platform::Text>()->alignment, platform::TextAnchor::UpperLeft);
  EXPECT_TRUE(log.Contains("unknown alignment \"Middle\""));
}

// ---- the wheel and the keyboard ----

class DesktopInputTest : public EngineTest {
 protected:
  DesktopInputTest() {
    WriteResource("prefab/Form.json", R"({"name": "Form", "children": [
      {"name": "Name", "rect": [0, 0, 500, 100], "components": [{"type": "Image"}, {"type": "InputField", "characterLimit": 4}]},
      {"name": "Mail", "rect": [0, 100, 500, 100], "components": [{"type": "Image"}, {"type": "InputField"}]},
      {"name": "Locked", "rect": [0, 200, 500, 100], "components": [{"type": "Image"}, {"type": "InputField", "interactable": false}]},
      {"name": "List", "rect": [0, 400, 500, 300], "components": [{"type": "Image"}, {"type": "ScrollRect"}], "children": [
        {"name": "Viewport", "components": [{"type": "Image"}], "children": [
          {"name": "Content", "rect": [0, 0, 500, 1000]}]}]},
      {"name": "Across", "rect": [0, 800, 500, 100], "components": [{"type": "Image"}, {"type": "ScrollRect", "horizontal": true, "vertical": false}], "children": [
        {"name": "Viewport", "components": [{"type": "Image"}], "children": [
          {"name": "Content", "rect": [0, 0, 2000, 100]}]}]}]})");
    platform::Instantiate("prefab/Form", MakeCanvas());
    driver_.Step();
    for (const char* name : {"Name", "Mail"}) {
      auto* field = platform::FindObject(std::string("Canvas/Form/") + name)->GetComponent<platform::InputField>();
      field->onValueChanged.AddListener([this, name](const std::string& t) { events_.push_back(std::string(name) + " " + t); });
      field->onEndEdit.AddListener([this, name](const std::string& t) { events_.push_back(std::string(name) + " end " + t); });
    }
  }
  void Tap(const char* name) {
    platform::input::Tap(platform::FindObject(std::string("Canvas/Form/") + name)->WorldRect().Center());
    driver_.Step();
  }
  std::vector<std::string> events_;
};

TEST_F(DesktopInputTest, TypingReachesOnlyTheFocusedFieldUntilTheEditEnds) {
  platform::input::TypeText("lost");  // no field has the focus
  driver_.Step();
  Tap("Name");
  platform::input::TypeText("ab");
  platform::input::TypeText("cde");  // the limit holds
  platform::input::EraseCharacter();
  driver_.Step();
  Tap("Mail");  // the focus moves: the first edit ends
  platform::input::TypeText("é");
  platform::input::EraseCharacter();  // a whole character goes
  platform::input::EraseCharacter();  // nothing left to erase
  platform::input::TypeText("m");
  platform::input::SubmitText();
  platform::input::TypeText("x");  // after Enter nothing has the focus
  driver_.Step();
  Tap("Locked");
  platform::input::TypeText("no");
  driver_.Step();
  Tap("Mail");
  Tap("List");  // a touch elsewhere ends the edit
  EXPECT_EQ(events_, (std::vector<std::string>{"Name ab", "Name abcd", "Name abc", "Name end abc", "Mail é", "Mail ",
                                               "Mail m", "Mail end m", "Mail end m"}));
  EXPECT_EQ(platform::FindObject("Canvas/Form/Locked")->GetComponent<platform::InputField>()->GetText(), "");
}

// The driver's typing is a whole edit: the tap that reaches the field leaves no focus behind
// that a later touch would end a second time.
TEST_F(DesktopInputTest, DriverTypingEndsItsEditOnce) {
  EXPECT_TRUE(driver_.Type("Canvas/Form/Name", "ab"));
  Tap("List");
  EXPECT_EQ(events_, (std::vector<std::string>{"Name ab", "Name end ab"}));
}

TEST_F(DesktopInputTest, WheelScrollsTheScrollViewUnderThePointer) {
  auto* list = platform::FindObject("Canvas/Form/List")->GetComponent<platform::ScrollRect>();
  auto* across = platform::FindObject("Canvas/Form/Across")->GetComponent<platform::ScrollRect>();
  platform::input::Scroll({250, 500}, {0, -240});  // turned towards the player: further down the list
  platform::input::Scroll({250, 50}, {0, -240});   // over no scroll view
  platform::input::Scroll({250, 850}, {0, -500});  // a list that only goes across moves across
  driver_.Step();
  EXPECT_EQ(platform::FindObject("Canvas/Form/List/Viewport/Content")->LocalRect().y, -240);
  EXPECT_EQ(platform::FindObject("Canvas/Form/Across/Viewport/Content")->LocalRect().x, -500);
  platform::input::Scroll({250, 500}, {0, 5000});  // clamped at the top
  driver_.Step();
  EXPECT_FLOAT_EQ(list->NormalizedPosition(), 1);
  EXPECT_LT(across->NormalizedPosition(), 1);
}

}  // namespace
