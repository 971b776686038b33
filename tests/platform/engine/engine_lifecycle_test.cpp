/*
 * Drives the engine frame by frame without a display and checks the order in which components get
 * their hooks, how long destroyed objects can still be reached, and how objects are found and
 * moved in the tree. Recorder components write their hooks to one shared journal, which the tests
 * compare with the expected sequence. Awake and OnEnable run while an active object is being
 * built, Start waits for the next frame, and Destroy only queues until a frame ends. Tests
 * therefore call Step between an action and the check of its delayed effect.
 */
#include <gmock/gmock.h>

#include "platform/engine/frame.h"
#include "platform/engine/registry.h"
#include "tests/platform/engine/engine_test_fixture.h"

using namespace platform;
using ::testing::ElementsAre;

namespace {
// One list for all recorders, so the order between different objects can be checked as well as
// that within one.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// Writes every hook it gets, with its object's name, to the journal.
class Recorder : public Component {
 public:
  std::string setByCreator;
  std::string seenAtStart;
  // Counted and not journalled, so that the expected sequences do not grow with the number of
  // frames.
  int updates = 0, fixedUpdates = 0;

 protected:
  void Log(const char* hook) { Journal().push_back(Name() + "." + hook); }
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override {
    // Copies the value at the moment of Start, which shows whether the creator's code had run by
    // then.
    seenAtStart = setByCreator;
    Log("Start");
  }
  void Update() override { ++updates; }
  void FixedUpdate() override { ++fixedUpdates; }
  void OnApplicationPause(bool paused) override { Log(paused ? "Pause" : "Resume"); }
  void OnApplicationFocus(bool focused) override { Log(focused ? "Focus" : "Blur"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
};
// Registration lets a prefab or AddComponent name the type by a string; Churn and Spawner are
// added by type alone and need none.
VARNHOLD_COMPONENT(Recorder);

// Every frame creates one object and destroys the one it created the frame before.
class Churn : public Component {
 protected:
  void Update() override {
    // On the first frame last_ is still unset, so there is nothing to destroy yet.
    Destroy(last_.Get());
    last_ = GameObject::Create("Spawn", Object());
    last_->AddComponent<Recorder>();
  }
  // A reference and not a plain pointer, since the object it names is freed when the frame ends.
  ObjectRef last_;
};

// Its Start makes a new object with a recorder, as a screen that builds its rows there would.
class Spawner : public Recorder {
 public:
  Ref<Recorder> made;

 protected:
  void Start() override {
    // The base Start is called first, so "Spawner.Start" is in the journal before the hooks of the
    // object made next.
    Recorder::Start();
    made = GameObject::Create("Made", Object())->AddComponent<Recorder>();
  }
};

// Per-frame hooks overridden in private, and a class that has them only from its base: the
// passes must still reach both, however the component was made.
class PrivateHooks : public Component {
 public:
  int updates = 0, fixedUpdates = 0, draws = 0;

 private:
  void Update() override { ++updates; }
  void FixedUpdate() override { ++fixedUpdates; }
  void OnDraw() override { ++draws; }
};
VARNHOLD_COMPONENT(PrivateHooks);
// Overrides nothing itself: it shows that hooks declared by a base class are found for the derived
// type too.
class InheritedHooks : public PrivateHooks {};
VARNHOLD_COMPONENT(InheritedHooks);

class Lifecycle : public EngineTest {
 protected:
  // The journal outlives each test, so entries of the one before have to go.
  Lifecycle() { Journal().clear(); }
};
}  // namespace

TEST_F(Lifecycle, CreationRunsInsideTheCopyAndStartAfterTheCreatorsCode) {
  WriteResource("prefab/Panel.json", R"({"name": "Panel", "components": [{"type": "Recorder"}],
      "children": [{"name": "Child", "components": [{"type": "Recorder"}]}]})");
  GameObject* panel = Instantiate("prefab/Panel", MakeCanvas());
  ASSERT_NE(panel, nullptr);
  EXPECT_THAT(Journal(), ElementsAre("Panel.Awake", "Panel.OnEnable", "Child.Awake", "Child.OnEnable"));
  // Set after Instantiate has returned and before the first frame: too late for Awake, in time for
  // Start.
  panel->GetComponent<Recorder>()->setByCreator = "configured";

