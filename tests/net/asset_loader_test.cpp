/*
 * Checks that the loader opens the image bundles found on the device, and that the rest of the
 * game then draws from them. Each test writes small zip files into the data directory, lets the
 * loader run in the frame loop, and looks at the bundle holders in Data, the image lookups of the
 * definitions and the sprites themselves. Bundles have to be written before the loader runs. The
 * holders and the lookup are global, so the fixture clears both when a test ends.
 */
#include "net/asset_loader.h"

#include <gtest/gtest.h>

#include <string>

#include "net/server.h"
#include "platform/device/bundle.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/ui/widgets.h"
#include "shell/ui.h"
#include "state/base_image.h"
#include "state/base_records.h"
#include "state/data.h"
#include "tests/support/game_fixture.h"
#include "tests/support/png.h"
#include "tests/support/zip.h"

namespace {

class AssetLoaderTest : public test_support::GameFixture {
 protected:
  // The first test looks for the loader's debug lines in the log.
  AssetLoaderTest() { Server::LOGGING = true; }
  // Open bundles and the lookup would otherwise carry over into the next test and change which
  // images it finds.
  ~AssetLoaderTest() override {
    Data::UnloadAssets();
    assets::SetLookup(nullptr);
  }

  // The name "item" gives the file "item.asset". An entry may lie in a folder: "icons/sword1.png"
  // and "sword1.png" are both found as "sword1".
  void Bundle(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
    test_support::MakeZip(dataDir.Path() / (name + ".asset"), entries);
  }

  // Runs the loader to its end; whether it reported and removed itself.
  bool RunLoader() {
    bool loaded = false;
    AssetLoader::Load([&loaded] { loaded = true; });
    // Waits for the report and for the loader's object to disappear, so a second run does not meet
    // the first one.
    return RunUntil([&] { return loaded && !platform::FindObject("AssetLoader"); });
  }
};

TEST_F(AssetLoaderTest, OpensTheIconBundlesWithoutBlockingAndReportsOnce) {
  const std::string png = test_support::MakePng(4, 4);
  Bundle("item", {{"icons/sword1.png", png}});
  Bundle("mission", {{"forest.png", png}, {"forest_icon.png", png}});
  // No raid bundle on the device.

  int reports = 0;
  AssetLoader* loader = AssetLoader::Load([&reports] { ++reports; });
  EXPECT_EQ(loader->GetLoadStatus(), 0.0f);  // nothing starts before the frame loop runs it
  EXPECT_FALSE(Data::m_BundleItem);
  ASSERT_TRUE(RunUntil([] { return !platform::FindObject("AssetLoader"); }));
  // Leaves time for a second report, which the count would then show.
  RunFor(0.2);
  EXPECT_EQ(reports, 1);

  ASSERT_TRUE(Data::m_BundleItem && Data::m_BundleMission);
  EXPECT_FALSE(Data::m_BundleRaid);
  // The raid line is expected too, although there is no raid bundle: the step runs and finds
  // nothing.
  for (const char* line : {"AssetLoader.LoadAssetsMission()", "AssetLoader.LoadAssetsRaid()", "AssetLoader.LoadAssetsItem()"})
    EXPECT_TRUE(log.Contains(platform::LogLevel::Debug, line)) << line;

  // The definitions find their images in the open bundles, and the question mark elsewhere.
  BaseItem sword;
  sword.m_Icon = "sword1";
  EXPECT_EQ(sword.GetIcon(), (Image{AssetSource::ItemBundle, "sword1"}));
  sword.m_Icon = "axe";
  EXPECT_EQ(sword.GetIcon(), assets::Resource(assets::kQuestion));
  BaseMission forest;
  // The icon is looked up with "_icon" added to the name, the full image with the name alone.
  forest.m_Icon = "forest";
  EXPECT_EQ(forest.GetIcon(), (Image{AssetSource::MissionBundle, "forest_icon"}));
  EXPECT_EQ(forest.GetImage(), (Image{AssetSource::MissionBundle, "forest"}));
  BaseRaid boss;
  // The mission bundle does hold "forest", but a raid does not look there.
  boss.m_Icon = "forest";
  EXPECT_EQ(boss.GetImage(), assets::Resource(assets::kQuestion));
}

// Images of the loaded bundles are drawn from them; what no bundle and no resource holds is
// reported missing, so the pickers' question mark stands in.
TEST_F(AssetLoaderTest, LoadedBundlesAreASpriteSource) {
  // The unequal sides would reveal a swapped width and height.
  Bundle("item", {{"icons/sword1.png", test_support::MakePng(4, 2)}});
  Bundle("event", {{"summer.png", test_support::MakePng(3, 3)}});
  ASSERT_TRUE(RunLoader());

  auto sword = platform::LoadSprite("item/sword1");
  ASSERT_TRUE(sword);
  EXPECT_EQ(sword->width, 4);
  EXPECT_EQ(sword->height, 2);
  EXPECT_EQ(platform::LoadSprite("item/sword1"), sword) << "loaded again from the bundle";
  EXPECT_TRUE(platform::SpriteExists("symbol/question"));

  // Earlier warnings are dropped, so the ones found below come from this loop.
  log.Clear();
  struct Missing {
    const char* path;
  };
  // In turn: a name the open bundle lacks, a bundle that is not on the device, an unknown prefix,
  // and a missing resource.
  for (const Missing& m : {Missing{"item/axe"}, Missing{"mission/forest"}, Missing{"nowhere/sword1"}, Missing{"misc/none"}}) {
    EXPECT_FALSE(platform::SpriteExists(m.path)) << m.path;
    EXPECT_FALSE(platform::LoadSprite(m.path)) << m.path;
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, std::string("sprite not found: \"") + m.path + "\"")) << m.path;
  }

  // The pickers: a resource that is missing gives the question mark under the loader's lookup.
  EXPECT_EQ(assets::Find(AssetSource::Resources, "misc/none"), assets::Resource(assets::kQuestion));
  EXPECT_EQ(assets::Find(AssetSource::Resources, "misc/black"), assets::Resource("misc/black"));

  // Drawing a picked image.
  auto* image = platform::GameObject::Create("Icon", platform::FindObject("Canvas"))->AddComponent<platform::Image>();
  ui::SetImage(image, Image{AssetSource::ItemBundle, "sword1"});
  EXPECT_EQ(image->sprite, sword);
  ui::SetImage(image, assets::Resource("misc/none"));
  ASSERT_TRUE(image->sprite);
  EXPECT_EQ(image->sprite->path, "symbol/question");

  // An event's icon, once looked up in the event bundle.
  auto event = std::make_shared<DataEvent>();
  // The event bundle is open already, yet its image becomes a sprite source once the event itself
  // has loaded it into m_AssetIcon.
  event->m_Icon = "summer";
  Data::m_Event[5] = event;
  EXPECT_FALSE(platform::SpriteExists("event/summer")) << "not looked up yet";
  event->LoadAssets();
  ASSERT_TRUE(event->m_AssetIcon);
  EXPECT_EQ(platform::LoadSprite("event/summer"), event->m_AssetIcon);

  // A closed bundle draws nothing of its own any more.
  Data::UnloadAssets();
  EXPECT_FALSE(platform::SpriteExists("item/sword1"));
  ui::SetImage(image, Image{AssetSource::ItemBundle, "sword1"});
  ASSERT_TRUE(image->sprite);
  EXPECT_EQ(image->sprite->path, "symbol/question");
}

