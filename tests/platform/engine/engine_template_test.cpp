/*
 * Checks how JSON templates become objects, how sprites are found, and that the client's own
 * resource files are sound. The helpers walk a resources tree and return failures as texts, so the
 * same code runs over small trees written by a test, to prove that it catches errors, and over the
 * real tree. One check creates each template and watches the log; the other only reads prefab and
 * scene nodes and follows their sizes from parent to child. Both point the global resources root
 * at the tree they check, so callers have to set it back.
 */
#include <gmock/gmock.h>

#include <functional>
#include <map>
#include <memory>

#include "platform/engine/frame.h"
#include "platform/engine/properties.h"
#include "platform/engine/registry.h"
#include "platform/ui/widgets.h"
#include "tests/platform/engine/engine_test_fixture.h"

using namespace platform;

namespace {
class Greeter : public Component {
 public:
  std::string greeting;
  double count = 0;
  Color tint;
  // Stays false if Awake comes before Configure, since greeting is then still empty.
  bool awakeSawGreeting = false;

 protected:
  // The second argument is what a property takes when the template leaves it out or gives it the
  // wrong type; a colour falls back to Color{}.
  void Configure(const Properties& p) override {
    greeting = p.String("greeting", "none");
    count = p.Number("count", -1);
    tint = p.ColorValue("tint");
  }
  void Awake() override { awakeSawGreeting = !greeting.empty(); }
};
// Makes the type known by its name, so that "type": "Greeter" in a template can create it.
VARNHOLD_COMPONENT(Greeter);

// What `check` finds in each template file under `root` (given by its path without the ending),
// the resources pointed there. A wrong root must fail the check, not pass it with nothing checked.
std::vector<std::string> CheckEveryTemplate(const std::filesystem::path& root,
                                            const std::function<void(const std::string&, std::vector<std::string>&)>& check) {
  std::error_code ec;
  // With the error code, a path that does not exist gives false here instead of an exception.
  if (!std::filesystem::is_directory(root, ec)) return {"no resources directory " + root.string()};
  resources::SetRoot(root);
  std::vector<std::string> failures;
  size_t checked = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    ++checked;
    // Turns root/prefab/Bar.json into "prefab/Bar", the form the loaders take. generic_string
    // keeps forward slashes, which the prefix tests in the checks rely on.
    check(std::filesystem::relative(entry.path(), root).replace_extension().generic_string(), failures);
  }
  if (checked == 0) failures.push_back("no templates under " + root.string());
  return failures;
}

// Every template under `root` that does not load or copy cleanly, with the lines it wrote.
std::vector<std::string> TemplatesThatDoNotLoad(const std::filesystem::path& root) {
  return CheckEveryTemplate(root, [](const std::string& path, std::vector<std::string>& failures) {
    HeadlessDriver driver;
    // A capture for each template, so a failure lists only the lines that template caused.
    LogCapture log;
    bool loaded;
    if (path.starts_with("scene/")) {
      // Drops the six characters of "scene/": LoadScene takes the bare name, "Start" for
      // "scene/Start".
      loaded = LoadScene(path.substr(6));
    } else {
      GameObject* canvas = GameObject::Create("Canvas");
      canvas->AddComponent<Canvas>();
      loaded = Instantiate(path, canvas) != nullptr;
    }
    // Two frames give components time to log what goes wrong only after their creation.
    driver.RunFrames(2);
    // A template that loads but logs a warning still fails. The lines added below are of every
    // level, for context.
    if (!loaded || log.Count(LogLevel::Warning) + log.Count(LogLevel::Error) > 0) {
      std::string failure = path;
      for (const auto& line : log.Lines()) failure += "\n  " + line.text;
      failures.push_back(failure);
    }
  });
}