  driver_.Step();
  auto* recorder = panel->GetComponent<Recorder>();
  EXPECT_EQ(recorder->seenAtStart, "configured");
  // Start and the first Update fall in the same frame.
  EXPECT_EQ(recorder->updates, 1);
  EXPECT_THAT(Journal(), ElementsAre("Panel.Awake", "Panel.OnEnable", "Child.Awake", "Child.OnEnable", "Panel.Start",
                                     "Child.Start"));
}

TEST_F(Lifecycle, ComponentMadeInsideAnotherStartStartsOnTheNextFrame) {
  auto* spawner = GameObject::Create("Spawner")->AddComponent<Spawner>();
  driver_.Step();
  ASSERT_TRUE(spawner->made);
  EXPECT_THAT(Journal(), ElementsAre("Spawner.Awake", "Spawner.OnEnable", "Spawner.Start", "Made.Awake", "Made.OnEnable"));
  // The new object woke at once, but it missed this frame's start pass, so it gets no Update or
  // FixedUpdate before its own Start.
  EXPECT_EQ(spawner->made->updates, 0);
  EXPECT_EQ(spawner->made->fixedUpdates, 0);

  driver_.Step();
  EXPECT_THAT(Journal(), ElementsAre("Spawner.Awake", "Spawner.OnEnable", "Spawner.Start", "Made.Awake", "Made.OnEnable",
                                     "Made.Start"));
  EXPECT_EQ(spawner->made->updates, 1);
  // The spawner has run in both frames and the object it made only in the second, hence 2 against
  // 1.
  EXPECT_EQ(spawner->updates, 2);
}

TEST_F(Lifecycle, InactiveObjectsWakeOnFirstActivationAndStartBeforeTheirFirstFrame) {
  GameObject* parent = GameObject::Create("Parent");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("Child", parent);
  auto* recorder = child->AddComponent<Recorder>();
  // Under an inactive parent even Awake is held back, however many frames pass.
  driver_.RunFrames(2);
  EXPECT_TRUE(Journal().empty());

  parent->SetActive(true);
  EXPECT_THAT(Journal(), ElementsAre("Child.Awake", "Child.OnEnable"));
  driver_.Step();
  // Start and one Update ran in this step; after the parent is switched off the count must stay at
  // 1.
  EXPECT_EQ(recorder->updates, 1);
  parent->SetActive(false);
  driver_.Step();
  EXPECT_EQ(recorder->updates, 1);
  EXPECT_THAT(Journal(), ElementsAre("Child.Awake", "Child.OnEnable", "Child.Start", "Child.OnDisable"));
}

TEST_F(Lifecycle, DestroyedObjectResolvesUntilTheEndOfTheFrameAndToNoneAfter) {
  GameObject* parent = GameObject::Create("Parent");
  auto* parentRecorder = parent->AddComponent<Recorder>();
  GameObject* child = GameObject::Create("Child", parent);
  child->AddComponent<Recorder>();
  ObjectRef parentRef = parent, childRef = child;
  Ref<Recorder> recorderRef = parentRecorder;
  driver_.Step();
  Journal().clear();

  // Only marks and queues the object: references still resolve and no hook has run, but
  // IsDestroyed is true at once.
  Destroy(parent);
  EXPECT_EQ(parentRef.Get(), parent);
  EXPECT_EQ(childRef.Get(), child);
  EXPECT_EQ(recorderRef.Get(), parentRecorder);
  EXPECT_TRUE(parent->IsDestroyed());
  EXPECT_TRUE(Journal().empty());

  driver_.Step();
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(recorderRef);
  // Children go before their parent, and each component is disabled before it is destroyed.
  EXPECT_THAT(Journal(), ElementsAre("Child.OnDisable", "Child.OnDestroy", "Parent.OnDisable", "Parent.OnDestroy"));
  EXPECT_TRUE(RootObjects().empty());
}

TEST_F(Lifecycle, DestroyingOneComponentLeavesItsObject) {
  GameObject* o = GameObject::Create("O");
  auto* a = o->AddComponent<Recorder>();
  Ref<Recorder> ref = a;
  driver_.Step();
  Destroy(a);
  EXPECT_TRUE(ref);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);  // already gone for lookups
  driver_.Step();
  EXPECT_FALSE(ref);
  EXPECT_TRUE(ObjectRef(o));
  // The reference to the component ended with the frame, while the object lives on with no
  // components.
  EXPECT_EQ(o->ComponentCount(), 0u);
}

