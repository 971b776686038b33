#pragma once
#include <functional>

#include "net/request_factory.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sandbox_process.h"

namespace test_support {

// A new player on the sandbox server itself, in its own process, with the game's own resources;
// the chat socket refused, the tutorial and the licence done. A test is skipped where the server
// cannot start.
class SandboxGameFixture : public GameFixture {
 protected:
  SandboxGameFixture();
  ~SandboxGameFixture() override;
  void SetUp() override;

  // Logs in through the start scene as on a phone and waits for the craftsmen scene.
  bool StartAsNewPlayer();
  bool Idle() const;
  // Frames until no request is in flight, and a second more for what the answers start.
  bool Settle();
  // Sends one page and waits for its answer: whether the server granted it.
  bool Send(const std::function<void(RequestFactory::Callback)>& page);

  RefusedPort refusedSocket_;
  SandboxProcess sandbox_;
};

}  // namespace test_support
