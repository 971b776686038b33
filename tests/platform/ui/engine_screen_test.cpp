#include <gmock/gmock.h>

#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/tween.h"
#include "tests/platform/engine/engine_test_fixture.h"

using namespace platform;
using ::testing::ElementsAre;

namespace {
constexpr const char* kRow = R"({"name": "Row", "rect": [0, 0, 600, 100],
  "components": [{"type": "Image"}, {"type": "Button"}],
  "children": [{"name": "Label", "components": [{"type": "Text", "raycastTarget": false}]}]})";

// A scroll view three rows high over a vertical list.
constexpr const char* kList = R"({"name": "List", "rect": [0, 100, 600, 300],
  "components": [{"type": "ScrollRect"}], "children": [
  {"name": "Viewport", "components": [{"type": "Image", "color": "#0000"}], "children": [
    {"name": "Content", "components": [{"type": "VerticalLayoutGroup"}]}]}]})";

void ExpectRect(const Rect& r, Rect want, const std::string& what = {}) {
  EXPECT_NEAR(r.x, want.x, 1e-3) << what;
  EXPECT_NEAR(r.y, want.y, 1e-3) << what;
  EXPECT_NEAR(r.w, want.w, 1e-3) << what;
  EXPECT_NEAR(r.h, want.h, 1e-3) << what;
}

class Screen : public EngineTest {
 protected:
  Screen() {
    WriteResource("prefab/Row.json", kRow);
    WriteResource("prefab/List.json", kList);
    canvas_ = MakeCanvas();
  }
  // Copies rows "Row:0".. into the content; a tap on row i records i.
  std::vector<GameObject*> AddRows(GameObject* content, int count, const std::string& path = "prefab/Row") {
    std::vector<GameObject*> rows;
    for (int i = 0; i < count; ++i) {
      GameObject* row = Instantiate(path, content);
      const int index = static_cast<int>(content->ChildCount()) - 1;
      row->SetName("Row:" + std::to_string(index));
      if (auto* b = row->GetComponent<Button>()) b->onClick.AddListener([this, index] { taps_.push_back(index); });
      rows.push_back(row);
    }
    return rows;
  }
  GameObject* MakeList() {
    GameObject* list = Instantiate("prefab/List", canvas_);
    scroll_ = list->GetComponent<ScrollRect>();
    return scroll_->Content();
  }
  bool TapRow(int i) { return driver_.Tap("Canvas/List/Viewport/Content/Row:" + std::to_string(i)); }
  GameObject* canvas_;
  ScrollRect* scroll_ = nullptr;
  std::vector<int> taps_;
};
}  // namespace