// Whether components of this registered type draw (an image, a text, ...).
bool Draws(const std::string& type) {
  static std::map<std::string, bool> known;
  // The entry is inserted as false and filled in only when new, so each type is created once
  // however many nodes use it.
  auto [it, fresh] = known.try_emplace(type, false);
  if (fresh) {
    // Made without an object, only to ask for its class, and destroyed at the end of this block.
    // If nothing was made, the cast of null gives null and the type counts as not drawing.
    const std::unique_ptr<Component> made = CreateComponent(type);
    it->second = dynamic_cast<const Graphic*>(made.get()) != nullptr;
  }
  return it->second;
}

bool HasComponent(const TemplateNode& node, std::string_view type) {
  for (const ComponentSpec& c : node.components)
    if (c.type == type) return true;
  return false;
}

// A node below a template's root that draws needs a rectangle of its own with a width and a
// height, or a parent whose size the template gives (a rectangle of its own or above it, a
// canvas, a grid's cell) for it to fill. Only a child of the root may fill the root unsized: a
// backdrop or a page over the whole screen. A list's row fills nothing: it needs its own length.
// (A list's content may start at no size: its rows give it its length.)
void CheckRects(const TemplateNode& node, const std::string& where, int depth, const TemplateNode* parent,
                bool parentSized, std::vector<std::string>& out) {
  bool draws = false;
  for (const ComponentSpec& c : node.components) draws = draws || Draws(c.type);
  // Both sides must be above zero: [0, 0, 300, 0] is a rectangle but not a usable one.
  const bool usable = node.rect && node.rect->w > 0 && node.rect->h > 0;
  const bool cell = parent && HasComponent(*parent, "GridLayoutGroup");
  // Comes first, so a flat rectangle is reported even on a template's root or in a grid's cell. A
  // missing one is excused for a root, which has no parent here, and for a cell, which the grid
  // sizes.
  if (draws && node.rect && !usable) {
    out.push_back(where + ": a rect of no size");
  } else if (draws && !node.rect && parent && !cell) {
    // Asked before the parent's size, because a list of good size still gives its rows no length.
    // After that, only a direct child of a root without a rectangle may draw unsized; if that root
    // has a rectangle of no size, the child is reported.
    if (HasComponent(*parent, "VerticalLayoutGroup") || HasComponent(*parent, "HorizontalLayoutGroup"))
      out.push_back(where + ": a row of a list without a rect");
    else if (!parentSized && (depth > 1 || parent->rect))
      out.push_back(where + ": draws without a rect, filling a parent of no size");
  }
  // What the children may fill. A node without a rectangle passes on its parent's size, but one
  // with a flat rectangle does not, even below a sized parent: its children then count as unsized.
  const bool sized = usable || HasComponent(node, "Canvas") || (!node.rect && (cell || parentSized));
  for (const TemplateNode& child : node.children) CheckRects(child, where + "/" + child.name, depth + 1, &node, sized, out);
}

// The drawing nodes without a usable rectangle in every template of `root`'s "prefab" folders
// and its scenes (each root of a scene on its own).
std::vector<std::string> DrawnNodesWithoutARect(const std::filesystem::path& root) {
  return CheckEveryTemplate(root, [](const std::string& path, std::vector<std::string>& failures) {
    const bool scene = path.starts_with("scene/");
    // Matches "prefab/" anywhere in the path, so prefab folders deeper in the tree are checked
    // too. Other templates are passed over, though they still count as found.
    if (!scene && path.find("prefab/") == std::string::npos) return;
    const std::shared_ptr<const Template> loaded = LoadTemplate(path);
    if (!loaded) {
      failures.push_back(path + ": does not load");
    } else if (scene) {
      // A scene's top node is only a holder, so each of its children starts at depth 0 with no
      // parent, like a prefab's root.
      for (const TemplateNode& top : loaded->root.children) CheckRects(top, path + ":" + top.name, 0, nullptr, false, failures);
    } else {
      CheckRects(loaded->root, path + ":" + loaded->root.name, 0, nullptr, false, failures);
    }
  });
}
}  // namespace

class Templates : public EngineTest {};

