/*
 * Exercises coroutine tasks owned by a component: what they wait for, the order in which they
 * resume, and what ends them early. StartTask runs a worker's body up to its first real wait;
 * after that, the test moves frames by hand through the driver and reads the steps the worker
 * noted. Results that must outlive a destroyed worker go to a shared list instead, which the tests
 * that read it clear first. The count of live tasks shows that none is left behind.
 */
#include <gmock/gmock.h>

#include "platform/engine/clock.h"
#include "platform/engine/frame.h"
#include "platform/engine/registry.h"
#include "platform/engine/task_scheduler.h"
#include "tests/platform/engine/engine_test_fixture.h"

using namespace platform;
using ::testing::ElementsAre;

namespace {
// Stands in for a service operation (an HTTP transfer) that completes in a later frame.
struct FakeOp {
  bool done = false;
  bool IsDone() const { return done; }
};

// Objects whose seconds wait ran to its end; kept outside the workers, which may be gone.
std::vector<std::string>& Completed() {
  static std::vector<std::string> completed;
  return completed;
}

class Worker : public Component {
 public:
  std::vector<std::string> steps;
  uint64_t resumedFrame = 0;
  double resumedAt = -1;

  Task WaitSeconds(double seconds) {
    co_await Seconds(seconds);
    resumedFrame = FrameCount();
    resumedAt = clock::Time();
    steps.push_back("done");
    Completed().push_back(Name());
  }
  Task Named(std::string name, int frames) {
    // One wait per pass, so the name is noted in the given number of frames after the start.
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    steps.push_back(name);
  }
  Task Outer() {
    steps.push_back("outer begins");
    co_await Named("inner", 2);
    steps.push_back("outer ends");
  }
  Task AwaitOp(std::shared_ptr<FakeOp> op) {
    // Await hands back the operation it waited for. A null one comes back as null, which equals
    // op, so that case notes "op done" too.
    std::shared_ptr<FakeOp> got = co_await Await(op);
    steps.push_back(got == op ? "op done" : "other op");
  }
  Task UntilFlag(bool* flag) {
    // The lambda copies the pointer, not the flag, so the bool must outlive the wait.
    co_await Until([flag] { return *flag; });
    steps.push_back("flag");
  }
  Task Throws() {
    co_await NextFrame();
    throw std::runtime_error("boom");
  }
  Task LoadsScene(std::string name) {
    co_await NextFrame();
    LoadScene(name);
    steps.push_back("after load");  // runs on: the frame stays alive until this task yields
    co_await NextFrame();
    steps.push_back("never");
  }
};

class Tasks : public EngineTest {
 protected:
  Worker* NewWorker(const char* name = "Worker") { return GameObject::Create(name)->AddComponent<Worker>(); }
};
}  // namespace

TEST_F(Tasks, ASecondsWaitResumesOnTheFirstFrameAtOrAfterItsTime) {
  // The expected frame is the first whose time reaches 1.0: with 0.3 s frames, frame 3 is at 0.9
  // and frame 4 at 1.2, so 4.
  struct Case {
    double frame;
    uint64_t expectedFrame;
  };
  // 1/30 s frames do not add up exactly to 1.0; the wait must still end on frame 30.
  for (Case c : {Case{1.0 / 30, 30}, Case{0.25, 4}, Case{0.3, 4}, Case{0.4, 3}, Case{1.0 / 60, 60}}) {
    // Each case needs a driver of its own for its frame length. The expected number is absolute,
    // so the frame count has to start afresh with it.
    HeadlessDriver driver(c.frame);
    Worker* w = NewWorker();
    w->StartTask(w->WaitSeconds(1.0));
    // Three spare frames let a late resumption show up as a wrong number rather than as none.
    driver.RunFrames(static_cast<int>(c.expectedFrame) + 3);
    EXPECT_EQ(w->resumedFrame, c.expectedFrame) << "frame " << c.frame;
    EXPECT_GE(w->resumedAt, 1.0 - 1e-9);
    // The frame before must still have been too early: 1.2 - 0.3 = 0.9. The 1e-9 in both bounds
    // absorbs the rounding of summed frame times.
    EXPECT_LT(w->resumedAt - c.frame, 1.0 - 1e-9);
  }
}

