/*
 * Tests a component that downloads a bundle, opens it and places its object at a given point. The
 * fixture builds the downloader by hand with its text and point; the tests serve zip files made on
 * the fly, call Load and wait either for the placed object or, when none is to come, until
 * transfers and openings have ended.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/device/bundle.h"
#include "platform/device/files.h"
#include "platform/device/http.h"
#include "platform/engine/scene.h"
#include "platform/ui/widgets.h"
#include "home/asset_downloader.h"
#include "tests/support/game_fixture.h"
#include "tests/support/zip.h"

namespace {

class AssetDownloaderTest : public test_support::GameFixture {
 protected:
  AssetDownloaderTest() {
    platform::GameObject* screen = platform::GameObject::Create("Downloader", platform::FindObject("Canvas"));
    downloader = screen->AddComponent<AssetDownloader>();
    downloader->m_Text = platform::GameObject::Create("Text", screen)->AddComponent<platform::Text>();
    // The point has no parent, so its local position is also the world position that the test
    // compares.
    platform::GameObject* point = platform::GameObject::Create("Point");
    point->localPosition = {3, 4, 5};
    downloader->m_Point = point;
  }
  // A bundle whose "abc" is the given template text.
  std::string Bundle(const std::string& abc) const {
    // The zip is written to the data folder and read back in binary mode, since the server is
    // handed the bytes as a string.
    const auto file = dataDir.Path() / "made.zip";
    test_support::MakeZip(file, {{"abc.json", abc}});
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // For loads that place nothing there is no object to wait for, so this waits until no transfer
  // and no opening is running.
  bool Settled() {
    return RunUntil([] { return platform::http::RunningTransfers() == 0 && platform::Bundle::OpeningsInFlight() == 0; });
  }

  AssetDownloader* downloader = nullptr;
};

TEST_F(AssetDownloaderTest, PlacesTheBundlesObjectAtThePointAndReplacesItOnTheNextLoad) {
  server.ServeFile("bundles/a.asset", Bundle(R"({"name": "Tower", "components": [{"type": "Image"}]})"));
  server.ServeFile("bundles/b.asset", Bundle(R"({"name": "Bridge"})"));
  downloader->Load(server.BaseUrl() + "bundles/a.asset");
  EXPECT_EQ(downloader->m_Text->GetText(), "Loading...");
  ASSERT_TRUE(RunUntil([&] { return downloader->m_Placed.Get() != nullptr; }));
  platform::GameObject* tower = downloader->m_Placed.Get();
  EXPECT_EQ(tower->Name(), "Tower");
  EXPECT_EQ(tower->Position().x, 3);
  EXPECT_EQ(tower->Position().z, 5);
  EXPECT_EQ(tower->Rotation().w, 1);
  EXPECT_EQ(downloader->m_Text->GetText(), "");
  EXPECT_FALSE(platform::files::Exists("/download.asset"));

  downloader->Load(server.BaseUrl() + "bundles/b.asset");
  // This relies on Load letting go of the tower at once; if m_Placed still held it, the wait would
  // end early and the name below would be Tower.
  ASSERT_TRUE(RunUntil([&] { return downloader->m_Placed.Get() != nullptr; }));
  EXPECT_EQ(downloader->m_Placed->Name(), "Bridge");
  EXPECT_EQ(platform::FindObject("Tower"), nullptr);
}

TEST_F(AssetDownloaderTest, AFailedDownloadOrABrokenBundlePlacesNothing) {
  // This download succeeds and fails only on opening, while the missing page fails in the
  // transfer; both ways must end alike.
  server.ServeFile("bundles/broken.asset", "no zip at all");
  for (const std::string page : {"bundles/missing.asset", "bundles/broken.asset"}) {
    SCOPED_TRACE(page);
    log.Clear();
    downloader->Load(server.BaseUrl() + page);
    ASSERT_TRUE(Settled());
    driver.Step();
    EXPECT_FALSE(downloader->m_Placed.Get());
    EXPECT_EQ(downloader->m_Text->GetText(), "Loading...");
    EXPECT_TRUE(log.Contains(platform::LogLevel::Debug, ""));
  }
}

}  // namespace