TEST_F(Templates, ATemplateWithARegisteredComponentLoadsWithItsProperties) {
  WriteResource("prefab/Greeting.json", R"({"name": "Greeting", "rect": [10, 20, 300, 40],
    "components": [{"type": "Greeter", "greeting": "hello", "count": 3, "tint": "#FF000080"}],
    "children": [{"name": "Off", "active": false, "components": [{"type": "Greeter"}]}]})");
  GameObject* canvas = MakeCanvas();
  LogCapture log;
  // The position given here sets z to 3, while the rectangle still comes from the template, so
  // WorldRect's y is its 20.
  GameObject* o = Instantiate("prefab/Greeting", canvas, Vec3{1, 2, 3}, Quaternion{});
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(log.Lines().empty());
  auto* g = o->GetComponent<Greeter>();
  EXPECT_EQ(g->greeting, "hello");
  EXPECT_EQ(g->count, 3);
  // The colour text is read as red, green, blue, alpha in hexadecimal pairs: 80 is 128, and 128 /
  // 255 is the alpha.
  EXPECT_EQ(g->tint, (Color{1, 0, 0, 128 / 255.0f}));
  EXPECT_TRUE(g->awakeSawGreeting);  // properties come before the creation step
  EXPECT_EQ(o->WorldRect().y, 20);
  EXPECT_EQ(o->Position().z, 3);
  GameObject* off = o->TryFind("Off");
  ASSERT_NE(off, nullptr);
  EXPECT_FALSE(off->ActiveSelf());
  EXPECT_EQ(off->GetComponent<Greeter>()->greeting, "none");

  // A second copy comes from the cache, even once the file is gone.
  std::filesystem::remove(resources_ / "prefab/Greeting.json");
  EXPECT_NE(Instantiate("prefab/Greeting", canvas), nullptr);
  // Counts the canvas's own children: one for each of the two copies.
  EXPECT_EQ(canvas->ChildrenWithPrefix("Greeting").size(), 2u);
}

TEST_F(Templates, MissingOrBrokenTemplatesAreReportedOnceAndCreateNothing) {
  struct Case {
    const char* path;
    const char* content;  // none: no file
    LogLevel level;
    const char* fragment;
  };
  const Case cases[] = {
      {"prefab/Missing", nullptr, LogLevel::Warning, "template not found: \"prefab/Missing\""},
      {"../outside", nullptr, LogLevel::Warning, "invalid resource path"},
      {"/etc/passwd", nullptr, LogLevel::Warning, "invalid resource path"},
      {"prefab/Unknown", R"({"components": [{"type": "NoSuchPanel"}]})", LogLevel::Error,
       "unknown component type \"NoSuchPanel\""},
      {"prefab/NotJson", R"({"name": "Cut)", LogLevel::Error, "not JSON"},
      {"prefab/Typo", R"({"name": "T", "childs": []})", LogLevel::Error, "unknown key \"childs\""},
      {"prefab/BadRect", R"({"rect": [1, 2, 3]})", LogLevel::Error, "\"rect\" is not [x, y, w, h]"},
      {"prefab/LayerTooHigh", R"({"layer": 32})", LogLevel::Error, "\"layer\" is not a whole number from 0 to 31"},
      {"prefab/LayerNegative", R"({"layer": -1})", LogLevel::Error, "\"layer\" is not a whole number from 0 to 31"},
      {"prefab/LayerFraction", R"({"layer": 9.5})", LogLevel::Error, "\"layer\" is not a whole number from 0 to 31"},
      {"prefab/DeepError", R"({"children": [{"name": "A"}, {"components": [{"type": 5}]}]})", LogLevel::Error,
       "root/children[1]"},
  };
  for (const Case& c : cases) {
    // Paths without content get no file, so the ones that leave the root are never written to
    // disk.
    if (c.content) WriteResource(std::string(c.path) + ".json", c.content);
    LogCapture log;
    EXPECT_EQ(Instantiate(c.path, nullptr), nullptr) << c.path;
    // Must stop the test on failure, since the next lines read Lines()[0]. Exactly one line also
    // means that no second error follows from the first.
    ASSERT_EQ(log.Lines().size(), 1u) << c.path;
    EXPECT_EQ(log.Lines()[0].level, c.level) << c.path;
    EXPECT_THAT(log.Lines()[0].text, ::testing::HasSubstr(c.fragment)) << c.path;
  }
  // Nothing half-built is left, not even from the template whose first child is valid and whose
  // second is broken.
  EXPECT_TRUE(RootObjects().empty());

  LogCapture log;
  // Adding by name in code fails in the same way, and here the message names the object instead of
  // a template path.
  EXPECT_EQ(GameObject::Create("O")->AddComponent("NoSuchPanel"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"O\": unknown component type \"NoSuchPanel\""));
}

