#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ads/ads_controller.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "tests/support/game_fixture.h"

namespace reward_test {

// The form of one recorded request by field name.
inline std::map<std::string, std::string> FormOf(const test_support::RecordedRequest& request) {
  std::map<std::string, std::string> form;
  for (const auto& [key, value] : request.fields) form[key] = value;
  return form;
}

// The game fixture with the ad controller on its object, as the start scene leaves it.
class RewardFixture : public test_support::GameFixture {
 protected:
  RewardFixture() { ads = platform::GameObject::Create("AdsController")->AddComponent<AdsController>(); }

  // Frames until no request is in flight, then one more so its callback's work is drawn.
  bool Settle() {
    const bool done = RunUntil([] { return !platform::FindObject("ServerRequest"); });
    driver.Step();
    return done;
  }
  // The requests of `page` so far.
  std::vector<test_support::RecordedRequest> RequestsOf(const std::string& page) const {
    std::vector<test_support::RecordedRequest> out;
    for (auto& r : server.Requests())
      if (r.page == page) out.push_back(r);
    return out;
  }

  AdsController* ads = nullptr;
};

}  // namespace reward_test
