#pragma once
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/engine/scene.h"
#include "platform/ui/widgets.h"
#include "state/config.h"
#include "state/data.h"
#include "state/language.h"
#include "tests/support/game_fixture.h"

// The guild screens against the loopback game server, with the texts their rows format.
class GuildTest : public test_support::GameFixture {
 protected:
  GuildTest() {
    Config::m_TutorialDone = 1;
    Language::Add("GuildListElement.InfoExt", "Level {0}, {1}/{2}");
    Language::Add("GuildListElement.Info", "Level {0}, {1}");
    Language::Add("GuildLog:1", "{0} joined");
    Language::Add("GuildLog:2", "{0} was accepted by {1}");
    Language::Add("GuildLog:3", "The guild rose a level");
    Language::Add("All.Level", "Level {0}");
    Language::Add("GuildPanel.Info.Tax", "Tax {0}%");
  }

  // Frames until no request is in flight, then one more for what its answer started.
  void Settle() {
    driver.Step();
    EXPECT_TRUE(RunUntil([] { return !platform::FindObject("ServerRequest"); }));
    driver.Step();
  }
  std::vector<test_support::RecordedRequest> Sent(const std::string& page) const {
    std::vector<test_support::RecordedRequest> sent;
    for (auto& r : server.Requests())
      if (r.page == page) sent.push_back(r);
    return sent;
  }
  // The request's own fields, without the session's.
  static test_support::Fields Own(const test_support::RecordedRequest& r) {
    test_support::Fields own;
    for (const auto& f : r.fields)
      if (f.first != "sid" && f.first != "rvc") own.push_back(f);
    return own;
  }
  // What the text shows, its markup read.
  static std::string TextAt(const platform::GameObject* root, const std::string& path) {
    const auto* text = root ? root->Find<platform::Text>(path) : nullptr;
    return text ? text->PlainText() : "<none>";
  }
  static platform::Button* ButtonAt(const platform::GameObject* root, const std::string& path) {
    platform::GameObject* go = root ? root->TryFind(path) : nullptr;
    return go ? go->GetComponent<platform::Button>() : nullptr;
  }
};
