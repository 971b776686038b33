#include "platform/engine/callback.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "tests/platform/engine/engine_test_fixture.h"

namespace {

using namespace platform;
using ::testing::ElementsAre;

// An owner whose handler uses its own state, so that a call after it is freed shows under the
// address sanitizer.
class Waiter : public Component {
 public:
  std::vector<std::string> log;
  void OnAnswer(bool ok) { log.push_back(ok ? "yes" : "no"); }
  void OnPlain() { log.push_back("plain"); }
  void Report(int n) const { reported += n; }
  mutable int reported = 0;
};

int g_Answers = 0;

class CallbackTest : public EngineTest {};

TEST_F(CallbackTest, ABoundCallbackRunsWhileItsOwnerLivesAndNeverAfter) {
  // Every way an owner goes: the moment it is queued counts, not the end of the frame.
  struct Case {
    const char* how;
    std::function<void(GameObject* parent, GameObject* object, Waiter* waiter)> end;
  };
  const Case cases[] = {
      {"component destroyed", [](GameObject*, GameObject*, Waiter* w) { Destroy(w); }},
      {"object destroyed", [](GameObject*, GameObject* o, Waiter*) { Destroy(o); }},
      {"parent destroyed", [](GameObject* p, GameObject*, Waiter*) { Destroy(p); }},
      {"scene loaded", [this](GameObject*, GameObject*, Waiter*) {
         WriteResource("scene/Empty.json", R"({"name": "Empty"})");
         ASSERT_TRUE(LoadScene("Empty"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    GameObject* parent = GameObject::Create("Parent");
    GameObject* object = GameObject::Create("Waiter", parent);
    Waiter* waiter = object->AddComponent<Waiter>();
    g_Answers = 0;
    const Callback<bool> method = Bind(waiter, &Waiter::OnAnswer);
    const Callback<bool> lambda = Bind(waiter, [waiter](bool) { ++g_Answers, waiter->log.push_back("lambda"); });
    EXPECT_TRUE(method(true));
    EXPECT_TRUE(lambda(false));
    EXPECT_THAT(waiter->log, ElementsAre("yes", "lambda"));

    c.end(parent, object, waiter);
    EXPECT_FALSE(method.Live());
    EXPECT_FALSE(method(true));  // queued: not called although the owner is still allocated
    EXPECT_FALSE(lambda(true));
    driver_.Step();  // freed now
    EXPECT_FALSE(method(false));
    EXPECT_FALSE(lambda(false));
    EXPECT_EQ(g_Answers, 1);
    EXPECT_TRUE(method);  // still holds its function; it is the owner that is gone
  }
}

TEST_F(CallbackTest, UnownedEmptyAndOwnerlessCallbacks) {
  int calls = 0;
  const Callback<int> unowned = Unowned([&](int n) { calls += n; });
  EXPECT_TRUE(unowned(2));
  EXPECT_TRUE(unowned.Live());

  const Callback<int> empty = nullptr;
  EXPECT_FALSE(empty);
  EXPECT_FALSE(empty(5));
  EXPECT_FALSE(Callback<>{});

  // A null owner is a mistake at the call site: nothing is ever called.
  const Callback<int> ownerless = Bind(static_cast<const Component*>(nullptr), [&](int n) { calls += 100 * n; });
  EXPECT_TRUE(ownerless);
  EXPECT_FALSE(ownerless(1));
  EXPECT_EQ(calls, 2);

  // A handle reused by a newer component does not revive the callback.
  GameObject* first = GameObject::Create("First");
  Waiter* gone = first->AddComponent<Waiter>();
  const Callback<> plain = Bind(gone, &Waiter::OnPlain);
  Destroy(first);
  driver_.Step();
  Waiter* newer = GameObject::Create("Second")->AddComponent<Waiter>();
  EXPECT_FALSE(plain());
  EXPECT_TRUE(newer->log.empty());

  const Callback<int> constMethod = Bind(newer, &Waiter::Report);
  EXPECT_TRUE(constMethod(3));
  EXPECT_EQ(newer->reported, 3);
}

TEST_F(CallbackTest, EventSubscriptionsEndWithTheirSubscriber) {
  Event<bool> event;
  GameObject* object = GameObject::Create("Waiter");
  Waiter* waiter = object->AddComponent<Waiter>();
  std::vector<std::string> unowned;
  event.AddListener(Bind(waiter, &Waiter::OnAnswer));
  event.AddListener(Unowned([&](bool ok) { unowned.push_back(ok ? "u-yes" : "u-no"); }));
  // A listener that ends the subscriber: the subscriber's later listener in the same raise is skipped.
  event.AddListener(waiter, [&](bool) { Destroy(object); });
  event.AddListener(waiter, [waiter](bool) { waiter->log.push_back("after its end"); });
  event.Invoke(true);
  EXPECT_THAT(waiter->log, ElementsAre("yes"));
  EXPECT_EQ(event.ListenerCount(), 3u);  // a skipped listener is dropped at once
  driver_.Step();
  event.Invoke(false);
  EXPECT_THAT(unowned, ElementsAre("u-yes", "u-no"));
  EXPECT_EQ(event.ListenerCount(), 1u);
}

}  // namespace
