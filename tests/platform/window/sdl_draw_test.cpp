#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/engine/sprite.h"
#include "platform/ui/draw.h"
#include "platform/ui/shadow.h"
#include "platform/window/sdl_draw.h"
#include "tests/platform/engine/engine_test_fixture.h"
#include "tests/support/png.h"

namespace {

using platform::GameObject;
using Rgb = std::array<int, 3>;

// The window's back end drawing into a software renderer on a surface of its own: what it
// draws is read back pixel by pixel, without a display.
class SdlDrawTest : public EngineTest {
 protected:
  // The default reference resolution (1080 x 1920) into 540 x 1080: half size, a bar of 60
  // pixels above and below.
  SdlDrawTest() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 540, 1080, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    backend_ = std::make_unique<platform::window::SdlDraw>(renderer_);
    canvas_ = MakeCanvas();
    Add("Background", {0, 0, 1080, 1920}, {1, 0, 0, 1});
  }
  ~SdlDrawTest() override {
    platform::sprites::ResetSources();
    backend_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  platform::Image* Add(const char* name, platform::Rect rect, platform::Color color, GameObject* parent = nullptr) {
    GameObject* o = GameObject::Create(name, parent ? parent : canvas_);
    o->SetRect(rect);
    auto* image = o->AddComponent<platform::Image>();
    image->color = color;
    return image;
  }
  platform::Text* AddText(const char* name, platform::Rect rect, std::string text) {
    GameObject* o = GameObject::Create(name, canvas_);
    o->SetRect(rect);
    auto* t = o->AddComponent<platform::Text>();
    t->SetText(std::move(text));
    return t;
  }
  void Draw() {
    driver_.Step();
    backend_->present = false;
    platform::draw::Walk(*backend_);
  }
  // The pixel at a canvas point.
  Rgb At(platform::Vec2 canvas) const { return Pixel(backend_->ToPixel(canvas)); }
  Rgb Pixel(platform::Vec2 p) const {
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + static_cast<int>(p.y) * surface_->pitch;
    const Uint8* px = row + static_cast<int>(p.x) * 4;
    return {px[0], px[1], px[2]};
  }
  static bool Near(const Rgb& a, const Rgb& b) {
    for (int i = 0; i < 3; ++i)
      if (std::abs(a[i] - b[i]) > 2) return false;
    return true;
  }
  // Pixels in a canvas rectangle that differ from the background red.
  struct Marks {
    int count = 0;
    double meanX = 0, meanY = 0;
  };
  Marks MarksIn(platform::Rect r, const std::function<bool(const Rgb&)>& wanted) const {
    Marks m;
    const platform::Vec2 a = backend_->ToPixel({r.x, r.y}), b = backend_->ToPixel({r.x + r.w, r.y + r.h});
    for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
      for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x)
        if (wanted(Pixel({static_cast<float>(x), static_cast<float>(y)}))) {
          ++m.count;
          m.meanX += x;
          m.meanY += y;
        }
    if (m.count) m.meanX /= m.count, m.meanY /= m.count;
    return m;
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<platform::window::SdlDraw> backend_;
  GameObject* canvas_ = nullptr;
};

TEST_F(SdlDrawTest, ImagesFillTheirRectanglesInTheFittedCanvas) {
  Add("Half", {0, 0, 540, 400}, {0, 0, 1, 0.5f});
  Add("Bar", {0, 1000, 1080, 100}, {0, 1, 0, 1})->SetFillAmount(0.25f);
  auto* grey = Add("Picture", {0, 1200, 1080, 400}, {1, 1, 1, 1});
  auto* tinted = Add("Tinted", {0, 1600, 1080, 200}, {1, 0, 0, 1});
  auto* missing = Add("Missing", {540, 0, 540, 400}, {0, 1, 1, 1});
  // A 1 x 4 picture from a bundle: rows of grey 0, 40, 80, 120.
  const auto sprite = platform::MakeSprite(test_support::MakePng(1, 4));
  platform::sprites::SetSource("item", [sprite](std::string_view name) {
    return name == "strip" ? sprite : std::shared_ptr<platform::Sprite>();
  });
  grey->SetSprite("item/strip");
  tinted->SetSprite("item/strip");
  {
    platform::LogCapture log;
    missing->SetSprite("item/none");  // no picture: the rectangle in its colour
  }
  Draw();

  EXPECT_TRUE(Near(Pixel({270, 30}), {0, 0, 0})) << "the bar above the canvas";
  EXPECT_TRUE(Near(Pixel({270, 1050}), {0, 0, 0})) << "the bar below";
  EXPECT_TRUE(Near(At({800, 700}), {255, 0, 0}));
  EXPECT_TRUE(Near(At({100, 100}), {128, 0, 127})) << "half blue over red";
  EXPECT_TRUE(Near(At({200, 1050}), {0, 255, 0})) << "inside the filled quarter";
  EXPECT_TRUE(Near(At({600, 1050}), {255, 0, 0})) << "beyond the fill";
  EXPECT_TRUE(Near(At({500, 1450}), {80, 80, 80})) << "the picture's third row";
  EXPECT_TRUE(Near(At({500, 1775}), {120, 0, 0})) << "the picture's last row, tinted red";
  EXPECT_TRUE(Near(At({800, 200}), {0, 255, 255}));
}

// A shadow is the image again, moved and tinted by the shadow's colour, under the image.
TEST_F(SdlDrawTest, AShadowIsADarkerCopyUnderTheImage) {
  auto* plain = Add("Plain", {100, 100, 200, 200}, {0, 1, 0, 1});
  auto* shadow = plain->Object()->AddComponent<platform::Shadow>();
  shadow->effectColor = {0, 0, 0, 1};
  shadow->effectDistance = {40, 40};
  auto* picture = Add("Picture", {500, 100, 200, 200}, {1, 1, 1, 1});
  const auto sprite = platform::MakeSprite(test_support::MakePng(1, 4));
  platform::sprites::SetSource("item", [sprite](std::string_view) { return sprite; });
  picture->SetSprite("item/strip");
  auto* under = picture->Object()->AddComponent<platform::Shadow>();
  under->effectColor = {0, 0, 1, 1};
  under->effectDistance = {40, 40};
  Draw();
  EXPECT_TRUE(Near(At({200, 200}), {0, 255, 0})) << "the image over its shadow";
  EXPECT_TRUE(Near(At({320, 320}), {0, 0, 0})) << "the shadow beyond the image";
  EXPECT_TRUE(Near(At({80, 80}), {255, 0, 0})) << "nothing before it";
  EXPECT_TRUE(Near(At({720, 320}), {0, 0, 120})) << "the picture's last row tinted by the shadow's colour";

  shadow->SetEnabled(false);
  Draw();
  EXPECT_TRUE(Near(At({320, 320}), {255, 0, 0}));
}

TEST_F(SdlDrawTest, ScrollViewsClipTheirRowsAndTheFadeCoversAll) {
  GameObject* list = GameObject::Create("List", canvas_);
  list->SetRect({0, 200, 1080, 400});
  GameObject* viewport = GameObject::Create("Viewport", list);
  GameObject* content = GameObject::Create("Content", viewport);
  content->SetRect({0, 0, 1080, 1000});
  Add("Row", {0, 300, 1080, 400}, {0, 0, 1, 1}, content);  // half inside the view
  list->AddComponent<platform::ScrollRect>();
  WriteResource("misc/black.png", test_support::MakePng(1, 1));
  struct Fade : platform::Component {
    void OnDraw() override { platform::draw::FullScreen(platform::LoadSprite("misc/black"), -1000, 0.5f); }
  };
  Draw();
  EXPECT_TRUE(Near(At({500, 550}), {0, 0, 255}));
  EXPECT_TRUE(Near(At({500, 700}), {255, 0, 0})) << "the row's part below the view is cut";

  GameObject::Create("Fade")->AddComponent<Fade>();
  Draw();
  EXPECT_TRUE(Near(At({500, 550}), {0, 0, 128}));
  EXPECT_TRUE(Near(Pixel({270, 30}), {0, 0, 0}));
}

TEST_F(SdlDrawTest, TextsDrawTheirColouredRunsWhereTheirAlignmentPutsThem) {
  ASSERT_TRUE(backend_->HasFonts());
  const platform::Rect box{100, 100, 880, 400};
  auto* text = AddText("Label", box, "<#00ff00>green</color> <#0000ff>blue</color>");
  text->fontSize = 60;
  Draw();
  auto green = [](const Rgb& c) { return c[1] > 200 && c[0] < 60 && c[2] < 60; };
  auto blue = [](const Rgb& c) { return c[2] > 200 && c[0] < 60 && c[1] < 60; };
  const Marks g = MarksIn(box, green), b = MarksIn(box, blue);
  ASSERT_GT(g.count, 50);
  ASSERT_GT(b.count, 50);
  EXPECT_LT(g.meanX, b.meanX) << "runs follow each other along the line";
  EXPECT_LT(g.meanY - backend_->ToPixel({0, box.y}).y, 40) << "upper left by default";
  EXPECT_EQ(MarksIn({0, 0, 1080, 100}, green).count + MarksIn({0, 500, 1080, 1420}, green).count, 0);

  text->alignment = platform::TextAnchor::LowerRight;
  Draw();
  const Marks lower = MarksIn(box, green);
  const platform::Vec2 centre = backend_->ToPixel(box.Center());
  EXPECT_GT(lower.meanX, centre.x);
  EXPECT_GT(lower.meanY, centre.y);

  // A line too long for the box wraps at word breaks: two lines, the second below the first.
  text->alignment = platform::TextAnchor::UpperLeft;
  text->SetText("<#00ff00>" + std::string(40, 'w') + " " + std::string(10, 'w') + "</color>");
  text->fontSize = 40;
  Draw();
  const Marks lines = MarksIn({box.x, box.y + 60, box.w, box.h - 60}, green);
  EXPECT_GT(lines.count, 50) << "the second line";
}

// A text too long for its box wraps, then shrinks towards its least size, then is cut to the
// lines that fit, the last ending in an ellipsis: nothing of it lands outside the box.
TEST_F(SdlDrawTest, ATextTooLongForItsBoxShrinksThenEndsInAnEllipsis) {
  ASSERT_TRUE(backend_->HasFonts());
  const platform::Rect box{100, 100, 880, 130};
  std::string words;
  for (int i = 0; i < 80; ++i) words += "gold ";
  auto* text = AddText("Label", box, "<#00ff00>" + words + "</color>");
  text->fontSize = 60;
  auto green = [](const Rgb& c) { return c[1] > 150 && c[0] < 100 && c[2] < 100; };
  auto outside = [&] { return MarksIn({0, box.y + box.h + 2, 1080, 1600}, green).count; };
  Draw();
  ASSERT_GT(outside(), 0) << "without a least size the lines run on below";

  auto walk = [&](float minSize) {
    backend_->present = false;
    backend_->Begin({1080, 1920});
    platform::TextDraw d;
    d.object = text->Object();
    d.rect = box;
    d.runs = text->Runs();
    d.minSize = minSize;
    backend_->Draw(d);
    backend_->End();
  };
  walk(20);
  EXPECT_EQ(outside(), 0);
  EXPECT_GT(MarksIn(box, green).count, 200);
  // A single word wider than the box at the least size is cut along its line as well.
  text->SetText("<#00ff00>" + std::string(200, 'W') + "</color>");
  walk(30);
  EXPECT_EQ(MarksIn({box.x + box.w + 2, 0, 1080 - box.x - box.w - 2, 1920}, green).count, 0);
  EXPECT_GT(MarksIn(box, green).count, 200);
}

// A walk that hands over what the last one drew leaves the output alone; a change, or the window
// being uncovered, draws again.
// What lies whole under a later opaque draw is left out of a kept walk, and the picture is the one
// every draw rendered in turn makes.
TEST_F(SdlDrawTest, DrawsUnderALaterOpaqueOneAreLeftOutWithTheSamePixels) {
  auto* picture = Add("Picture", {100, 100, 300, 300}, {1, 1, 1, 1});
  const auto sprite = platform::MakeSprite(test_support::MakePng(3, 5));
  platform::sprites::SetSource("item", [sprite](std::string_view name) {
    return name == "strip" ? sprite : std::shared_ptr<platform::Sprite>();
  });
  picture->SetSprite("item/strip");
  Add("Under", {150, 150, 200, 200}, {0, 1, 0, 0.5f});
  Add("Across", {500, 600, 400, 1100}, {0, 0, 1, 1});        // partly under the panel
  Add("Dim", {0, 0, 1080, 1920}, {0, 0, 0, 0.4f});           // translucent: covers nothing
  AddText("Label", {120, 700, 600, 100}, "under the panel");
  Add("Panel", {40, 80, 1000, 1500}, {0.9f, 0.8f, 0.2f, 1});  // opaque, over most of the screen
  Add("Card", {100, 200, 400, 300}, {0.2f, 0.3f, 0.9f, 0.7f});
  AddText("Headline", {100, 600, 800, 100}, "on the panel");

  Draw();
  const std::vector<Uint8> kept(static_cast<const Uint8*>(surface_->pixels),
                                static_cast<const Uint8*>(surface_->pixels) + surface_->pitch * surface_->h);
  // The picture and the half green over it lie whole under the panel; the label, which no clip
  // bounds, could run past its rectangle and is drawn.
  EXPECT_EQ(backend_->HiddenDraws(), 2u);
  backend_->immediate = true;
  platform::draw::Walk(*backend_);
  const std::vector<Uint8> every(static_cast<const Uint8*>(surface_->pixels),
                                 static_cast<const Uint8*>(surface_->pixels) + surface_->pitch * surface_->h);
  EXPECT_EQ(backend_->HiddenDraws(), 2u);  // every draw rendered as handed over
  EXPECT_TRUE(kept == every);
  EXPECT_TRUE(Near(At({700, 1650}), {0, 0, 153})) << "the blue below the panel, dimmed";
}

TEST_F(SdlDrawTest, AnUnchangedScreenIsNotDrawnAgain) {
  auto* square = Add("Square", {0, 0, 100, 100}, {0, 0, 1, 1});
  backend_->present = true;
  driver_.Step();
  for (int i = 0; i < 3; ++i) platform::draw::Walk(*backend_);
  EXPECT_EQ(backend_->DrawnFrames(), 1u);
  EXPECT_EQ(backend_->SkippedFrames(), 2u);
  square->color = {0, 1, 0, 1};
  platform::draw::Walk(*backend_);
  EXPECT_EQ(backend_->DrawnFrames(), 2u);
  EXPECT_TRUE(Near(At({50, 50}), {0, 255, 0}));
  backend_->Invalidate();
  platform::draw::Walk(*backend_);
  EXPECT_EQ(backend_->DrawnFrames(), 3u);
}

}  // namespace
