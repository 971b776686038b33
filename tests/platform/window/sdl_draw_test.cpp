#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/sprite.h"
#include "platform/ui/draw.h"
#include "platform/ui/shadow.h"
#include "platform/ui/tween.h"
#include "platform/window/sdl_draw.h"
#include "tests/platform/engine/engine_test_fixture.h"
#include "tests/support/png.h"

namespace {

using platform::GameObject;
using Rgb = std::array<int, 3>;

// A picture of `width` x `height` pixels whose every pixel differs from its neighbours, some of
// them translucent and some clear: a sample taken from the wrong place shows.
SDL_Surface* Pattern(int width, int height) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Uint8* px = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
      px[0] = static_cast<Uint8>(x * 37 + y * 11);
      px[1] = static_cast<Uint8>(y * 53 + x * 7);
      px[2] = static_cast<Uint8>((x + y) * 29);
      px[3] = (x + y) % 5 == 0 ? 0 : (x + y) % 5 == 1 ? 128 : 255;
    }
  return s;
}
std::string PngOf(SDL_Surface* s) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / ("sdl_draw_test_" + std::to_string(SDL_GetTicks64()) + ".png");
  std::string bytes;
  if (IMG_SavePNG(s, file.c_str()) == 0) {
    SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
    bytes.resize(static_cast<size_t>(SDL_RWsize(in)));
    SDL_RWread(in, bytes.data(), 1, bytes.size());
    SDL_RWclose(in);
  }
  std::filesystem::remove(file);
  return bytes;
}

