/*
 * Tests how a component binds the child parts it declares and connects buttons to its operations.
 * Each test joins JSON fragments into a sheet, writes it as a template and instantiates it under
 * the canvas, where the sheet's Awake does the binding and keeps the error count. Operations
 * append to one global list, so tapping buttons through the driver shows which ran, with what
 * argument and in what order. Faulty templates are judged by the captured log.
 */
#include "platform/ui/parts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/registry.h"
#include "tests/platform/engine/engine_test_fixture.h"

namespace {

using namespace platform;
using ::testing::ElementsAre;

// Shared by the operations of both components; the fixture's constructor empties it, so calls from
// an earlier test don't count.
std::vector<std::string> g_Calls;

// A sheet with a text, a button and a list, and three operations for its template's buttons.
class PartsTestSheet : public PartsOwner {
 public:
  Ref<Text> m_Title;
  Ref<Button> m_Ok;
  ObjectRef m_List;
  size_t m_Errors = 0;

 protected:
  // Paths start below the sheet's own object. The lambda's parameter decides how a button's "arg"
  // is read: not at all, as a whole number or as a string.
  void DeclareParts(Parts& parts) override {
    parts.Bind(m_Title, "Panel/Title");
    parts.Bind(m_Ok, "Panel/Ok");
    parts.Bind(m_List, "Panel/List");
    parts.Operation("Close", [] { g_Calls.push_back("Close"); });
    parts.Operation("SetMode", [](int32_t mode) { g_Calls.push_back("SetMode " + std::to_string(mode)); });
    parts.Operation("Open", [](const std::string& what) { g_Calls.push_back("Open " + what); });
  }
  // The name given here opens the error lines, which the tests compare letter for letter.
  void Awake() override { m_Errors = BindParts("prefab/PartsTestSheet"); }
};
VARNHOLD_COMPONENT(PartsTestSheet);

// A part of the sheet that declares its own operations.
class PartsTestInner : public PartsOwner {
 protected:
  void DeclareParts(Parts& parts) override { parts.Operation("Inner", [] { g_Calls.push_back("Inner"); }); }
  void Awake() override { BindParts("prefab/PartsTestInner"); }
};
VARNHOLD_COMPONENT(PartsTestInner);

// Two array elements without brackets, so that a test can append a PanelAction after a comma.
constexpr const char* kButton = R"({"type": "Image"}, {"type": "Button"})";

// The components go between brackets, so an empty string gives an empty array. Nodes are 50 high
// and callers keep their y values at least 60 apart, so siblings don't overlap.
std::string Node(const std::string& name, int y, const std::string& components) {
  return R"({"name": ")" + name + R"(", "rect": [0, )" + std::to_string(y) + R"(, 100, 50], "components": [)" +
         components + "]}";
}

// The sheet with the given children of "Panel".
std::string Sheet(const std::vector<std::string>& children) {
  std::string list;
  // No comma before the first child: JSON allows none there.
  for (const std::string& child : children) list += (list.empty() ? "" : ", ") + child;
  return R"({"name": "PartsTestSheet", "components": [{"type": "PartsTestSheet"}], "children": [
    {"name": "Panel", "children": [)" + list + "]}]}";
}

const std::string kTitle = Node("Title", 0, R"({"type": "Text"})");
const std::string kOk = Node("Ok", 60, kButton);
const std::string kList = Node("List", 120, "");

class PartsTest : public EngineTest {
 protected:
  PartsTest() {
    g_Calls.clear();
    MakeCanvas();
  }
  // Null when nothing was instantiated. The order matters: the file is written, the root set again
  // to drop the cached template, and only then is the copy made; otherwise a test that opens
  // several sheets would get the first one again.
  PartsTestSheet* Open(const std::string& json) {
    WriteResource("prefab/PartsTestSheet.json", json);
    resources::SetRoot(resources_);  // templates are cached: read the new one
    GameObject* copy = Instantiate("prefab/PartsTestSheet", FindObject("Canvas"));
    return copy ? copy->GetComponent<PartsTestSheet>() : nullptr;
  }
};