TEST_F(Screen, TenRowsInAListThreeRowsHighTakeTheirOwnTapsOnlyWhileInView) {
  GameObject* content = MakeList();
  AddRows(content, 10);
  EXPECT_TRUE(TapRow(0));
  EXPECT_TRUE(TapRow(2));
  EXPECT_FALSE(TapRow(7));  // below the viewport: the clip keeps it from the tap
  EXPECT_THAT(taps_, ElementsAre(0, 2));

  EXPECT_TRUE(driver_.ScrollTo("Canvas/List/Viewport/Content/Row:7"));
  // The least scroll: row 7 ends at the viewport's bottom edge.
  ExpectRect(FindObject("Canvas/List/Viewport/Content/Row:7")->WorldRect(), {0, 300, 600, 100});
  EXPECT_NEAR(scroll_->NormalizedPosition(), 1 - 500.0f / 700, 1e-5);
  EXPECT_TRUE(TapRow(7));
  EXPECT_FALSE(TapRow(0));
  EXPECT_THAT(taps_, ElementsAre(0, 2, 7));

  // Back up: a row above the view is brought in at the top edge.
  EXPECT_TRUE(driver_.ScrollTo("Canvas/List/Viewport/Content/Row:1"));
  ExpectRect(FindObject("Canvas/List/Viewport/Content/Row:1")->WorldRect(), {0, 100, 600, 100});
  scroll_->ScrollToTop();
  EXPECT_EQ(scroll_->NormalizedPosition(), 1);
  ExpectRect(FindObject("Canvas/List/Viewport/Content/Row:0")->WorldRect(), {0, 100, 600, 100});

  LogCapture log;
  EXPECT_FALSE(driver_.ScrollTo("Canvas/List"));
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(Screen, DraggingTheListMovesItWithinItsEndsAndCancelsTheRowsClick) {
  GameObject* content = MakeList();
  AddRows(content, 10);
  // Up by 150: a drag, not a tap on the row it began on; sideways moves are ignored.
  EXPECT_TRUE(driver_.Drag("Canvas/List/Viewport/Content/Row:1", {40, -150}));
  EXPECT_TRUE(taps_.empty());
  EXPECT_FLOAT_EQ(content->WorldRect().y, 100 - 150);
  EXPECT_FLOAT_EQ(content->WorldRect().x, 0);
  EXPECT_NEAR(scroll_->NormalizedPosition(), 1 - 150.0f / 700, 1e-5);

  driver_.Drag("Canvas/List/Viewport/Content/Row:2", {0, -5000});  // past the bottom end
  EXPECT_EQ(scroll_->NormalizedPosition(), 0);
  EXPECT_FLOAT_EQ(FindObject("Canvas/List/Viewport/Content/Row:9")->WorldRect().y, 300);
  driver_.Drag("Canvas/List/Viewport/Content/Row:8", {0, 5000});  // past the top end
  EXPECT_EQ(scroll_->NormalizedPosition(), 1);
  EXPECT_FLOAT_EQ(content->WorldRect().y, 100);

  // A move shorter than the drag threshold is still a tap.
  const Vec2 centre = FindObject("Canvas/List/Viewport/Content/Row:0")->WorldRect().Center();
  input::TouchDown(centre);
  input::TouchMove({centre.x, centre.y - 4});
  input::TouchUp({centre.x, centre.y - 4});
  driver_.Step();
  EXPECT_THAT(taps_, ElementsAre(0));
  EXPECT_FLOAT_EQ(content->WorldRect().y, 100);

  // Rows removed: the list shrinks and the view comes back within the new end.
  driver_.Drag("Canvas/List/Viewport/Content/Row:2", {0, -5000});
  for (int i = 4; i < 10; ++i) Destroy(FindObject("Canvas/List/Viewport/Content/Row:" + std::to_string(i)));
  driver_.Step();
  EXPECT_FLOAT_EQ(content->LocalRect().h, 400);
  EXPECT_FLOAT_EQ(content->LocalRect().y, -100);
  EXPECT_EQ(scroll_->NormalizedPosition(), 0);
  EXPECT_TRUE(TapRow(3));
}

// A list whose scroll view and content draw nothing, its rows 20 apart (as the craftsmen's): the
// wheel and a finger move it from a gap between two rows as from a row, and a tap there reaches
// neither a row nor the button drawn under the list, which still takes taps below the list.
TEST_F(Screen, TheWheelAndAFingerMoveTheListFromAGapBetweenItsRows) {
  WriteResource("prefab/Bare.json", R"({"name": "Bare", "children": [
    {"name": "Under", "rect": [0, 100, 600, 400], "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "List", "rect": [0, 100, 600, 300], "components": [{"type": "ScrollRect", "content": "Content"}], "children": [
      {"name": "Content", "rect": [0, 0, 600, 300], "components": [{"type": "VerticalLayoutGroup", "spacing": 20}]}]}]})");
  GameObject* bare = Instantiate("prefab/Bare", canvas_);
  int under = 0;
  bare->Find<Button>("Under")->onClick.AddListener([&under] { ++under; });
  GameObject* content = FindObject("Canvas/Bare/List/Content");
  AddRows(content, 10);
  driver_.Step();
  // Rows 100 high every 120: a gap lies from 200 to 220 on the screen, and again after each
  // scroll by a multiple of 120.
  const Vec2 gap{300, 210};
  input::Scroll(gap, {0, -120});
  driver_.Step();
  EXPECT_FLOAT_EQ(content->WorldRect().y, 100 - 120);
  input::TouchDown(gap);
  input::TouchMove({300, 150});
  input::TouchMove({300, 90});
  input::TouchUp({300, 90});
  driver_.Step();
  EXPECT_FLOAT_EQ(content->WorldRect().y, 100 - 240);
  input::Tap(gap);
  driver_.Step();
  EXPECT_TRUE(taps_.empty());
  EXPECT_EQ(under, 0);
  input::Tap({300, 450});
  driver_.Step();
  EXPECT_EQ(under, 1);
}