// The window's back end drawing into a software renderer on a surface of its own: what it
// draws is read back pixel by pixel, without a display.
class SdlDrawTest : public EngineTest {
 protected:
  // The default reference resolution (1080 x 1920) into 540 x 1080: half size, a bar of 60
  // pixels above and below.
  SdlDrawTest() {
    Output(540, 1080, SDL_PIXELFORMAT_RGBA32);
    canvas_ = MakeCanvas();
    Add("Background", {0, 0, 1080, 1920}, {1, 0, 0, 1});
  }
  ~SdlDrawTest() override {
    platform::sprites::ResetSources();
    Output(0, 0, 0);
  }
  // A new output (and back end) of that size and pixel format; none for 0 x 0.
  void Output(int width, int height, Uint32 format) {
    backend_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    surface_ = nullptr;
    if (width == 0) return;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    backend_ = std::make_unique<platform::window::SdlDraw>(renderer_);
  }
  std::vector<Uint8> Bytes() const {
    return {static_cast<const Uint8*>(surface_->pixels), static_cast<const Uint8*>(surface_->pixels) + surface_->pitch * surface_->h};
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

// The space where a line wraps takes no room: words that fit the box exactly stay on their line at
// their size, and the line keeps its place when centred.
TEST_F(SdlDrawTest, TheSpaceAtAWrapTakesNoRoom) {
  ASSERT_TRUE(backend_->HasFonts());
  Draw();  // the output's scale
  auto setting = [&](const std::string& words, float width, float minSize) {
    platform::TextDraw d;
    d.rect = {100, 100, width, 400};
    d.runs = {platform::TextRun{words, {0, 1, 0, 1}, 60}};
    d.minSize = minSize;
    return backend_->Setting(d);
  };
  // The narrowest box, in whole output pixels, that holds "gold gold" on one line.
  const float scale = backend_->ToPixel({1, 0}).x - backend_->ToPixel({0, 0}).x;
  int narrow = 10, fits = 500;
  ASSERT_EQ(setting("gold gold", static_cast<float>(fits) / scale, 0).lines, 1u);
  while (fits - narrow > 1) {
    const int mid = (narrow + fits) / 2;
    (setting("gold gold", static_cast<float>(mid) / scale, 0).lines == 1 ? fits : narrow) = mid;
  }
  const float wide = static_cast<float>(fits) / scale;
  const float full = setting("gold", 1000, 0).smallest;
  const auto three = setting("gold gold gold", wide, 20);
  EXPECT_EQ(three.lines, 2u);
  EXPECT_EQ(three.smallest, full) << "a line that fits without its last space is not shrunk";
  EXPECT_EQ(setting("gold gold ", wide, 20).lines, 1u);
  EXPECT_EQ(setting("gold gold gold gold", wide, 20).smallest, full);

  // Centred, the wrapped line sits where the same words alone on their line do, not half a space
  // to the left.
  const platform::Rect box{100, 100, wide, 400};
  auto* text = AddText("Label", box, "<#00ff00>gold gold</color>");
  text->fontSize = 60;
  text->alignment = platform::TextAnchor::UpperCenter;
  auto green = [](const Rgb& c) { return c[1] > 150 && c[0] < 100 && c[2] < 100; };
  auto firstLine = [&] { return MarksIn({box.x - 20, box.y, box.w + 40, 60}, green); };
  Draw();
  const Marks alone = firstLine();
  text->SetText("<#00ff00>gold gold gold</color>");
  Draw();
  const Marks wrapped = firstLine();
  ASSERT_GT(alone.count, 50);
  EXPECT_EQ(wrapped.count, alone.count);
  EXPECT_NEAR(wrapped.meanX, alone.meanX, 0.5);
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
  const std::vector<Uint8> kept = Bytes();
  // The picture and the half green over it lie whole under the panel; the label, which no clip
  // bounds, could run past its rectangle and is drawn.
  EXPECT_EQ(backend_->HiddenDraws(), 2u);
  backend_->immediate = true;
  platform::draw::Walk(*backend_);
  const std::vector<Uint8> every = Bytes();
  EXPECT_EQ(backend_->HiddenDraws(), 2u);  // every draw rendered as handed over
  EXPECT_TRUE(kept == every);
  EXPECT_TRUE(Near(At({700, 1650}), {0, 0, 153})) << "the blue below the panel, dimmed";
}

// The same at sizes where the canvas lands between whole pixels, in the test's and the window's
// pixel formats: the dimming blended only around the panel, the clearing left out under what
// covers it, pictures scaled and tinted, texts in and under the panel.
TEST_F(SdlDrawTest, AKeptWalkDrawsWhatEveryDrawInTurnDrawsAtAnySizeAndFormat) {
  SDL_Surface* pattern = Pattern(7, 5);
  const auto sprite = platform::MakeSprite(PngOf(pattern));
  SDL_FreeSurface(pattern);
  const auto opaque = platform::MakeSprite(test_support::MakePng(3, 5));
  platform::sprites::SetSource("item", [sprite, opaque](std::string_view name) { return name == "pattern" ? sprite : opaque; });
  Add("Photo", {0, 0, 1080, 1920}, {1, 1, 1, 1})->SetSprite("item/opaque");  // the screen's own background
  Add("Tile", {30, 40, 333, 157}, {1, 1, 1, 1})->SetSprite("item/pattern");
  Add("Dim", {0, 0, 1080, 1920}, {0, 0, 0, 0.53f});
  AddText("Label", {120, 1700, 600, 100}, "below the panel");
  Add("Panel", {41.3f, 80.7f, 997.1f, 1500.9f}, {0.9f, 0.8f, 0.2f, 1});
  Add("Icon", {101, 203, 211, 97}, {0.5f, 0.9f, 1, 0.7f})->SetSprite("item/pattern");
  AddText("Headline", {100, 600, 800, 100}, "on the panel");
  for (const Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGB888})
    for (const auto& [w, h] : {std::pair{1280, 900}, std::pair{701, 999}, std::pair{540, 1080}}) {
      SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) + " " + SDL_GetPixelFormatName(format));
      Output(w, h, format);
      Draw();
      const std::vector<Uint8> kept = Bytes();
      backend_->immediate = true;
      platform::draw::Walk(*backend_);
      EXPECT_TRUE(kept == Bytes());
    }
}

