/*
 * Tests the screen checker on fixtures built by hand, then runs it over the gallery's real
 * screens. A fixture test places a few parts on a white canvas, steps the engine, draws offscreen
 * and compares the sorted subjects of one check's findings with the list expected, so parts that
 * must pass count as much as those that must fail. The exceptions list is read, matched and
 * written back in a test of its own. The last test, run once for each staged screen, lets a
 * finding through only if that list excuses it.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/sprite.h"
#include "platform/ui/widgets.h"
#include "state/language.h"
#include "tests/platform/engine/engine_test_fixture.h"
#include "tests/support/png.h"
#include "tests/support/test_support.h"
#include "tools/screen_gallery/gallery.h"

namespace gallery {
// Googletest finds this by argument-dependent lookup, so it has to stand in the namespace of
// Finding; a failed comparison of findings then prints their three fields instead of raw bytes.
void PrintTo(const Finding& f, std::ostream* os) { *os << f.check << " | " << f.subject << " | " << f.detail; }
}  // namespace gallery

namespace {

using gallery::Finding;
using platform::Color;
using platform::GameObject;

// On white, kGrey has a contrast of about 3.4:1 and fails the limit of 4.5:1, while on black
// kLightGrey reaches about 10:1 and passes. Tests that need a failing or a passing text lean on
// these values.
constexpr Color kWhite{1, 1, 1, 1}, kBlack{0, 0, 0, 1}, kGrey{0.55f, 0.55f, 0.55f, 1}, kLightGrey{0.7f, 0.7f, 0.7f, 1};

// A small screen drawn by the window's back end offscreen and checked: each check once with a
// fixture that fails it and once with one that passes.
class ScreenCheckTest : public EngineTest {
 protected:
  // The capture is 540 x 960 pixels for a canvas of 1080 x 1920 units, so one pixel stands for two
  // units. The white background is made first and therefore lies under everything else, and it
  // takes no taps.
  ScreenCheckTest() : capture_(540, 960) {
    canvas_ = MakeCanvas();
    Image("Background", {0, 0, 1080, 1920}, kWhite)->raycastTarget = false;
  }
  // Without a parent the part goes on the canvas, and its rectangle is relative to whichever
  // parent it has. Parts are drawn in the order they are made, so a later sibling covers an
  // earlier one; the covering tests rely on this. Inside this class the plain names Image, Text
  // and Button mean these helpers, which is why the widget types are written with platform::.
  platform::Image* Image(const char* name, platform::Rect rect, Color color, GameObject* parent = nullptr) {
    GameObject* o = GameObject::Create(name, parent ? parent : canvas_);
    o->SetRect(rect);
    auto* image = o->AddComponent<platform::Image>();
    image->color = color;
    return image;
  }
  // Labels take no taps, so a text on a button does not stand between the button and a tap on it.
  // The size of 48 units is what the rectangles in the tests are measured for: one 60 units high
  // holds a single line.
  platform::Text* Text(const char* name, platform::Rect rect, std::string text, Color color, GameObject* parent = nullptr) {
    GameObject* o = GameObject::Create(name, parent ? parent : canvas_);
    o->SetRect(rect);
    auto* t = o->AddComponent<platform::Text>();
    t->SetText(std::move(text));
    t->color = color;
    t->fontSize = 48;
    t->raycastTarget = false;
    return t;
  }
  GameObject* Button(const char* name, platform::Rect rect, Color face) {
    platform::Image* image = Image(name, rect, face);
    image->Object()->AddComponent<platform::Button>();
    return image->Object();
  }
  // The path is set by hand because the bytes are made in memory, and the findings name a picture
  // by its path. A size of 1 x 1 makes a placeholder, a larger one a real picture.
  std::shared_ptr<const platform::Sprite> Picture(const char* path, uint32_t w, uint32_t h) {
    auto sprite = platform::MakeSprite(test_support::MakePng(w, h));
    sprite->path = path;
    return sprite;
  }
  // The step comes before the drawing so that the frame shows the parts just added, and the checks
  // judge what was drawn. Findings of other checks are dropped: a fixture made for one check may
  // well fail another, as a bare grey button does no harm in a test of texts. It can be called
  // again in the same test after adding parts.
  std::vector<Finding> Check(const char* check) {
    driver_.Step();
    capture_.Draw();
    std::vector<Finding> out;
    for (const Finding& f : capture_.Check())
      if (f.check == check) out.push_back(f);
    return out;
  }
  // Gives the first finding on the subject only; where one part has several, look in the list
  // itself. With no finding the result is "(none)", which no expected detail equals, so the
  // comparison fails with a readable value.
  static std::string DetailOf(const std::vector<Finding>& findings, const std::string& subject) {
    for (const Finding& f : findings)
      if (f.subject == subject) return f.detail;
    return "(none)";
  }
  // Sorted, so an expected list must be in byte order whatever order the checks ran in. Duplicates
  // stay: a part with two findings is listed twice.
  static std::vector<std::string> Subjects(const std::vector<Finding>& findings) {
    std::vector<std::string> out;
    for (const Finding& f : findings) out.push_back(f.subject);
    std::sort(out.begin(), out.end());
    return out;
  }

  gallery::ScreenCapture capture_;
  GameObject* canvas_ = nullptr;
};

TEST(ContrastTest, FollowsTheRatioOfRelativeLuminances) {
  // The ratio is (lighter + 0.05) / (darker + 0.05) on relative luminances: 1.05 / 0.05 = 21 for
  // black and white, and 1 for two equal colours.
  EXPECT_NEAR(gallery::Contrast(kBlack, kWhite), 21, 0.01);
  EXPECT_NEAR(gallery::Contrast(kWhite, kWhite), 1, 0.001);
  EXPECT_NEAR(gallery::Contrast({0.4627f, 0.4627f, 0.4627f, 1}, kWhite), 4.54, 0.02);  // #767676, the lightest grey that passes
}

// The limit is tried from both sides: black on white passes at 21:1, kGrey fails at about 3.4:1,
// and white on white has no contrast at all.
TEST_F(ScreenCheckTest, ATextNeedsFourAndAHalfToOneAgainstWhatIsDrawnUnderIt) {
  ASSERT_TRUE(capture_.Ready());
  Text("Dark", {40, 100, 1000, 80}, "Dark on white", kBlack);
  Text("Grey", {40, 300, 1000, 80}, "Grey on white", kGrey);
  Text("Invisible", {40, 500, 1000, 80}, "White on white", kWhite);
  // Drawn on a dark patch, the same grey is legible; half transparent black on white is not.
  Image("Patch", {0, 700, 1080, 200}, kBlack);
  Text("GreyOnBlack", {40, 740, 1000, 80}, "Grey on black", kLightGrey);
  // With an alpha of 0.25 the black blends with the white behind it into a light grey, at roughly
  // 1.8:1. The text colour alone would pass, so this catches a check that leaves out the alpha.
  Text("Faint", {40, 1000, 1000, 80}, "Faint", {0, 0, 0, 0.25f});
  Text("Blank", {40, 1200, 1000, 80}, "   ", kWhite);  // nothing to read
  const std::vector<Finding> found = Check("contrast");
  EXPECT_EQ(Subjects(found), (std::vector<std::string>{"Canvas/Faint", "Canvas/Grey", "Canvas/Invisible"}));
  EXPECT_EQ(DetailOf(found, "Canvas/Invisible"), "1.00:1, no ink shows for \"White on white\"");
}

TEST_F(ScreenCheckTest, ATextMustFitItsRectangle) {
  ASSERT_TRUE(capture_.Ready());
  Text("Fits", {40, 100, 1000, 80}, "Short", kBlack);
  // A single word has no place to wrap, so it runs out of the width of 200.
  Text("TooLong", {40, 300, 200, 80}, "Averyveryverylongwordthatcannotwrap", kBlack);
  // This one can wrap, but at a width of 400 it needs several lines and the height of 60 holds
  // one.
  Text("TooManyLines", {40, 500, 400, 60}, "one two three four five six seven eight", kBlack);
  EXPECT_EQ(Subjects(Check("fit")), (std::vector<std::string>{"Canvas/TooLong", "Canvas/TooManyLines"}));
}

// A button passes with a visible label or a real picture, and being switched off does not excuse
// it. Bare and Off show neither, Blank has only spaces, and the 1 x 1 picture of Placeholder does
// not count.
TEST_F(ScreenCheckTest, EveryButtonInteractableOrNotShowsATextOrAPicture) {
  ASSERT_TRUE(capture_.Ready());
  Button("Bare", {40, 100, 400, 120}, kGrey);
  GameObject* labelled = Button("Labelled", {40, 300, 400, 120}, kGrey);
  // The rectangle is relative to the button, so this label covers its whole face.
  Text("Text", {0, 0, 400, 120}, "OK", kBlack, labelled);
  Button("Pictured", {40, 500, 400, 120}, kWhite)->GetComponent<platform::Image>()->sprite = Picture("menu/home", 8, 8);
  Button("Placeholder", {40, 700, 400, 120}, kWhite)->GetComponent<platform::Image>()->sprite = Picture("menu/tasks", 1, 1);
  // A stepper that cannot be used now still shows what it does.
  GameObject* off = Button("Off", {40, 900, 400, 120}, kGrey);
  off->GetComponent<platform::Button>()->interactable = false;
  GameObject* minus = Button("Minus", {40, 1100, 400, 120}, kGrey);
  minus->GetComponent<platform::Button>()->interactable = false;
  Text("Text", {0, 0, 400, 120}, "-", kBlack, minus);
  // A label left blank shows nothing; a stepper's picture with its label left empty shows what it does.
  GameObject* blank = Button("Blank", {40, 1300, 400, 120}, kGrey);
  blank->GetComponent<platform::Button>()->interactable = false;
  Text("Text", {0, 0, 400, 120}, "  ", kBlack, blank);
  GameObject* plus = Button("Plus", {40, 1500, 120, 120}, kWhite);
  plus->GetComponent<platform::Image>()->sprite = Picture("misc/plus", 8, 8);
  plus->GetComponent<platform::Button>()->interactable = false;
  // The empty label must not outweigh the picture: Plus passes by its sprite alone.
  Text("Text", {0, 0, 120, 120}, "", kBlack, plus);
  EXPECT_EQ(Subjects(Check("button")), (std::vector<std::string>{"Canvas/Bare", "Canvas/Blank", "Canvas/Off", "Canvas/Placeholder"}));
}

TEST_F(ScreenCheckTest, EveryPictureIsARealOneNotAPlaceholder) {
  ASSERT_TRUE(capture_.Ready());
  Image("Real", {40, 100, 200, 200}, kWhite)->sprite = Picture("hero/hero1", 16, 16);
  Image("Placeholder", {40, 400, 200, 200}, kWhite)->sprite = Picture("misc/plus", 1, 1);
  // A full-sized fall-back picture is no placeholder to this check; the "missing" check reports it
  // instead.
  Image("Question", {40, 700, 200, 200}, kWhite)->sprite = Picture(gallery::kFallbackPicture, 16, 16);
  // A sprite whose bytes cannot be decoded is reported like a placeholder, though it has a path
  // and data.
  auto broken = std::make_shared<platform::Sprite>();
  broken->path = "misc/broken";
  broken->bytes = "not a picture";
  Image("Broken", {40, 1000, 200, 200}, kWhite)->sprite = broken;
  platform::LogCapture log;  // the back end's warning about it
  Image("Plain", {40, 1300, 200, 200}, kGrey);  // a plain rectangle is no picture to judge
  // One clear pixel is the invisible picture of an area that takes taps, no placeholder.
  SDL_Surface* clear = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
  // RGBA32 names the order of the bytes in memory on every platform, so byte 3 is the alpha; zero
  // makes the pixel fully clear. That is what sets this 1 x 1 picture apart from the placeholder
  // above.
  static_cast<Uint8*>(clear->pixels)[3] = 0;
  ASSERT_EQ(IMG_SavePNG(clear, (resources_ / "transparent.png").c_str()), 0);
  SDL_FreeSurface(clear);
  auto transparent = std::make_shared<platform::Sprite>();
  transparent->path = "misc/transparent";
  transparent->file = resources_ / "transparent.png";
  Image("Clear", {40, 1600, 200, 200}, kWhite)->sprite = transparent;
  // Off the screen nothing is judged.
  Image("Away", {2000, 100, 200, 200}, kWhite)->sprite = Picture("misc/check", 1, 1);
  const std::vector<Finding> found = Check("picture");
  EXPECT_EQ(Subjects(found), (std::vector<std::string>{"Canvas/Broken", "Canvas/Placeholder"}));  // the question mark: "missing"
  EXPECT_EQ(DetailOf(found, "Canvas/Placeholder"), "\"misc/plus\" is a 1 x 1 placeholder");
}

TEST(LanguageKeyShapeTest, TellsKeysFromRealTexts) {
  struct Case {
    const char* text;
    bool key;
  };
  // The cases mark the border of the guess. A dot or colon has to join two parts without a space:
  // "GuildTask:7" is a key even within a sentence, "Gold: 100" is not, and "BaseItem:" has nothing
  // after its colon. Brackets and blanks around a key do not hide it. Numbers, times,
  // abbreviations and web or mail names must stay out, since a false hit would fail a good screen.
  const Case cases[] = {
      {"Tutorial02.Headline", true},
      {"Response.User.Unknown", true},
      {"(CompetitionTaskQuality:2)", true},
      {"GuildTask:100", true},
      {"[AdsController.InvalidRequestData]", true},
      {"All.1Day", true},
      {"Reward: GuildTask:7, soon", true},  // inside a sentence
      {"  Lang.Version\n", true},
      {"1.5", false},
      {"12:30", false},
      {"Costs 1.5 gold at 12:30.", false},
      {"Level 5. Ready", false},
      {"Done.", false},
      {"Lv.5", false},
      {"www.varnhold.com/terms", false},
      {"https://Varnhold.example/Terms", false},
      {"support@Varnhold.com", false},
      {"Varnhold.com", false},
      {"e.g. this", false},
      {"U.S.A.", false},
      {"A.B", false},
      {"Gold: 100", false},
      {"Name:", false},
      {"BaseItem:", false},
      {"(x2)", false},
      {"[New]", false},
      {"Hello world", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(gallery::LooksLikeKey(c.text), c.key) << '"' << c.text << '"';
}

// A key is caught in two ways: because it was asked for and had no text, or because of its shape.
// "Farewell" looks like a plain word, so only the first way can find it; "Tutorial02.Headline" was
// never asked for, so only the second can.
TEST_F(ScreenCheckTest, NoTextIsARawLanguageKey) {
  ASSERT_TRUE(capture_.Ready());
  Language::Add("Shop.Title", "Shop");
  Text("Found", {40, 100, 1000, 80}, Language::Get("Shop.Title"), kBlack);
  Text("Asked", {40, 300, 1000, 80}, Language::Get("Farewell"), kBlack);  // a key without a text comes back as itself
  Text("Formatted", {40, 500, 1000, 80}, Language::Get("GuildTask:{0}", 7), kBlack);
  Text("Shaped", {40, 700, 1000, 80}, "Tutorial02.Headline", kBlack);
  // Holds the missing key "Farewell" as a word, next to a time and a decimal number, and must
  // still pass: one word of a sentence is not a raw key.
  Text("Sentence", {40, 900, 1000, 80}, "Farewell at 12:30, 1.5 gold.", kBlack);
  const std::vector<Finding> found = Check("key");
  EXPECT_EQ(Subjects(found), (std::vector<std::string>{"Canvas/Asked", "Canvas/Formatted", "Canvas/Shaped"}));
  EXPECT_EQ(DetailOf(found, "Canvas/Asked"), "\"Farewell\" is a language key without a text");
  EXPECT_EQ(DetailOf(found, "Canvas/Shaped"), "\"Tutorial02.Headline\" has the shape of a language key");
}

// An image with neither sprite nor colour of its own is reported if its name says that it is a
// picture, as Icon, CoinImage and Checkmark do. A failed SetSprite is reported whatever the name,
// and so is the fall-back picture.
TEST_F(ScreenCheckTest, NoPictureIsMissing) {
  ASSERT_TRUE(capture_.Ready());
  Image("Icon", {40, 100, 100, 100}, Color{});           // named a picture, painted by the theme
  Image("CoinImage", {200, 100, 100, 100}, Color{});     // by a part of its name
  Image("Checkmark", {360, 100, 100, 100}, Color{});
  {
    // The inner block ends the capture right after SetSprite, so that it holds back this one
    // warning and none that come later.
    platform::LogCapture log;  // the warning about the sprite not found
    Image("Mark", {520, 100, 100, 100}, Color{})->SetSprite("dice/mark");  // asked for a sprite that is not there
  }
  Image("Question", {680, 100, 100, 100}, kWhite)->sprite = Picture(gallery::kFallbackPicture, 16, 16);
  // Surfaces the theme paints on purpose, and pictures that are there or coloured.
  Image("Tick", {40, 300, 100, 100}, Color{});  // no picture's name
  Image("ItemPanel", {200, 300, 300, 300}, Color{});
  GameObject* card = Image("Item", {40, 700, 300, 300}, Color{})->Object();  // a card that holds its parts
  // Its subject would be Canvas/Item/Icon, so it cannot be mistaken for the Canvas/Icon that must
  // fail.
  Image("Icon", {20, 20, 100, 100}, kWhite, card)->sprite = Picture("item/sword", 8, 8);
  Image("Portrait", {600, 300, 100, 100}, kWhite)->sprite = Picture("hero/hero1", 8, 8);
  // Named a picture and without a sprite, but the grey is a colour set on it, so it passes.
  Image("Picture", {760, 300, 100, 100}, kGrey);
  // Has "Icon" in its name, yet it is a button with a face painted by the theme, so it passes too.
  Button("IconButton", {40, 1100, 200, 100}, Color{});
  const std::vector<Finding> found = Check("missing");
  EXPECT_EQ(Subjects(found), (std::vector<std::string>{"Canvas/Checkmark", "Canvas/CoinImage", "Canvas/Icon", "Canvas/Mark", "Canvas/Question"}));
  EXPECT_EQ(DetailOf(found, "Canvas/Mark"), "its picture \"dice/mark\" is not there: the theme paints a plain square");
  EXPECT_EQ(DetailOf(found, "Canvas/Question"), "the fall-back picture \"symbol/question\"");
}

TEST_F(ScreenCheckTest, EveryTextIsReadableAtItsScaleAndCutOnlyWhereNoLineFits) {
  ASSERT_TRUE(capture_.Ready());
  // The theme lets a text too long for its rectangle shrink to 12 units, then cuts it.
  WriteResource("theme.json", R"({"name": "Theme", "children": [
    {"name": "Screen", "components": [{"type": "Look", "fill": "#fff"}]},
    {"name": "Panel", "components": [{"type": "Look", "fill": "#fff"}]},
    {"name": "Text", "components": [{"type": "Look", "width": 12}]}]})");
  platform::LogCapture log;  // the kinds the theme leaves out
  Text("Large", {40, 100, 1000, 80}, "Large enough", kBlack);
  Text("Tiny", {40, 200, 1000, 80}, "Tiny", kBlack)->fontSize = 20;
  GameObject* card = Image("Card", {40, 300, 1000, 300}, kLightGrey)->Object();
  // The scale of the card applies to its label: 48 x 0.35 = 16.8 units, or 8.4 pixels in this
  // capture. The 16.00 units expected below match 8 whole pixels. The font size of 48 alone would
  // pass.
  card->localScale = {0.35f, 0.35f, 1};
  Text("Name", {0, 0, 1000, 100}, "On a card", kBlack, card);
  Text("Shrunk", {40, 500, 300, 60}, "a long line that shrinks to fit one row", kBlack);
  Text("Cut", {40, 700, 40, 400}, "Stonereaver", kBlack);  // one word: it cannot wrap, and is cut
  // The text brings its own ellipsis and is not cut by the theme. In a height of 300 there is room
  // for more lines, so it is reported; OneLine, at a height of 60, is not.
  Text("Ellipsis", {40, 1200, 600, 300}, "On a\u2026", kBlack);
  Text("OneLine", {40, 1600, 600, 60}, "Last\u2026", kBlack);  // no room for a second line
  // Canvas/Cut is expected twice, once for the size it shrank to and once for the cut.
  const std::vector<Finding> found = Check("small");
  EXPECT_EQ(Subjects(found),
            (std::vector<std::string>{"Canvas/Card/Name", "Canvas/Cut", "Canvas/Cut", "Canvas/Ellipsis", "Canvas/Shrunk", "Canvas/Tiny"}));
  EXPECT_EQ(DetailOf(found, "Canvas/Card/Name"), "\"On a card\" is set 16.00 units high");
  EXPECT_EQ(DetailOf(found, "Canvas/Ellipsis"), "\"On a\u2026\" ends in an ellipsis where another line fits");
  // DetailOf would give only the first of the two findings on Canvas/Cut, so this one is looked up
  // whole, by check, subject and detail.
  EXPECT_NE(std::find(found.begin(), found.end(), Finding{"small", "Canvas/Cut", "\"Stonereaver\" ends in an ellipsis where another line fits"}),
            found.end());
}

TEST_F(ScreenCheckTest, EveryPartStaysInsideItsDialogAndOnTheScreen) {
  ASSERT_TRUE(capture_.Ready());
  // Attributes begins at 700 and is 500 wide, so it ends at 1200 in a panel of 1000: 200 past the
  // frame. Its Label lies beyond the frame as well but inside its parent, and only the parent is
  // reported. Row lies far below the panel's end, but inside a scrolling list, which is allowed.
  WriteResource("prefab/Dialog.json", R"({"name": "Dialog", "components": [{"type": "Image", "color": "#0008"}], "children": [
    {"name": "Panel", "rect": [40, 400, 1000, 800], "components": [{"type": "Image"}], "children": [
      {"name": "Inside", "rect": [20, 20, 400, 200], "components": [{"type": "Image", "color": "#888"}]},
      {"name": "Attributes", "rect": [700, 100, 500, 200], "components": [{"type": "Image", "color": "#888"}], "children": [
        {"name": "Label", "rect": [400, 0, 100, 100], "components": [{"type": "Image", "color": "#000"}]}]},
      {"name": "List", "rect": [20, 300, 960, 400], "components": [{"type": "ScrollRect"}], "children": [
        {"name": "Viewport", "children": [
          {"name": "Content", "rect": [0, 0, 960, 1200], "children": [
            {"name": "Row", "rect": [0, 1000, 960, 200], "components": [{"type": "Image", "color": "#888"}]}]}]}]}]}]})");
  platform::Instantiate("prefab/Dialog", canvas_);
  // 800 + 400 = 1200, which is 120 past the screen's width of 1080.
  Image("Banner", {800, 1700, 400, 100}, kGrey);
  Image("Away", {2000, 100, 200, 200}, kGrey);  // wholly off the screen: not drawn where one sees it
  const std::vector<Finding> found = Check("outside");
  EXPECT_EQ(Subjects(found), (std::vector<std::string>{"Canvas/Banner", "Canvas/Dialog/Panel/Attributes"}));
  EXPECT_EQ(DetailOf(found, "Canvas/Dialog/Panel/Attributes"), "reaches 200.00 units past its dialog's frame Canvas/Dialog/Panel");
  EXPECT_EQ(DetailOf(found, "Canvas/Banner"), "reaches 120.00 units past the screen's edge");
}

TEST_F(ScreenCheckTest, AListLongerThanItsViewScrollsToItsEnd) {
  ASSERT_TRUE(capture_.Ready());
  // Scrolls and Stuck have the same content, 900 tall in a view of 400; only Stuck has vertical
  // scrolling off. In Short the content claims 300 while its row ends at 800, so scrolling to the
  // end would never show the row. Plain has no scrolling and stacks two rows of 300 in a height of
  // 400; Fits stacks the same rows in 800 and passes.
  WriteResource("prefab/Lists.json", R"({"name": "Lists", "children": [
    {"name": "Scrolls", "rect": [0, 0, 500, 400], "components": [{"type": "ScrollRect"}], "children": [
      {"name": "Viewport", "children": [
        {"name": "Content", "rect": [0, 0, 500, 900], "children": [
          {"name": "Row", "rect": [0, 700, 500, 200], "components": [{"type": "Image", "color": "#888"}]}]}]}]},
    {"name": "Stuck", "rect": [540, 0, 500, 400], "components": [{"type": "ScrollRect", "vertical": false}], "children": [
      {"name": "Viewport", "children": [
        {"name": "Content", "rect": [0, 0, 500, 900], "children": [
          {"name": "Row", "rect": [0, 700, 500, 200], "components": [{"type": "Image", "color": "#888"}]}]}]}]},
    {"name": "Short", "rect": [0, 500, 500, 400], "components": [{"type": "ScrollRect"}], "children": [
      {"name": "Viewport", "children": [
        {"name": "Content", "rect": [0, 0, 500, 300], "children": [
          {"name": "Row", "rect": [0, 600, 500, 200], "components": [{"type": "Image", "color": "#888"}]}]}]}]},
    {"name": "Plain", "rect": [540, 500, 500, 400], "components": [{"type": "VerticalLayoutGroup", "fitContent": false}], "children": [
      {"name": "A", "rect": [0, 0, 500, 300], "components": [{"type": "Image", "color": "#888"}]},
      {"name": "B", "rect": [0, 0, 500, 300], "components": [{"type": "Image", "color": "#666"}]}]},
    {"name": "Fits", "rect": [540, 1000, 500, 800], "components": [{"type": "VerticalLayoutGroup", "fitContent": false}], "children": [
      {"name": "A", "rect": [0, 0, 500, 300], "components": [{"type": "Image", "color": "#888"}]},
      {"name": "B", "rect": [0, 0, 500, 300], "components": [{"type": "Image", "color": "#666"}]}]}]})");
  platform::Instantiate("prefab/Lists", canvas_);
  const std::vector<Finding> found = Check("scroll");
  EXPECT_EQ(Subjects(found), (std::vector<std::string>{"Canvas/Lists/Plain", "Canvas/Lists/Short", "Canvas/Lists/Stuck"}));
  EXPECT_EQ(DetailOf(found, "Canvas/Lists/Stuck"), "its content is 900.00 units tall in a view of 400.00 and does not scroll that way");
}

// The check sends a tap to the centre of each control and expects the control itself to get it.
// Over and Under share one rectangle, and the later one wins.
TEST_F(ScreenCheckTest, NoControlIsCoveredByAnotherThatTakesItsTaps) {
  ASSERT_TRUE(capture_.Ready());
  GameObject* free = Button("Free", {40, 100, 400, 120}, kGrey);
  Text("Text", {0, 0, 400, 120}, "Free", kBlack, free);  // its own label takes no tap: fine
  GameObject* hidden = Button("Hidden", {40, 300, 400, 120}, kGrey);
  Text("Text", {0, 0, 400, 120}, "Hidden", kBlack, hidden);
  // Spans y 250 to 470 and so covers all of Hidden, centre included. It takes the tap but is no
  // control, which the detail says in brackets. Being half transparent does not spare the label
  // below it.
  Image("Sheet", {0, 250, 1080, 220}, {1, 1, 1, 0.5f});  // a sheet above that swallows taps
  GameObject* under = Button("Under", {40, 600, 400, 120}, kGrey);
  Text("Text", {0, 0, 400, 120}, "Under", kBlack, under);
  GameObject* over = Button("Over", {40, 600, 400, 120}, kGrey);
  Text("Text", {0, 0, 400, 120}, "Over", kBlack, over);
  const std::vector<Finding> found = Check("covered");
  // Their labels are drawn over too.
  EXPECT_EQ(Subjects(found), (std::vector<std::string>{"Canvas/Hidden", "Canvas/Hidden/Text", "Canvas/Under", "Canvas/Under/Text"}));
  EXPECT_EQ(DetailOf(found, "Canvas/Under"), "a tap on its centre reaches Canvas/Over");
  EXPECT_EQ(DetailOf(found, "Canvas/Hidden"), "a tap on its centre reaches Canvas/Sheet (which takes no tap)");
}

// Here the same check looks at texts: how much of a text's ink is painted over by later parts. A
// small share is let pass, as the badge shows.
TEST_F(ScreenCheckTest, NoTextIsDrawnOverByAnotherPartUnlessTheWholeScreenIsCovered) {
  ASSERT_TRUE(capture_.Ready());
  Text("Clear", {40, 100, 1000, 80}, "Nothing over it", kBlack);
  Text("Hidden", {40, 300, 1000, 80}, "Half of it hidden", kBlack);
  Image("Card", {300, 280, 780, 120}, kGrey);  // a later part over its right half
  Text("Cornered", {40, 500, 1000, 80}, "A badge on its last letter", kBlack);
  Image("Badge", {40, 500, 12, 12}, kGrey);  // a corner of one letter: a badge, no hidden word
  Text("Overlapped", {40, 700, 1000, 80}, "Text over text", kBlack);
  // The same words at the same place, drawn later: only the lower text is reported, the upper one
  // is fully visible.
  Text("Overlapping", {40, 700, 1000, 80}, "Text over text", kGrey);
  const std::vector<Finding> found = Check("covered");
  EXPECT_EQ(Subjects(found), (std::vector<std::string>{"Canvas/Hidden", "Canvas/Overlapped"}));
  // The details are compared in pieces because the percentage between them depends on how the font
  // is drawn.
  EXPECT_NE(DetailOf(found, "Canvas/Hidden").find("\"Half of it hidden\": "), std::string::npos);
  EXPECT_NE(DetailOf(found, "Canvas/Hidden").find("% of its ink is drawn over, most by Canvas/Card"), std::string::npos);
  EXPECT_NE(DetailOf(found, "Canvas/Overlapped").find("most by Canvas/Overlapping"), std::string::npos);

  // A dialog's dimming over the whole screen covers what lies below on purpose: the texts it
  // dims are not counted as covered by it.
  Image("Dimming", {0, 0, 1080, 1920}, {0, 0, 0, 0.5f})->raycastTarget = false;
  // Draws and checks again with the dimming on top. The list must be the same as before: Clear and
  // Cornered do not join it, and the two real faults do not drop out of it.
  EXPECT_EQ(Subjects(Check("covered")), (std::vector<std::string>{"Canvas/Hidden", "Canvas/Overlapped"}));
}

// Steps and draws by hand because the helper checks the whole screen and keeps one check. Here all
// checks run below the panel, and the full list is compared, so the panel may have no other
// finding. The grey text outside would fail on contrast if it were looked at.
TEST_F(ScreenCheckTest, ChecksBelowARootLeaveTheRestOfTheScreenAlone) {
  ASSERT_TRUE(capture_.Ready());
  Text("Outside", {40, 100, 1000, 80}, "Grey", kGrey);
  GameObject* panel = Image("Panel", {0, 400, 1080, 600}, kBlack)->Object();
  Text("Inside", {40, 40, 1000, 80}, "Black on black", kBlack, panel);
  driver_.Step();
  capture_.Draw();
  EXPECT_EQ(capture_.Check(panel), (std::vector<Finding>{{"contrast", "Canvas/Panel/Inside", "1.00:1, no ink shows for \"Black on black\""}}));
}

TEST(ExceptionsTest, AreReadBySubjectOrAnyAndWrittenBackAsRead) {
  test_support::TempDir dir;
  const auto file = dir.Path() / "exceptions.txt";
  test_support::WriteWholeFile(file, "# known\n\n"
                                     "Main/Scene | contrast | Canvas/Title | untheme text colour\n"
                                     "Main/NewsPanel | picture | * | placeholder picture | pictures generated elsewhere\n"
                                     "Main/Broken | fit\n");
  platform::LogCapture log;
  const std::vector<gallery::Exception> read = gallery::ReadExceptions(file);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "exceptions.txt:5: not \"screen | check | subject | reason\""));
  EXPECT_EQ(read[1].reason, "placeholder picture | pictures generated elsewhere");
  // An entry has no detail, so a finding is excused by screen, check and subject whatever its
  // measured value. The star in the second entry stands for any subject.
  const Finding title{"contrast", "Canvas/Title", "2.1:1"}, other{"contrast", "Canvas/Other", "2.1:1"},
      picture{"picture", "Canvas/NewsPanel/Icon", "a 1 x 1 placeholder"};
  EXPECT_TRUE(gallery::Excusing(read, "Main/Scene", title));
  EXPECT_FALSE(gallery::Excusing(read, "Main/Scene", other));
  EXPECT_FALSE(gallery::Excusing(read, "Heroes/Scene", title));
  EXPECT_TRUE(gallery::Excusing(read, "Main/NewsPanel", picture));

  // Writes over the file it was read from; the second reading must give back the same two entries,
  // the bar inside the reason included.
  ASSERT_TRUE(gallery::WriteExceptions(file, read));
  const std::vector<gallery::Exception> again = gallery::ReadExceptions(file);
  ASSERT_EQ(again.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(again[i].screen, read[i].screen);
    EXPECT_EQ(again[i].subject, read[i].subject);
    EXPECT_EQ(again[i].reason, read[i].reason);
  }
}

// Every screen of the gallery at each staging, at every shape, passes its checks or has its
// faults listed in the exceptions file; a ctest entry per screen and staging names it
// (Main_NewsPanel, played_Main_NewsPanel).
class GalleryScreenTest : public test_support::FreshProcess, public ::testing::WithParamInterface<std::string> {};

TEST_P(GalleryScreenTest, PassesItsChecksAtEveryShape) {
  // The id names both the screen and its staging. The same id is looked up in the exceptions
  // below, so an entry for one staging does not excuse another.
  const auto [screen, staging] = gallery::FindStaged(GetParam());
  ASSERT_TRUE(screen);
  const auto exceptions = gallery::ReadExceptions(gallery::ExceptionsFile(VARNHOLD_SOURCE_DIR));
  // One stage serves all shapes: the screen is opened once and then shot at each shape, with the
  // shape's name traced into any failure.
  gallery::Stage stage(std::filesystem::path(VARNHOLD_SOURCE_DIR) / "resources", staging);
  std::string reason;
  ASSERT_TRUE(stage.Open(*screen, &reason)) << reason;
  for (const gallery::Shape& shape : gallery::kShapes) {
    SCOPED_TRACE(shape.name);
    // Expecting rather than asserting lets one run list every finding without an excuse, in the
    // form of an exceptions line.
    for (const Finding& f : stage.Shoot(*screen, shape))
      EXPECT_TRUE(gallery::Excusing(exceptions, GetParam(), f))
          << GetParam() << " | " << f.check << " | " << f.subject << " | " << f.detail
          << "\n(mend it, or list it with its reason in tools/screen_gallery/exceptions.txt: tools/gallery --write-exceptions)";
  }
}

// Called while the tests are being registered, before any fixture exists, so it can use only the
// gallery's own list. Each id must lead back to its screen through FindStaged.
std::vector<std::string> ScreenIds() {
  std::vector<std::string> ids;
  for (const auto& [screen, staging] : gallery::StagedScreens()) ids.push_back(gallery::StagedId(*screen, staging));
  return ids;
}

INSTANTIATE_TEST_SUITE_P(Gallery, GalleryScreenTest, ::testing::ValuesIn(ScreenIds()), [](const auto& info) {
  std::string name = info.param;
  // Test names may hold only letters, digits and underscores, so "Main/NewsPanel" becomes
  // "Main_NewsPanel". Names must also be unique: two ids that differ only in such a sign would
  // clash. The unsigned char matters because isalnum is undefined for negative values.
  std::replace_if(name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
  return name;
});

}  // namespace