TEST_F(Templates, ANodeCanStartAsACopyOfAnotherTemplate) {
  WriteResource("prefab/Bar.json", R"({"name": "Bar", "rect": [0, 0, 100, 20],
    "components": [{"type": "Greeter", "greeting": "bar"}], "children": [{"name": "Gold"}]})");
  // The first node overrides the rectangle and adds a child; the second overrides only the name.
  // Each should differ from the template in just what it states.
  WriteResource("scene/WithBar.json", R"({"children": [{"name": "Canvas", "components": [{"type": "Canvas"}],
    "children": [{"template": "prefab/Bar", "rect": [0, 80, 100, 20], "children": [{"name": "Extra"}]},
                 {"template": "prefab/Bar", "name": "Second"}]}]})");
  LogCapture log;
  ASSERT_TRUE(LoadScene("WithBar"));
  EXPECT_TRUE(log.Lines().empty());
  GameObject* bar = FindObject("Canvas/Bar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->WorldRect().y, 80);  // placed by the including node
  EXPECT_EQ(bar->GetComponent<Greeter>()->greeting, "bar");
  EXPECT_NE(bar->TryFind("Gold"), nullptr);
  // The including node's children join the template's own and do not replace them, so Gold and
  // Extra are both there.
  EXPECT_NE(bar->TryFind("Extra"), nullptr);
  GameObject* second = FindObject("Canvas/Second");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->WorldRect().y, 0);  // the copied template's own placement
  // What the first node added must stay with its copy and not leak into the shared template.
  EXPECT_EQ(second->TryFind("Extra"), nullptr);

  // A template that includes itself, directly or round about, fails instead of recursing.
  WriteResource("prefab/Loop.json", R"({"children": [{"template": "prefab/LoopBack"}]})");
  // Loop includes LoopBack, which includes Loop again, so the repeat is found only on the second
  // level.
  WriteResource("prefab/LoopBack.json", R"({"template": "prefab/Loop"})");
  LogCapture loop;
  EXPECT_EQ(Instantiate("prefab/Loop", nullptr), nullptr);
  EXPECT_TRUE(loop.Contains(LogLevel::Error, "template \"prefab/Loop\" includes itself"));
}

TEST_F(Templates, AWrongPropertyTypeFallsBackToTheDefaultWithAWarning) {
  WriteResource("prefab/Odd.json", R"({"components": [{"type": "Greeter", "greeting": 7, "tint": "red"}]})");
  LogCapture log;
  GameObject* o = Instantiate("prefab/Odd", nullptr);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->Name(), "Odd");  // named after the file when the template gives no name
  EXPECT_EQ(o->GetComponent<Greeter>()->greeting, "none");
  EXPECT_EQ(o->GetComponent<Greeter>()->tint, Color{});
  // One each for greeting and tint. The missing count takes its default without a warning.
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
  // The message leads to the spot: template path, node, component type, property.
  EXPECT_TRUE(log.Contains("prefab/Odd: root Greeter: property \"greeting\" is not a text"));
}