TEST_F(Screen, AVerticalListPlacesActiveRowsWithPaddingAndSpacingAndFollowsChanges) {
  GameObject* content = MakeList();
  auto* list = content->GetComponent<VerticalLayoutGroup>();
  list->padding = {10, 20, 30, 40};
  list->spacing = 5;
  std::vector<GameObject*> rows = AddRows(content, 3);
  rows[1]->SetActive(false);
  layout::Refresh();
  ExpectRect(rows[0]->LocalRect(), {10, 30, 600, 100});
  ExpectRect(rows[2]->LocalRect(), {10, 135, 600, 100}, "the inactive row takes no room");
  EXPECT_FLOAT_EQ(content->LocalRect().h, 30 + 100 + 5 + 100 + 40);
  EXPECT_FLOAT_EQ(content->LocalRect().w, 600);  // across the list it keeps filling the viewport

  rows[1]->SetActive(true);
  AddRows(content, 1);
  rows[0]->SetAsLastSibling();  // sibling order is list order
  driver_.Step();
  EXPECT_FLOAT_EQ(rows[1]->LocalRect().y, 30);
  EXPECT_FLOAT_EQ(rows[0]->LocalRect().y, 30 + 3 * 105);
  EXPECT_FLOAT_EQ(content->LocalRect().h, 30 + 4 * 100 + 3 * 5 + 40);

  // Without fitting, the rows are aligned in the room the content has; controlled rows span it.
  list->fitContent = false;
  list->childAlignment = TextAnchor::LowerRight;
  list->controlChildSize = true;
  rows[1]->SetActive(false);
  rows[2]->SetActive(false);
  layout::Refresh();
  const float height = content->LocalRect().h;
  ExpectRect(rows[0]->LocalRect(), {10, height - 40 - 100, 600 - 30, 100});
}

TEST_F(Screen, TheFrameFollowsWritesToPlacementsAndSettingsAndAnIdleFrameMovesNothing) {
  GameObject* content = MakeList();
  auto* list = content->GetComponent<VerticalLayoutGroup>();
  std::vector<GameObject*> rows = AddRows(content, 3);
  driver_.Step();
  const uint64_t settled = detail::layoutChanges;
  driver_.RunFrames(3);
  EXPECT_EQ(detail::layoutChanges, settled) << "an idle frame places nothing";
  ExpectRect(rows[2]->LocalRect(), {0, 200, 600, 100});

  rows[1]->sizeDelta.y = 150;  // a row grown by hand
  rows[0]->anchoredPosition.x += 40;  // and one moved: the list puts it back
  driver_.Step();
  ExpectRect(rows[0]->LocalRect(), {0, 0, 600, 100});
  ExpectRect(rows[2]->LocalRect(), {0, 250, 600, 100});
  EXPECT_FLOAT_EQ(content->LocalRect().h, 350);

  // A setting, then the size of an object two levels above the content.
  list->controlChildSize = true;
  FindObject("Canvas/List")->sizeDelta.x = 400;
  driver_.Step();
  ExpectRect(rows[2]->LocalRect(), {0, 250, 400, 100});

  // Scrolled to the end, the rows shrink: the content comes back within its ends.
  scroll_->SetNormalizedPosition(0);
  EXPECT_FLOAT_EQ(content->LocalRect().y, -50);
  for (GameObject* row : rows) row->sizeDelta = {400, 80};
  driver_.Step();
  EXPECT_FLOAT_EQ(content->LocalRect().h, 240);
  EXPECT_FLOAT_EQ(content->LocalRect().y, 0);
}