TEST_F(Lifecycle, CreatingAndDestroyingWhileTheLoopRunsIsSafe) {
  GameObject* host = GameObject::Create("Host");
  host->AddComponent<Churn>();
  driver_.RunFrames(50);
  ASSERT_EQ(host->ChildCount(), 1u);
  // Each spawn starts on the frame after its creation and is destroyed on the one after that.
  EXPECT_EQ(host->Child(0)->GetComponent<Recorder>()->updates, 0);
  // Spawn 1 is made in frame 1. Frames 2 to 50 each start the spawn of the frame before and then
  // destroy it, which makes 49 of both; the one made in frame 50 has had neither.
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Spawn.Start"), 49);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Spawn.OnDestroy"), 49);
}

TEST_F(Lifecycle, PhysicsStepsFollowTheAccumulatedTimeAndPauseReachesEveryComponent) {
  clock::SetFixedDeltaTime(0.02);
  auto* recorder = GameObject::Create("Physics")->AddComponent<Recorder>();
  // 1/30 s holds one step of 0.02 s and leaves about 0.0133 s over, so the next frame of the same
  // length has room for two.
  driver_.Step(1.0 / 30);  // starts, then one step
  driver_.RunFrames(29);   // one second in all: 50 steps
  EXPECT_EQ(recorder->fixedUpdates, 50);
  driver_.Step(10.0);  // a stall does not turn into 500 steps
  // 10 s would hold 500 steps; the bound allows at most 10 on top of the 50 already made.
  EXPECT_LE(recorder->fixedUpdates, 60);

  SetApplicationPaused(true);
  SetApplicationPaused(true);
  SetApplicationPaused(false);
  // The second pause changes nothing, so the component hears of it once.
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "Physics.Pause"), 1);
  EXPECT_EQ(Journal().back(), "Physics.Resume");
}

TEST_F(Lifecycle, FocusChangesReachRunningComponentsOnce) {
  GameObject* shown = GameObject::Create("Shown");
  shown->AddComponent<Recorder>();
  GameObject* hidden = GameObject::Create("Hidden");
  hidden->AddComponent<Recorder>();
  // Hidden was woken before it was switched off, so it is being inactive that keeps it from the
  // focus hooks.
  hidden->SetActive(false);
  driver_.Step();
  EXPECT_TRUE(ApplicationFocused());
  Journal().clear();

  SetApplicationFocus(true);  // already focused: no news
  SetApplicationFocus(false);
  SetApplicationFocus(false);
  EXPECT_FALSE(ApplicationFocused());
  SetApplicationFocus(true);
  EXPECT_THAT(Journal(), ElementsAre("Shown.Blur", "Shown.Focus"));

  // A new driver starts focused again, whatever the last test left.
  SetApplicationFocus(false);
  HeadlessDriver fresh;
  EXPECT_TRUE(ApplicationFocused());
}

TEST_F(Lifecycle, QueriesFindObjectsByNamePathPrefixAndType) {
  GameObject* canvas = MakeCanvas();
  GameObject* panel = GameObject::Create("Panel", canvas);
  GameObject* hidden = GameObject::Create("Hidden", canvas);
  hidden->SetActive(false);
  // The inner Create runs first, so Headline becomes the panel's first child and the rows follow
  // it.
  GameObject* text = GameObject::Create("Text", GameObject::Create("Headline", panel));
  text->AddComponent<Text>();
  for (const char* name : {"Row1", "Row2", "Other", "Row3"}) GameObject::Create(name, panel);
  GameObject::Create("Deep", hidden)->AddComponent<Recorder>();

  EXPECT_EQ(FindObject("Panel"), panel);
  EXPECT_EQ(FindObject("Canvas/Panel/Headline/Text"), text);
  EXPECT_EQ(FindObject("Hidden"), nullptr);  // scene-wide search sees active objects only
  // A search from a given object also goes through inactive children, unlike the scene-wide one.
  EXPECT_NE(canvas->TryFind("Hidden/Deep"), nullptr);
  EXPECT_EQ(panel->ChildrenWithPrefix("Row").size(), 3u);
  // The only Recorder sits below the inactive Hidden, so it is found only after that is switched
  // on.
  EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
  hidden->SetActive(true);
  EXPECT_NE(FindObjectOfType<Recorder>(), nullptr);
  EXPECT_EQ(FindObjectsOfType<Canvas>().size(), 1u);

  // Headline, Row1, Row2, Other, Row3 becomes Headline, Row2, Other, Row3, Row1.
  panel->Child(1)->SetAsLastSibling();  // Row1 goes last
  EXPECT_EQ(panel->Child(panel->ChildCount() - 1)->Name(), "Row1");
  EXPECT_EQ(panel->Child(0)->Name(), "Headline");
}