TEST_F(Templates, ImagesLoadTheirSpriteByPathAndReportAMissingOne) {
  // The content is not a real picture, so the test relies on LoadSprite finding the file without
  // decoding it.
  WriteResource("symbol/question.png", "png");
  WriteResource("prefab/Icons.json", R"({"children": [
    {"name": "Known", "components": [{"type": "Image", "sprite": "symbol/question", "fillAmount": 2}]},
    {"name": "Unknown", "components": [{"type": "Image", "sprite": "symbol/none"}]}]})");
  LogCapture log;
  GameObject* o = Instantiate("prefab/Icons", MakeCanvas());
  ASSERT_NE(o, nullptr);
  auto* known = o->Find<Image>("Known");
  ASSERT_NE(known->sprite, nullptr);
  EXPECT_EQ(known->sprite->path, "symbol/question");
  // The template asks for 2, which is cut to the full amount without a log line.
  EXPECT_EQ(known->FillAmount(), 1);
  EXPECT_EQ(o->Find<Image>("Unknown")->sprite, nullptr);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text, "sprite not found: \"symbol/none\"");
}

TEST_F(Templates, ThePicturesFolderIsReadBeforeTheRoot) {
  // Three cases: plus is in both places, only is just in the root, and none is in neither.
  WriteResource("misc/plus.png", "root");
  WriteResource("misc/only.png", "root");
  WriteResource("drawn/misc/plus.png", "drawn");
  const std::filesystem::path drawn = resources_ / "drawn";
  const std::filesystem::path before = resources::Pictures();
  resources::SetPictures(drawn);
  const auto plus = LoadSprite("misc/plus");
  const auto only = LoadSprite("misc/only");
  // A sprite that was not found compares as an empty path, so the test fails here instead of
  // reading through null.
  EXPECT_EQ(plus ? plus->file : "", drawn / "misc/plus.png");
  EXPECT_EQ(only ? only->file : "", resources_ / "misc/only.png");
  EXPECT_FALSE(SpriteExists("misc/none"));
  // Without the folder, and with the cache dropped, the root's file again.
  resources::SetPictures({});
  const auto again = LoadSprite("misc/plus");
  EXPECT_EQ(again ? again->file : "", resources_ / "misc/plus.png");
  resources::SetPictures(before);
}

TEST_F(Templates, TheTemplateCheckCatchesABrokenTemplate) {
  WriteResource("prefab/Good.json", R"({"components": [{"type": "Greeter"}]})");
  WriteResource("scene/Start.json", R"({"children": [{"name": "Canvas", "components": [{"type": "Canvas"}]}]})");
  EXPECT_TRUE(TemplatesThatDoNotLoad(resources_).empty());
  // A missing sprite does not stop the template from loading, so it is the logged line alone that
  // must make it fail.
  WriteResource("prefab/Bad.json", R"({"components": [{"type": "Image", "sprite": "nowhere"}]})");
  auto failures = TemplatesThatDoNotLoad(resources_);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_THAT(failures[0], ::testing::StartsWith("prefab/Bad"));
  // A root that does not exist gives one failure, so a mistyped path cannot look like a good
  // result.
  EXPECT_EQ(TemplatesThatDoNotLoad(resources_ / "nowhere").size(), 1u);
}