TEST_F(Tasks, NextFrameUntilAndOperationsResumeInTheOrderTheyStartedWaiting) {
  Worker* w = NewWorker();
  auto op = std::make_shared<FakeOp>();
  bool flag = false;
  w->StartTask(w->AwaitOp(op));
  w->StartTask(w->UntilFlag(&flag));
  w->StartTask(w->Named("b", 1));
  w->StartTask(w->Named("a", 1));
  driver_.Step();
  EXPECT_THAT(w->steps, ElementsAre("b", "a"));
  // Both conditions come true before the same step, so the order can only come from who began to
  // wait first: the operation, then the flag.
  flag = true;
  op->done = true;
  driver_.Step();
  EXPECT_THAT(w->steps, ElementsAre("b", "a", "op done", "flag"));
  EXPECT_EQ(detail::TaskCount(), 0u);

  // Already complete: no wait at all.
  w->StartTask(w->AwaitOp(op));
  // No step in between, so the body has already run to its end inside StartTask.
  EXPECT_EQ(w->steps.back(), "op done");
}

TEST_F(Tasks, AwaitingATaskRunsItAndGoesOnWhenItEnds) {
  Worker* w = NewWorker();
  w->StartTask(w->Outer());
  EXPECT_THAT(w->steps, ElementsAre("outer begins"));
  // The inner task ends on the second frame, and the outer one goes on in that same frame.
  driver_.RunFrames(2);
  EXPECT_THAT(w->steps, ElementsAre("outer begins", "inner", "outer ends"));
}

TEST_F(Tasks, TasksEndWithoutCompletionWhenTheirOwnerIsDestroyed) {
  Completed().clear();
  Worker* w = NewWorker();
  w->StartTask(w->Outer());
  w->StartTask(w->WaitSeconds(0.5));
  Destroy(w->Object());
  // Runs well past the 0.5 s wait, so a wait that had survived its owner would have noted its end.
  driver_.RunFor(1.0);
  EXPECT_THAT(detail::TaskCount(), 0u);
  EXPECT_TRUE(Completed().empty());
}

TEST_F(Tasks, AMissingOperationOrAnExceptionIsLoggedAndEndsTheWaitOrTask) {
  Worker* w = NewWorker();
  LogCapture log;
  w->StartTask(w->AwaitOp(nullptr));
  EXPECT_EQ(w->steps.back(), "op done");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "missing platform operation"));
  w->StartTask(w->Throws());
  // The task throws only after its one-frame wait, so the exception arises inside Step and must be
  // caught there, not reach the test.
  driver_.Step();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "task ended by an exception: boom"));
  EXPECT_EQ(detail::TaskCount(), 0u);
}

TEST_F(Tasks, ASceneLoadEndsWaitingTasksAtOnceWhileKeptObjectsSurvive) {
  WriteResource("scene/Next.json", R"({"name": "Next", "children": [{"name": "Controller"}]})");
  Completed().clear();
  Worker* waiting = NewWorker("Old");
  waiting->StartTask(waiting->WaitSeconds(1.0));
  Worker* kept = NewWorker("Kept");
  DontDestroyOnLoad(kept->Object());
  kept->StartTask(kept->WaitSeconds(1.0));
  // The raw pointer must not be used once the load has destroyed the worker; the Ref can still be
  // asked, and then reads as false.
  Ref<Worker> oldRef = waiting;
  driver_.RunFrames(3);

  ASSERT_TRUE(LoadScene("Next"));
  EXPECT_FALSE(oldRef);  // at once, not at the end of the frame
  EXPECT_EQ(SceneName(), "Next");
  EXPECT_NE(FindObject("Controller"), nullptr);
  driver_.RunFor(2.0);
  EXPECT_EQ(kept->steps, std::vector<std::string>{"done"});
  EXPECT_THAT(Completed(), ElementsAre("Kept"));  // the old scene's wait never completed
  EXPECT_EQ(detail::TaskCount(), 0u);

  LogCapture log;
  EXPECT_FALSE(LoadScene("Missing"));
  // A failed load leaves the current scene as it was.
  EXPECT_NE(FindObject("Controller"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no such scene"));
}

TEST_F(Tasks, ATaskMayLoadTheSceneThatEndsItsOwnObject) {
  WriteResource("scene/Next.json", R"({"name": "Next", "children": [{"name": "Fresh"}]})");
  Worker* w = NewWorker();
  w->StartTask(w->LoadsScene("Next"));
  Ref<Worker> ref = w;
  driver_.Step();
  EXPECT_FALSE(ref);
  // More frames than the task's second wait needs: it would resume here if the load had not ended
  // it.
  driver_.RunFrames(3);
  EXPECT_EQ(detail::TaskCount(), 0u);
  EXPECT_NE(FindObject("Fresh"), nullptr);
}
