#include "net/answer_merged.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "net/server.h"
#include "net/server_request.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/json/json.h"
#include "state/data.h"
#include "tests/support/game_fixture.h"

namespace {

// The dispatch keys an answer reported as merged, in table order.
std::vector<std::string> KeysOf(const AnswerMerged& answer) {
  std::vector<std::string> keys;
  for (const Server::Dispatch& entry : Server::DispatchTable())
    if (answer.Has(entry.key)) keys.emplace_back(entry.key);
  return keys;
}

// A screen that subscribes as the real ones do, counting into the test so that a call after
// its end shows even once it is freed.
class MergedProbe : public platform::Component {
 public:
  explicit MergedProbe(int* calls) : calls_(calls) {}

 protected:
  void Awake() override {
    AnswerMerged::Merged.AddListener(this, [this](const AnswerMerged&) { ++*calls_; });
  }

 private:
  int* calls_;
};

class AnswerMergedTest : public test_support::GameFixture {
 protected:
  ~AnswerMergedTest() override { platform::ResetWorld(); }

  // Every answer merged while the test listens, by its keys.
  std::vector<std::vector<std::string>> Listen(const std::vector<std::string>& answers) {
    std::vector<std::vector<std::string>> seen;
    const int id = AnswerMerged::Merged.AddListener([&seen](const AnswerMerged& answer) { seen.push_back(KeysOf(answer)); });
    for (const std::string& text : answers) {
      platform::JsonDocument document;
      EXPECT_TRUE(document.Parse(text)) << text;
      Server::Parse(document.Root());
    }
    AnswerMerged::Merged.RemoveListener(id);
    return seen;
  }

  // One request to `page` through the real client; the callback's flag, if it was called.
  std::optional<bool> Send(const std::string& page, std::vector<std::string>* order = nullptr) {
    std::optional<bool> result;
    ServerRequest* request = ServerRequest::Instantiate();
    request->OnComplete.AddListener([&result, order](bool ok) {
      result = ok;
      if (order) order->push_back("callback");
    });
    request->SetPath(page);
    EXPECT_TRUE(RunUntil([] { return platform::FindObject("ServerRequest") == nullptr; }));
    return result;
  }
};

TEST_F(AnswerMergedTest, EachAnswerReportsOnceTheKeysWhoseRecordsMerged) {
  using Keys = std::vector<std::string>;
  struct Case {
    const char* answer;
    Keys keys;
  };
  const Case cases[] = {
      // Table order, whatever the answer's order; envelope and unknown members are no records.
      {R"({"rc":1,"aHero":[],"msg":"x","User":{"gold":5},"Bogus":{}})", {"User", "aHero"}},
      {R"({"rc":1})", {}},
      {R"({"aGuildShop":[],"Guild":{"id":3},"TavernRaradoved":{}})", {"aGuildShop", "Guild", "TavernRaradoved"}},
      // A record of the wrong shape still went to its parser, which refused it.
      {R"({"User":7})", {"User"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const auto seen = Listen({c.answer});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], c.keys);
  }
}

TEST_F(AnswerMergedTest, ComesAfterTheLastParserAndLeavesOutASlotATestEmptied) {
  // The listener sees the whole answer merged, the last key of the table included.
  ASSERT_EQ(Server::DispatchTable().back().key, "TavernRaradoved");
  const auto before = Data::m_TavernRaradoved;
  int32_t goldSeen = -1;
  bool lastSeen = false;
  const int id = AnswerMerged::Merged.AddListener([&](const AnswerMerged&) {
    goldSeen = Data::m_Gold;
    lastSeen = Data::m_TavernRaradoved != before;
  });
  platform::JsonDocument document;
  ASSERT_TRUE(document.Parse(R"({"TavernRaradoved":{},"User":{"gold":70}})"));
  Server::Parse(document.Root());
  AnswerMerged::Merged.RemoveListener(id);
  EXPECT_EQ(goldSeen, 70);
  EXPECT_TRUE(lastSeen);

  const Server::RecordParser user = Server::ReplaceParser("User", nullptr);
  const auto seen = Listen({R"({"User":{"gold":1},"aItem":[]})"});
  Server::ReplaceParser("User", user);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], std::vector<std::string>{"aItem"});
}

TEST_F(AnswerMergedTest, AKeyOutsideTheTableIsAnErrorAndNeverMerged) {
  AnswerMerged answer;
  answer.Add(0);
  answer.Add(Server::kDispatchCount);  // past the table: ignored
  EXPECT_TRUE(answer.Has(Server::DispatchTable()[0].key));
  EXPECT_FALSE(answer.Has("user"));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "AnswerMerged: \"user\" is no dispatch key"));
  EXPECT_TRUE(answer.HasAny({"Nope", Server::DispatchTable()[0].key}));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "\"Nope\""));
  EXPECT_EQ(KeysOf(answer).size(), 1u);
}

// Through the real client: an accepted answer is announced before the request's own callback
// runs, a refused one merges nothing and announces nothing.
TEST_F(AnswerMergedTest, AnAcceptedAnswerIsAnnouncedBeforeItsCallbackAndARefusalNotAtAll) {
  std::vector<std::string> order;
  AnswerMerged::Merged.AddListener([&order](const AnswerMerged& answer) {
    order.push_back(answer.Has("User") ? "merged User" : "merged");
  });
  server.SetJson("a.php", R"({"rc":1,"User":{"gold":12}})");
  EXPECT_EQ(Send("a.php", &order), true);
  EXPECT_EQ(order, (std::vector<std::string>{"merged User", "callback"}));

  order.clear();
  server.SetJson("b.php", R"({"rc":0,"msg":"Error.Gold","User":{"gold":99}})");
  EXPECT_EQ(Send("b.php", &order), false);
  EXPECT_EQ(order, std::vector<std::string>{"callback"});
  EXPECT_EQ(Data::m_Gold, 12);
}

TEST_F(AnswerMergedTest, ASubscriberDestroyedBeforeTheAnswerIsNotCalled) {
  int kept = 0, gone = 0, queued = 0;
  platform::GameObject::Create("Kept")->AddComponent<MergedProbe>(&kept);
  platform::GameObject* goneScreen = platform::GameObject::Create("Gone");
  goneScreen->AddComponent<MergedProbe>(&gone);
  platform::GameObject* queuedScreen = platform::GameObject::Create("Queued");
  queuedScreen->AddComponent<MergedProbe>(&queued);

  // Ended before the request is even sent, and freed while it is on its way.
  platform::Destroy(goneScreen);
  server.SetJson("c.php", R"({"rc":1,"User":{"gold":3}})");
  EXPECT_EQ(Send("c.php"), true);
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(gone, 0);
  EXPECT_EQ(queued, 1);

  // Queued for destruction in the frame the answer merges: still allocated, never called.
  platform::Destroy(queuedScreen);
  platform::JsonDocument document;
  ASSERT_TRUE(document.Parse(R"({"User":{"gold":4}})"));
  Server::Parse(document.Root());
  EXPECT_EQ(kept, 2);
  EXPECT_EQ(queued, 1);
  EXPECT_EQ(Data::m_Gold, 4);  // merged all the same
}

}  // namespace