// A picture drawn at another size and tinted is kept so, scaled and tinted once: its pixels are
// those of the renderer's own nearest-neighbour scaled, modulated copy, where it is opaque to
// the byte; where it is translucent the blend may round a level apart.
TEST_F(SdlDrawTest, AScaledTintedPictureShowsTheRenderersOwnScaledCopy) {
  SDL_Surface* pattern = Pattern(7, 5);
  const auto sprite = platform::MakeSprite(PngOf(pattern));
  platform::sprites::SetSource("item", [sprite](std::string_view) { return sprite; });
  const platform::Rect rect{101, 203, 333, 157};
  auto* picture = Add("Picture", rect, {1, 1, 1, 1});
  picture->SetSprite("item/pattern");
  for (const SDL_Color tint : {SDL_Color{153, 255, 204, 255}, SDL_Color{153, 255, 204, 230}}) {
    SCOPED_TRACE("alpha " + std::to_string(tint.a));
    picture->Object()->SetActive(false);
    Draw();
    // Today's copy, straight from the renderer.
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, pattern);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    const platform::Vec2 a = backend_->ToPixel({rect.x, rect.y}), b = backend_->ToPixel({rect.x + rect.w, rect.y + rect.h});
    const SDL_FRect dst{a.x, a.y, b.x - a.x, b.y - a.y};
    SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
    SDL_RenderFlush(renderer_);
    const std::vector<Uint8> reference = Bytes();
    SDL_DestroyTexture(texture);

    picture->color = {tint.r / 255.0f, tint.g / 255.0f, tint.b / 255.0f, tint.a / 255.0f};
    picture->Object()->SetActive(true);
    Draw();
    const std::vector<Uint8> drawn = Bytes();
    ASSERT_EQ(drawn.size(), reference.size());
    int apart = 0, most = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
      const int d = std::abs(drawn[i] - reference[i]);
      apart += d > 0;
      most = std::max(most, d);
    }
    EXPECT_LE(most, 1);
    if (tint.a == 255) {
      EXPECT_LT(apart, static_cast<int>(dst.w * dst.h * 4 / 5)) << "only the translucent fifth may differ";
    }
  }
  SDL_FreeSurface(pattern);
  EXPECT_GT(backend_->BakedTextures(), 0u);
}

// The kept copies follow what is drawn: a new picture or colour is drawn anew, a copy not drawn
// for a while is let go and made again when wanted, and one of a picture that is gone goes too.
TEST_F(SdlDrawTest, KeptCopiesFollowTheirPictureAndColourAndAreLetGo) {
  const auto grey = platform::MakeSprite(test_support::MakePng(1, 4));
  std::shared_ptr<platform::Sprite> other = platform::MakeSprite(test_support::MakePng(2, 2));
  platform::sprites::SetSource("item", [&](std::string_view name) { return name == "grey" ? grey : other; });
  auto* picture = Add("Picture", {0, 1200, 1080, 400}, {1, 1, 1, 1});
  picture->SetSprite("item/grey");
  auto* text = AddText("Label", {100, 100, 880, 200}, "<#00ff00>gold</color>");
  text->fontSize = 60;
  Draw();
  EXPECT_TRUE(Near(At({500, 1450}), {80, 80, 80}));
  const size_t kept = backend_->BakedTextures();
  EXPECT_EQ(kept, 2u) << "the picture at its size and the text in its colour";

  picture->color = {1, 0, 0, 1};
  text->SetText("<#0000ff>gold</color>");
  Draw();
  EXPECT_TRUE(Near(At({500, 1450}), {80, 0, 0})) << "tinted anew";
  auto blue = [](const Rgb& c) { return c[2] > 200 && c[0] < 60 && c[1] < 60; };
  auto green = [](const Rgb& c) { return c[1] > 200 && c[0] < 60 && c[2] < 60; };
  EXPECT_GT(MarksIn({100, 100, 880, 200}, blue).count, 50);
  EXPECT_EQ(MarksIn({100, 100, 880, 200}, green).count, 0);

  picture->SetSprite("item/other");  // rows of grey 0 and 40, each half the height
  Draw();
  EXPECT_TRUE(Near(At({500, 1450}), {40, 0, 0})) << "the other picture, not the first one's copy";

  // Not drawn for long: let go. Drawn again: made again.
  picture->Object()->SetActive(false);
  text->Object()->SetActive(false);
  for (int i = 0; i < 130; ++i) Draw();
  EXPECT_EQ(backend_->BakedTextures(), 0u);
  picture->Object()->SetActive(true);
  Draw();
  EXPECT_TRUE(Near(At({500, 1450}), {40, 0, 0}));
  EXPECT_EQ(backend_->BakedTextures(), 1u);

  // The picture gone: its copies go with it at the end of the walk that no longer draws it.
  picture->SetSprite("item/grey");
  other.reset();
  Draw();
  EXPECT_EQ(backend_->BakedTextures(), 1u) << "the grey one's only";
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

// Ink of a text in a canvas rectangle: the green it adds over the red background.
long InkIn(SDL_Surface* s, const platform::window::SdlDraw& draw, platform::Rect r) {
  const platform::Vec2 a = draw.ToPixel({r.x, r.y}), b = draw.ToPixel({r.x + r.w, r.y + r.h});
  long ink = 0;
  for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
    for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x)
      ink += static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4 + 1];
  return ink;
}

