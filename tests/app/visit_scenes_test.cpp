#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/support/sandbox_process.h"
#include "tests/support/test_support.h"

// The main job's third start, as tools/run makes it: the client itself against the sandbox server,
// both as processes, signing in as the sample player and visiting every scene.
namespace {

std::string Between(const std::string& text, const std::string& before, char end) {
  const size_t at = text.find(before);
  if (at == std::string::npos) return {};
  const size_t from = at + before.size();
  const size_t to = text.find(end, from);
  // Not ended yet: the line is still being written.
  if (to == std::string::npos) return {};
  return text.substr(from, to - from);
}

TEST(VisitScenes, TheSamplePlayerSignsInAtThePanelAndReachesEveryScene) {
  test_support::SandboxProcess sandbox(VARNHOLD_SANDBOX_SERVER);
  if (sandbox.BaseUrl().empty()) GTEST_SKIP() << sandbox.Reason();
  // The socket's line comes after the address's, so it may not be written yet.
  std::string socket;
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       socket.empty() && std::chrono::steady_clock::now() < end;) {
    socket = Between(sandbox.Output(), "chat socket on ", '\n');
    if (socket.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_FALSE(socket.empty()) << sandbox.Output();

  test_support::TempDir device;
  const std::string command = "XDG_CONFIG_HOME='" + (device.Path() / "config").string() + "' '" VARNHOLD_CLIENT
                              "' --resources '" VARNHOLD_SOURCE_DIR "/resources' --data-dir '" +
                              (device.Path() / "data").string() + "' --server '" + sandbox.BaseUrl() + "' --socket " +
                              socket + " --accept-terms --login demo:demo --visit-scenes 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_TRUE(pipe);
  std::string output;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output << "\n--- sandbox:\n" << sandbox.Output();

  EXPECT_NE(output.find("signing in as \"demo\""), std::string::npos);
  EXPECT_NE(sandbox.Output().find("login mode 2: known account"), std::string::npos);
  for (const char* scene : {"Main", "Craftsmen", "Storage", "Heroes", "Trading", "Chests", "Guild", "Dungeon"})
    EXPECT_NE(output.find(std::string("\nscene ") + scene + "\n"), std::string::npos) << scene << "\n" << output;
  // The fight needs an opponent on the socket; without one the visit says it skipped it.
  EXPECT_TRUE(output.find("\nscene Duel\n") != std::string::npos ||
              output.find("visit: no duel opponent within") != std::string::npos)
      << output;
  // A duel fought is kept in the player's history.
  if (output.find("\nscene Duel\n") != std::string::npos) {
    EXPECT_NE(sandbox.Output().find("recorded for account 1000"), std::string::npos) << sandbox.Output();
  }
  EXPECT_NE(output.find("visit: every scene visited"), std::string::npos) << output;
  EXPECT_EQ(output.find("error: "), std::string::npos) << output;
}

}  // namespace