TEST_F(Screen, AGridResizedByTheListAroundItFlowsAgainAndSettles) {
  WriteResource("prefab/Inner.json", R"({"name": "Inner", "rect": [0, 0, 250, 10], "components": [
    {"type": "GridLayoutGroup", "cellSize": [100, 100]}]})");
  WriteResource("prefab/Cell.json", R"({"name": "Cell", "rect": [0, 0, 10, 10], "components": [{"type": "Image"}]})");
  GameObject* content = MakeList();
  content->GetComponent<VerticalLayoutGroup>()->controlChildSize = true;
  GameObject* inner = Instantiate("prefab/Inner", content);
  std::vector<GameObject*> cells = AddRows(inner, 8, "prefab/Cell");
  AddRows(content, 1);
  driver_.RunFrames(3);
  // The list makes the grid 600 wide: six cells a row, two rows; the row below follows.
  ExpectRect(cells[5]->LocalRect(), {500, 0, 100, 100});
  ExpectRect(cells[6]->LocalRect(), {0, 100, 100, 100});
  EXPECT_FLOAT_EQ(inner->LocalRect().h, 200);
  EXPECT_FLOAT_EQ(content->Child(1)->LocalRect().y, 200);
  const uint64_t settled = detail::layoutChanges;
  driver_.Step();
  EXPECT_EQ(detail::layoutChanges, settled);
}

TEST_F(Screen, HorizontalAndGridLayoutsFromTemplates) {
  WriteResource("prefab/Bar.json", R"({"name": "Bar", "rect": [0, 0, 1000, 200], "components": [
    {"type": "HorizontalLayoutGroup", "spacing": 10, "padding": [5, 5, 20, 20], "childAlignment": "MiddleCenter",
     "fitContent": false}]})");
  WriteResource("prefab/Cell.json", R"({"name": "Cell", "rect": [0, 0, 100, 60], "components": [{"type": "Image"}]})");
  GameObject* bar = Instantiate("prefab/Bar", canvas_);
  std::vector<GameObject*> items = AddRows(bar, 3, "prefab/Cell");
  layout::Refresh();
  // 320 wide together, centred in the 990 between the paddings; 60 high in the middle of 160.
  ExpectRect(items[0]->LocalRect(), {5 + (990 - 320) / 2.0f, 20 + 50, 100, 60});
  ExpectRect(items[2]->LocalRect(), {5 + (990 - 320) / 2.0f + 220, 70, 100, 60});
  EXPECT_FLOAT_EQ(bar->LocalRect().w, 1000);

  WriteResource("prefab/Grid.json", R"({"name": "Grid", "rect": [0, 300, 500, 10], "components": [
    {"type": "GridLayoutGroup", "cellSize": [150, 100], "spacing": [10, 20], "padding": [10, 10, 10, 10]}]})");
  GameObject* grid = Instantiate("prefab/Grid", canvas_);
  std::vector<GameObject*> cells = AddRows(grid, 7, "prefab/Cell");
  layout::Refresh();
  // Three columns fit 480; seven cells make three rows; the grid grows to hold them.
  ExpectRect(cells[0]->LocalRect(), {10, 10, 150, 100});
  ExpectRect(cells[2]->LocalRect(), {330, 10, 150, 100});
  ExpectRect(cells[3]->LocalRect(), {10, 130, 150, 100});
  ExpectRect(cells[6]->LocalRect(), {10, 250, 150, 100});
  EXPECT_FLOAT_EQ(grid->LocalRect().h, 10 + 3 * 100 + 2 * 20 + 10);
  EXPECT_FLOAT_EQ(grid->LocalRect().y, 300);

  // A fixed row count fills columns and grows sideways.
  auto* g = grid->GetComponent<GridLayoutGroup>();
  g->constraint = GridLayoutGroup::Constraint::FixedRowCount;
  g->constraintCount = 2;
  layout::Refresh();
  ExpectRect(cells[1]->LocalRect(), {10, 130, 150, 100});
  ExpectRect(cells[2]->LocalRect(), {170, 10, 150, 100});
  EXPECT_FLOAT_EQ(grid->LocalRect().w, 10 + 4 * 150 + 3 * 10 + 10);

  LogCapture log;
  WriteResource("prefab/BadGrid.json", R"({"name": "BadGrid", "components": [
    {"type": "GridLayoutGroup", "cellSize": [150], "childAlignment": "Somewhere"}]})");
  Instantiate("prefab/BadGrid", canvas_);
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(Screen, AnchorsPivotAndScaleMakeTheWorldRectangleAndTheTouchArea) {
  // A bar along the bottom edge and a box in the middle of a stretched panel.
  GameObject* panel = GameObject::Create("Panel", canvas_);
  panel->anchorMin = {0.1f, 0};
  panel->anchorMax = {0.9f, 1};
  GameObject* bar = GameObject::Create("Bar", canvas_);
  bar->anchorMin = {0, 1};
  bar->anchorMax = {1, 1};
  bar->pivot = {0.5f, 1};
  bar->sizeDelta = {0, 100};
  bar->AddComponent<Image>();
  int barTaps = 0;
  bar->AddComponent<Button>()->onClick.AddListener([&barTaps] { ++barTaps; });
  GameObject* box = GameObject::Create("Box", panel);
  box->anchorMin = box->anchorMax = {0.5f, 0.5f};
  box->sizeDelta = {200, 100};
  box->AddComponent<Image>();
  int boxTaps = 0;
  box->AddComponent<Button>()->onClick.AddListener([&boxTaps] { ++boxTaps; });

  ExpectRect(panel->WorldRect(), {108, 0, 864, 1920});
  ExpectRect(bar->WorldRect(), {0, 1820, 1080, 100});
  ExpectRect(box->WorldRect(), {440, 910, 200, 100});

  // Scaled about the pivot, down the chain: the panel doubles about its centre, the box halves.
  panel->localScale = {2, 2, 1};
  box->localScale = {0.5f, 0.5f, 1};
  ExpectRect(box->WorldRect(), {440, 910, 200, 100});
  box->localScale = {1, 1, 1};
  ExpectRect(box->WorldRect(), {340, 860, 400, 200});
  box->pivot = {0, 0};  // the same rectangle, placed by its corner
  box->anchoredPosition = {-100, -50};
  ExpectRect(box->LocalRect(), {332, 910, 200, 100});
  panel->localScale = {1, 1, 1};
  box->pivot = {0.5f, 0.5f};
  box->anchoredPosition = {};

  // Taps land inside the scaled rectangle only.
  box->localScale = {0.5f, 0.5f, 1};
  input::Tap({450, 915});  // in the unscaled box, outside the scaled one
  driver_.Step();
  EXPECT_EQ(boxTaps, 0);
  input::Tap({495, 935});
  driver_.Step();
  EXPECT_EQ(boxTaps, 1);

  // A new reference resolution moves everything anchored to the canvas.
  canvas_->GetComponent<Canvas>()->SetReferenceResolution({720, 1280});
  ExpectRect(bar->WorldRect(), {0, 1180, 720, 100});
  ExpectRect(panel->WorldRect(), {72, 0, 576, 1280});
  EXPECT_TRUE(driver_.Tap("Canvas/Bar"));
  EXPECT_EQ(barTaps, 1);
}