// A text lands at a whole pixel in its own size wherever its rectangle falls: a stroke one pixel
// wide is never scaled away by a copy at a fraction of a pixel, alone or in a scrolled list.
TEST_F(SdlDrawTest, EveryGlyphKeepsItsInkAtFractionsOfAPixel) {
  ASSERT_TRUE(backend_->HasFonts());
  // At half size a canvas unit is half a pixel: 0.2 units is a tenth of one. At 12 pixels the
  // stems of these are one pixel wide.
  const std::string glyphs = "Inkmeprsowbdhu|l1!ijIWM";
  std::vector<platform::Text*> texts;
  auto cell = [](size_t i) { return platform::Rect{40 + 80.0f * static_cast<float>(i % 12), 200 + 100.0f * static_cast<float>(i / 12), 80, 100}; };
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const platform::Rect c = cell(i);
    platform::Text* t = AddText("Glyph", {c.x + 10, c.y + 10, 60, 80}, std::string(1, glyphs[i]));
    t->fontSize = 24;
    t->color = {1, 1, 1, 1};
    texts.push_back(t);
  }
  Draw();
  std::vector<long> whole;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    whole.push_back(InkIn(surface_, *backend_, cell(i)));
    ASSERT_GT(whole.back(), 255) << glyphs[i];
  }
  for (int tenth = 1; tenth <= 9; ++tenth) {
    const float shift = 0.2f * static_cast<float>(tenth);
    for (size_t i = 0; i < glyphs.size(); ++i) {
      const platform::Rect c = cell(i);
      texts[i]->Object()->SetRect({c.x + 10 + shift, c.y + 10 + shift, 60, 80});
    }
    Draw();
    for (size_t i = 0; i < glyphs.size(); ++i)
      EXPECT_EQ(InkIn(surface_, *backend_, cell(i)), whole[i]) << "'" << glyphs[i] << "' moved by 0." << tenth << " pixel";
  }
  for (platform::Text* t : texts) t->Object()->SetActive(false);

  // List rows as the tavern's tasks show them, the list scrolled by fractions of a pixel.
  GameObject* list = GameObject::Create("List", canvas_);
  list->SetRect({0, 600, 1080, 600});
  GameObject* viewport = GameObject::Create("Viewport", list);
  viewport->SetRect({0, 0, 1080, 600});
  GameObject* content = GameObject::Create("Content", viewport);
  content->SetRect({0, 0, 1080, 3000});
  for (int r = 0; r < 5; ++r) {
    GameObject* row = GameObject::Create("Row", content);
    row->SetRect({40, 40 + 100.0f * static_cast<float>(r), 1000, 80});
    auto* t = row->AddComponent<platform::Text>();
    t->SetText(r % 2 ? "Innkeeper: missions won" : "Guild members in the list");
    t->fontSize = 24;
    t->color = {1, 1, 1, 1};
  }
  auto* scroll = list->AddComponent<platform::ScrollRect>();
  Draw();
  const platform::Rect view{0, 600, 1080, 600};
  const long still = InkIn(surface_, *backend_, view);
  ASSERT_GT(still, 255 * 100);
  for (int tenth = 1; tenth <= 9; ++tenth) {
    scroll->ScrollBy({0, -0.2f * static_cast<float>(tenth)});  // as a finger drags
    ASSERT_LT(content->LocalRect().y, 0) << "scrolled";
    Draw();
    EXPECT_EQ(InkIn(surface_, *backend_, view), still) << "scrolled by 0." << tenth << " pixel";
    content->SetRect({0, 0, 1080, 3000});
  }
}