TEST_F(Templates, TheRectCheckFindsDrawingNodesWithoutAUsableRect) {
  // Every allowed case at once: Backdrop fills the root, Label fills the sized Button, Cell takes
  // its size from the grid, and Content has no height but does not draw.
  WriteResource("prefab/Sized.json", R"({"name": "Sized", "children": [
    {"name": "Backdrop", "components": [{"type": "Image"}]},
    {"name": "Panel", "rect": [40, 40, 1000, 800], "components": [{"type": "Image"}], "children": [
      {"name": "Button", "rect": [0, 0, 300, 100], "components": [{"type": "Image"}, {"type": "Button"}], "children": [
        {"name": "Label", "components": [{"type": "Text"}]}]},
      {"name": "Grid", "rect": [0, 100, 1000, 400], "components": [{"type": "GridLayoutGroup", "cellSize": [100, 100]}], "children": [
        {"name": "Cell", "components": [{"type": "Image"}]}]},
      {"name": "List", "rect": [0, 500, 1000, 300], "children": [
        {"name": "Content", "rect": [0, 0, 1000, 0], "components": [{"type": "VerticalLayoutGroup"}]}]}]}]})");
  // Text is two levels below its root, so it passes only because Page, without a rectangle, hands
  // on the canvas's size.
  WriteResource("scene/Start.json", R"({"children": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Page", "children": [{"name": "Text", "components": [{"type": "Text"}]}]}]}]})");
  EXPECT_THAT(DrawnNodesWithoutARect(resources_), ::testing::IsEmpty());

  // One node for each message. Title is at depth 2 under a Panel with no size to give, Flat has no
  // height, and Row sits in a list that is itself large enough.
  WriteResource("prefab/Unsized.json", R"({"name": "Unsized", "children": [
    {"name": "Panel", "children": [{"name": "Title", "components": [{"type": "Text"}]}]},
    {"name": "Flat", "rect": [0, 0, 300, 0], "components": [{"type": "Image"}]},
    {"name": "List", "rect": [0, 100, 600, 900], "components": [{"type": "VerticalLayoutGroup"}], "children": [
      {"name": "Row", "components": [{"type": "Image"}]}]}]})");
  // The order is that of the walk: a node before its children, and siblings as written. The good
  // templates from above are still in the tree and must add nothing.
  EXPECT_THAT(DrawnNodesWithoutARect(resources_),
              ::testing::ElementsAre("prefab/Unsized:Unsized/Panel/Title: draws without a rect, filling a parent of no size",
                                     "prefab/Unsized:Unsized/Flat: a rect of no size",
                                     "prefab/Unsized:Unsized/List/Row: a row of a list without a rect"));
  EXPECT_EQ(DrawnNodesWithoutARect(resources_ / "nowhere").size(), 1u);
}

TEST(EngineResources, EveryTemplateChildOfTheClientThatDrawsHasARect) {
  auto failures = DrawnNodesWithoutARect(std::filesystem::path(VARNHOLD_SOURCE_DIR) / "resources");
  // The check has left the root at the source tree. This test has no fixture to put it back, so it
  // does so itself before it reports.
  resources::SetRoot("resources");
  for (const auto& f : failures) ADD_FAILURE() << f;
}

TEST(EngineResources, EveryTemplateOfTheClientLoads) {
  // Creates every template for real, so each component type a template names must be registered in
  // this test program.
  auto failures = TemplatesThatDoNotLoad(std::filesystem::path(VARNHOLD_SOURCE_DIR) / "resources");
  resources::SetRoot("resources");
  for (const auto& f : failures) ADD_FAILURE() << f;
}

// Dump indents two spaces a level and shows texts without their markup, while TextOf returns them
// with it. An inactive object is still listed, with a mark.
TEST_F(Templates, TheSceneDumpShowsTheTreeWithStateAndTexts) {
  GameObject* canvas = MakeCanvas();
  GameObject* panel = GameObject::Create("Panel", canvas);
  panel->AddComponent<CanvasGroup>()->interactable = false;
  GameObject* label = GameObject::Create("Label", panel);
  label->AddComponent<Text>()->SetText("<b>Hi</b>");
  GameObject::Create("Hidden", panel)->SetActive(false);
  EXPECT_EQ(driver_.Dump(),
            "Canvas [Canvas]\n"
            "  Panel [CanvasGroup alpha 1.00, not interactable]\n"
            "    Label [Text \"Hi\"]\n"
            "    Hidden (inactive)\n");
  EXPECT_EQ(driver_.TextOf("Canvas/Panel"), "<b>Hi</b>");
}