TEST_F(AssetLoaderTest, ASecondRunKeepsTheOpenBundles) {
  Bundle("item", {{"sword1.png", test_support::MakePng(2, 2)}});
  ASSERT_TRUE(RunLoader());
  auto first = Data::m_BundleItem;
  ASSERT_TRUE(first);
  ASSERT_TRUE(RunLoader());
  // Opening the file again would have put another object into the holder.
  EXPECT_EQ(Data::m_BundleItem, first);
  ASSERT_TRUE(Data::m_BundleItem->IsOpen());
  EXPECT_TRUE(Data::m_BundleItem->LoadSprite("sword1"));
}

TEST_F(AssetLoaderTest, MissingOrBrokenBundlesLeaveTheHoldersEmptyAndStillReport) {
  // The item file exists but cannot be opened as a zip, while the mission and raid files are
  // absent; both situations must end with an empty holder and a report.
  test_support::WriteWholeFile(dataDir.Path() / "item.asset", "no zip at all");
  ASSERT_TRUE(RunLoader());
  EXPECT_FALSE(Data::m_BundleItem);
  EXPECT_FALSE(Data::m_BundleMission);
  EXPECT_FALSE(Data::m_BundleRaid);
  BaseItem sword;
  sword.m_Icon = "sword1";
  EXPECT_EQ(sword.GetIcon(), assets::Resource(assets::kQuestion));
}

TEST_F(AssetLoaderTest, ALoaderEndedByASceneChangeNeverReports) {
  Bundle("item", {{"sword1.png", test_support::MakePng(2, 2)}});
  bool loaded = false;
  AssetLoader::Load([&loaded] { loaded = true; });
  // The loader has not had a frame yet, so it is removed before it could open anything, and the
  // half second that follows would expose a late report.
  platform::ResetWorld();
  RunFor(0.5);
  EXPECT_FALSE(loaded);
}

}  // namespace