TEST_F(PartsTest, DeclaredPartsAreBoundAndButtonsCallTheirOperationWithItsArgument) {
  LogCapture log;
  PartsTestSheet* sheet = Open(Sheet({kTitle, kOk, kList,
                                      Node("ModeTwo", 200, std::string(kButton) + R"(, {"type": "PanelAction", "action": "SetMode", "arg": 2})"),
                                      Node("ModeMinus", 260, std::string(kButton) + R"(, {"type": "PanelAction", "action": "SetMode", "arg": "-7"})"),
                                      Node("Mail", 320, std::string(kButton) + R"(, {"type": "PanelAction", "action": "Open", "arg": "Mail"})"),
                                      Node("Close", 380, std::string(kButton) + R"(, {"type": "PanelAction", "action": "Close"})")}));
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(sheet->m_Errors, 0u);
  EXPECT_EQ(sheet->m_Title->Object()->Name(), "Title");
  EXPECT_EQ(sheet->m_Ok->Object()->Name(), "Ok");
  EXPECT_EQ(sheet->m_List->Name(), "List");
  for (const char* button : {"ModeTwo", "ModeMinus", "Mail", "Close"})
    EXPECT_TRUE(driver_.Tap(std::string("Canvas/PartsTestSheet/Panel/") + button));
  // The number 2 and the string "-7" both reach SetMode as an int32_t.
  EXPECT_THAT(g_Calls, ElementsAre("SetMode 2", "SetMode -7", "Open Mail", "Close"));

  // The buttons belong to the sheet: once it is queued for destruction they call nothing.
  Destroy(sheet);
  // Destroy was given the component, not its object, so the button is still there to be tapped;
  // the list stays at the four earlier calls.
  EXPECT_TRUE(driver_.Tap("Canvas/PartsTestSheet/Panel/Close"));
  EXPECT_EQ(g_Calls.size(), 4u);
}

TEST_F(PartsTest, EveryMissingPartOrUnusableButtonIsOneErrorLineNamingTemplatePathAndType) {
  // Left open after the comma: a case adds its own keys and the closing brace.
  const std::string action = std::string(kButton) + R"(, {"type": "PanelAction", )";
  struct Case {
    std::vector<std::string> children;
    const char* line;
    bool hasList = true;
  };
  // An absent child "is missing", while one without the wanted component "has no" such type. An
  // "arg" left out is reported as the empty string.
  const Case cases[] = {
      {{kOk, kList}, R"(prefab/PartsTestSheet: part "Panel/Title" (Text) is missing)"},
      {{Node("Title", 0, R"({"type": "Image"})"), kOk, kList}, R"(prefab/PartsTestSheet: part "Panel/Title" has no Text)"},
      {{kTitle, Node("Ok", 60, R"({"type": "Image"})"), kList}, R"(prefab/PartsTestSheet: part "Panel/Ok" has no Button)"},
      {{kTitle, kOk}, R"(prefab/PartsTestSheet: part "Panel/List" (object) is missing)", false},
      {{kTitle, kOk, kList, Node("Fly", 200, action + R"("action": "Fly"})")},
       R"(prefab/PartsTestSheet: button "Panel/Fly" names no operation "Fly")"},
      {{kTitle, kOk, kList, Node("Mode", 200, action + R"("action": "SetMode", "arg": "two"})")},
       R"(prefab/PartsTestSheet: button "Panel/Mode": "SetMode" takes a whole number, not "two")"},
      {{kTitle, kOk, kList, Node("Mode", 200, action + R"("action": "SetMode"})")},
       R"(prefab/PartsTestSheet: button "Panel/Mode": "SetMode" takes a whole number, not "")"},
      {{kTitle, kOk, kList, Node("Bare", 200, R"({"type": "Image"}, {"type": "PanelAction", "action": "Close"})")},
       R"(prefab/PartsTestSheet: button "Panel/Bare" has no Button)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Made anew for each case, so that the line count is that case's alone.
    LogCapture log;
    PartsTestSheet* sheet = Open(Sheet(c.children));
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(log.Lines().size(), 1u) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text, c.line);
    EXPECT_EQ(sheet->m_Errors, 1u);
    // What is there is bound all the same.
    EXPECT_EQ(static_cast<bool>(sheet->m_List), c.hasList);
    // Destruction is queued, so the step lets it happen before the next case opens its copy under
    // the same name.
    Destroy(sheet->Object());
    driver_.Step();
  }
}

TEST_F(PartsTest, ButtonsBelowAComponentWithPartsOfItsOwnAreLeftToIt) {
  LogCapture log;
  const std::string inner = R"({"name": "Inner", "components": [{"type": "PartsTestInner"}], "children": [)" +
                            Node("Go", 200, std::string(kButton) + R"(, {"type": "PanelAction", "action": "Inner"})") + "]}";
  ASSERT_NE(Open(Sheet({kTitle, kOk, kList, inner})), nullptr);
  // Had the sheet tried to connect Go itself, it would have logged an error, as it declares no
  // operation "Inner".
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(driver_.Tap("Canvas/PartsTestSheet/Panel/Inner/Go"));
  EXPECT_THAT(g_Calls, ElementsAre("Inner"));  // once: the sheet did not connect it too
}

}  // namespace