// Only the rectangles whose draws changed are drawn again over the kept frame; frame by frame it
// shows what drawing the same walk whole shows: a tween's object, a timer's text, a caret.
TEST_F(SdlDrawTest, APartialRedrawShowsWhatAWholeOneDraws) {
  ASSERT_TRUE(backend_->HasFonts());
  SDL_Surface* pattern = Pattern(40, 30);
  WriteResource("item/pattern.png", PngOf(pattern));
  SDL_FreeSurface(pattern);
  SDL_Surface* reference = SDL_CreateRGBSurfaceWithFormat(0, 540, 1080, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* referenceRenderer = SDL_CreateSoftwareRenderer(reference);
  {
    platform::window::SdlDraw whole(referenceRenderer);
    whole.present = false;  // read back: every walk drawn whole
    backend_->present = true;
    auto same = [&](const std::string& when) {
      ASSERT_EQ(surface_->pitch, reference->pitch);
      const auto* a = static_cast<const Uint8*>(surface_->pixels);
      const auto* b = static_cast<const Uint8*>(reference->pixels);
      int differing = 0;
      for (int i = 0; i < surface_->pitch * surface_->h; ++i) differing += a[i] != b[i];
      EXPECT_EQ(differing, 0) << when;
    };

    Add("Panel", {60, 300, 960, 1200}, {0.2f, 0.3f, 0.4f, 1});
    platform::Image* marker = Add("Marker", {100, 400, 200, 150}, {1, 1, 1, 1});
    marker->SetSprite("item/pattern");
    platform::Image* pulse = Add("Pulse", {600, 400, 300, 300}, {1, 1, 0, 1});
    AddText("Title", {100, 320, 880, 60}, "Craftsmen")->fontSize = 40;
    platform::Text* timer = AddText("Timer", {100, 1000, 500, 80}, "");
    timer->fontSize = 40;
    GameObject* list = GameObject::Create("List", canvas_);
    list->SetRect({60, 1100, 960, 300});
    GameObject* viewport = GameObject::Create("Viewport", list);
    viewport->SetRect({0, 0, 960, 300});
    GameObject* content = GameObject::Create("Content", viewport);
    content->SetRect({0, 0, 960, 1000});
    Add("Row", {0, 50, 960, 100}, {0, 0.5f, 0, 1}, content);
    list->AddComponent<platform::ScrollRect>();
    platform::tween::Move(marker->Object(), {400, 700}, 2);
    platform::tween::Fade(pulse->Object(), 0.1f, 1.5f);

    uint64_t partial = 0;
    for (int frame = 0; frame < 75; ++frame) {
      driver_.Step();
      const int left = 90 - static_cast<int>(platform::clock::Time());
      timer->SetText("0:" + std::to_string(left / 10) + std::to_string(left % 10) + " left");
      platform::draw::Walk(*backend_);
      platform::draw::Walk(whole);
      same("frame " + std::to_string(frame));
      if (backend_->PartialFrames() > partial) {
        partial = backend_->PartialFrames();
        EXPECT_LT(backend_->RedrawnPixels(), 540 * 1080 / 2) << "frame " << frame;
      }
    }
    EXPECT_GT(backend_->PartialFrames(), 40u) << "the tweens ran 2 s of the 2.5";
    EXPECT_GT(backend_->SkippedFrames(), 5u) << "standing still after them";

    // A field's caret that comes and goes, and letters typed before it, handed over directly.
    for (int step = 0; step < 8; ++step) {
      platform::TextDraw field;
      field.rect = {100, 1600, 600, 80};
      field.runs = {{std::string("Rowan").substr(0, static_cast<size_t>(step) / 2 + 1), {1, 1, 1, 1}, 40}};
      field.caret = step % 2 == 0;
      for (platform::window::SdlDraw* d : {backend_.get(), &whole}) {
        d->Begin({1080, 1920});
        platform::ImageDraw back;
        back.rect = {0, 0, 1080, 1920};
        back.color = {1, 0, 0, 1};
        d->Draw(back);
        platform::ImageDraw box;
        box.rect = {80, 1580, 640, 120};
        box.color = {0.1f, 0.1f, 0.1f, 1};
        d->Draw(box);
        d->Draw(field);
        d->End();
      }
      same("caret step " + std::to_string(step));
    }
    EXPECT_LT(backend_->RedrawnPixels(), 540 * 1080 / 8) << "the field alone";
  }
  SDL_DestroyRenderer(referenceRenderer);
  SDL_FreeSurface(reference);
}

}  // namespace