TEST_F(Screen, TemplateRectanglesStayRelativeToTheParentAndNoRectFillsIt) {
  WriteResource("prefab/Nested.json", R"({"name": "Nested", "rect": [100, 200, 400, 300], "children": [
    {"name": "Inner", "rect": [10, 20, 50, 60], "children": [{"name": "Fill"}]},
    {"name": "Fill"}]})");
  GameObject* o = Instantiate("prefab/Nested", canvas_);
  EXPECT_TRUE(o->HasRect());
  EXPECT_FALSE(o->TryFind("Fill")->HasRect());
  ExpectRect(o->WorldRect(), {100, 200, 400, 300});
  ExpectRect(o->TryFind("Inner")->WorldRect(), {110, 220, 50, 60});
  ExpectRect(o->TryFind("Inner/Fill")->WorldRect(), {110, 220, 50, 60});
  ExpectRect(o->TryFind("Fill")->LocalRect(), {0, 0, 400, 300});
  // A pulse about the centre of the rectangle.
  o->localScale = {1.1f, 1.1f, 1};
  ExpectRect(o->WorldRect(), {80, 185, 440, 330});
  ExpectRect(o->TryFind("Inner")->WorldRect(), {80 + 11, 185 + 22, 55, 66});
}

TEST_F(Screen, TweensDriveTheirPropertyOnTheGameClockAndEndWithTheirObject) {
  GameObject* box = GameObject::Create("Box", canvas_);
  box->SetRect({0, 0, 100, 100});
  auto* image = box->AddComponent<Image>();
  auto* group = GameObject::Create("Group", canvas_)->AddComponent<CanvasGroup>();
  group->Object()->AddComponent<Image>();
  std::vector<std::string> done;
  tween::Fade(box, 0, 1)->OnComplete([&done] { done.push_back("fade"); });
  tween::Fade(group->Object(), 0.5f, 1)->OnComplete([&done] { done.push_back("group"); });
  tween::Scale(box, {2, 2, 1}, 1)->OnComplete([&done] { done.push_back("scale"); });
  tween::Move(box, {250, 50}, 0.5f)->OnComplete([&done] { done.push_back("move"); });
  driver_.RunFor(0.25);
  EXPECT_NEAR(image->color.a, 0.75, 0.05);
  EXPECT_NEAR(group->alpha, 0.875, 0.03);
  EXPECT_EQ(group->Object()->GetComponent<Image>()->color.a, 1);  // the group, not the graphic
  EXPECT_NEAR(box->localScale.x, 1.25, 0.05);
  EXPECT_NEAR(box->anchoredPosition.x, 50 + 100, 10);
  driver_.RunFor(0.3);
  EXPECT_THAT(done, ElementsAre("move"));
  EXPECT_EQ(box->anchoredPosition.x, 250);
  driver_.RunFor(0.5);
  EXPECT_THAT(done, ElementsAre("move", "fade", "group", "scale"));
  EXPECT_EQ(image->color.a, 0);
  EXPECT_EQ(box->localScale.y, 2);
  EXPECT_TRUE(box->GetComponents<Tween>().empty());

  // A second tween of a property replaces the first; its object going ends it silently.
  tween::Scale(box, {3, 3, 1}, 1)->OnComplete([&done] { done.push_back("replaced"); });
  tween::Scale(box, {1, 1, 1}, 1)->OnComplete([&done] { done.push_back("gone"); });
  driver_.RunFor(0.5);
  EXPECT_LT(box->localScale.x, 2);
  Destroy(box);
  driver_.RunFor(1);
  EXPECT_EQ(done.size(), 4u);

  LogCapture log;
  EXPECT_EQ(tween::Fade(GameObject::Create("Bare", canvas_), 0, 1), nullptr);
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(Screen, AHorizontalScrollViewDragsAndScrollsSideways) {
  WriteResource("prefab/Strip.json", R"({"name": "Strip", "rect": [100, 1000, 250, 100],
    "components": [{"type": "ScrollRect", "horizontal": true, "vertical": false}], "children": [
    {"name": "Viewport", "components": [{"type": "Image", "color": "#0000"}], "children": [
      {"name": "Content", "components": [{"type": "HorizontalLayoutGroup", "spacing": 10}]}]}]})");
  WriteResource("prefab/Tile.json", R"({"name": "Tile", "rect": [0, 0, 100, 100],
    "components": [{"type": "Image"}, {"type": "Button"}]})");
  GameObject* strip = Instantiate("prefab/Strip", canvas_);
  auto* scroll = strip->GetComponent<ScrollRect>();
  GameObject* content = scroll->Content();
  AddRows(content, 6, "prefab/Tile");  // 650 wide
  EXPECT_TRUE(driver_.Drag("Canvas/Strip/Viewport/Content/Row:0", {-200, 30}));
  EXPECT_FLOAT_EQ(content->WorldRect().x, 100 - 200);
  EXPECT_FLOAT_EQ(content->WorldRect().y, 1000);
  EXPECT_NEAR(scroll->NormalizedPosition(), 1 - 200.0f / 400, 1e-5);
  EXPECT_FALSE(driver_.Tap("Canvas/Strip/Viewport/Content/Row:5"));
  EXPECT_TRUE(driver_.ScrollTo("Canvas/Strip/Viewport/Content/Row:5"));
  EXPECT_EQ(scroll->NormalizedPosition(), 0);
  EXPECT_TRUE(driver_.Tap("Canvas/Strip/Viewport/Content/Row:5"));
  EXPECT_THAT(taps_, ElementsAre(5));
}