// An enemy made before the scene's canvas carries a "Canvas" of its own (its life bar): the
// scene's root canvas is still the one found, and a path finds the object wherever the rest of
// it is.
TEST_F(Lifecycle, ARootIsFoundBeforeADeeperObjectOfItsNameAndAPathTriesEachMatch) {
  GameObject* enemy = GameObject::Create("Enemy");
  GameObject* bar = GameObject::Create("Canvas", GameObject::Create("Rat", enemy));
  GameObject* life = GameObject::Create("Life", bar);
  GameObject* canvas = MakeCanvas();
  GameObject* dialog = GameObject::Create("DungeonDiePanel", canvas);

  EXPECT_EQ(FindObject("Canvas"), canvas);
  EXPECT_EQ(FindObject("Canvas/DungeonDiePanel"), dialog);
  // The root canvas is tried first but has no child Life, so the search goes on to the enemy's
  // canvas.
  EXPECT_EQ(FindObject("Canvas/Life"), life);
  EXPECT_EQ(FindObject("Canvas/Nothing"), nullptr);
  canvas->SetActive(false);
  // With the root canvas inactive, the deeper one is the first active match.
  EXPECT_EQ(FindObject("Canvas"), bar);
}

TEST_F(Lifecycle, CheckedFindWritesOneErrorNamingTheObjectAndPath) {
  GameObject* panel = GameObject::Create("Panel", MakeCanvas());
  GameObject::Create("Text", GameObject::Create("Headline", panel));
  LogCapture log;
  // The child exists but was given no Text component, so the error differs from that for a missing
  // child.
  EXPECT_EQ(panel->Find<Text>("Headline/Text"), nullptr);
  EXPECT_EQ(panel->Find("Headline/Missing"), nullptr);
  ASSERT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_EQ(log.Lines()[0].text, "\"Canvas/Panel\": no component Text on child \"Headline/Text\"");
  EXPECT_EQ(log.Lines()[1].text, "\"Canvas/Panel\": no child \"Headline/Missing\"");
  log.Clear();
  EXPECT_NE(panel->Find("Headline/Text"), nullptr);
  // TryFind is for objects that may be absent: it gives null and leaves the log empty.
  EXPECT_EQ(panel->TryFind("Nothing"), nullptr);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(Lifecycle, ReparentingUpdatesActivityAndRefusesCycles) {
  GameObject* off = GameObject::Create("Off");
  off->SetActive(false);
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B", a);
  auto* recorder = b->AddComponent<Recorder>();
  b->SetParent(off);
  EXPECT_FALSE(b->ActiveInHierarchy());
  EXPECT_EQ(Journal().back(), "B.OnDisable");
  LogCapture log;
  off->SetParent(b);  // b is below off
  // The refused move leaves Off where it was, at the root, so the tree keeps no loop.
  EXPECT_EQ(off->Parent(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  // B itself was never switched off; away from the inactive parent it runs again.
  b->SetParent(nullptr);
  EXPECT_TRUE(recorder->IsActiveAndEnabled());
}

TEST_F(Lifecycle, PerFrameHooksRunWhateverTheirAccessAndHoweverTheComponentWasMade) {
  GameObject* object = GameObject::Create("Hooks");
  std::vector<PrivateHooks*> hooked = {object->AddComponent<PrivateHooks>(), object->AddComponent<InheritedHooks>(),
                                       static_cast<PrivateHooks*>(object->AddComponent("PrivateHooks")),
                                       static_cast<PrivateHooks*>(object->AddComponent("InheritedHooks"))};
  object->AddComponent<Component>();  // no hook of its own: passed over, and no harm done
  driver_.Step();  // starts them
  const int before = hooked[0]->fixedUpdates;
  for (int i = 0; i < 3; ++i) driver_.Step();
  for (PrivateHooks* c : hooked) {
    // One frame that starts them and three more: each of the four ran in all of them.
    EXPECT_EQ(c->updates, 4);
    EXPECT_EQ(c->draws, 4);
    EXPECT_EQ(c->fixedUpdates, hooked[0]->fixedUpdates);
  }
  // The equality above would also hold if no physics step had run, so this makes sure that some
  // did.
  EXPECT_GT(hooked[0]->fixedUpdates, before);
}
