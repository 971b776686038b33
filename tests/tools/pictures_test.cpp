/*
 * Checks that picture names lead to drawn pictures of the right size and content. The Pictures
 * tests point the global resource root at the source tree, gather names from the templates, the
 * image files on disk and the Helper getters, and pass them to one shared check that loads the
 * name, looks where the file lies and decodes it. The PictureBundles tests leave that root alone:
 * they open the sandbox's asset bundles from a temporary data directory, or call the icon drawing
 * directly. Where names come from a walk, a count is checked too, so that an empty walk cannot
 * pass.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "build_config.h"
#include "platform/device/bundle.h"
#include "platform/device/files.h"
#include "platform/engine/resources.h"
#include "platform/engine/sprite.h"
#include "platform/json/json.h"
#include "state/base_image.h"
#include "state/helper.h"
#include "tests/support/test_support.h"
#include "tools/pictures/pictures.h"
#include "tools/sandbox/world.h"

namespace {

const std::filesystem::path kResources = std::filesystem::path(VARNHOLD_SOURCE_DIR) / "resources";

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override { platform::resources::SetRoot(kResources); }
  // The root is shared by the whole process; left on the source tree, it would also steer the
  // tests that run after these.
  void TearDown() override { platform::resources::SetRoot("resources"); }

  // The path resolves to a drawn picture of the table's size, more than a pixel or two.
  static void ExpectReal(const std::string& path, const std::string& namedBy) {
    // A failed ASSERT leaves only this helper, so a caller's loop goes on and reports its other
    // bad pictures too.
    SCOPED_TRACE(path + " (" + namedBy + ")");
    const auto sprite = platform::LoadSprite(path);
    ASSERT_NE(sprite, nullptr);
    // With position 0, rfind matches only at the start, so this asks whether the directory begins
    // with kPicturesDir; a file from any other place fails.
    EXPECT_EQ(sprite->file.parent_path().string().rfind(build::kPicturesDir, 0), 0u) << sprite->file;
    const auto decoded = platform::MakeSprite(test_support::ReadWholeFile(sprite->file));
    ASSERT_NE(decoded, nullptr);
    const pictures::Size size = pictures::ResourceSize(path);
    EXPECT_EQ(decoded->width, size.width);
    EXPECT_EQ(decoded->height, size.height);
    // Catches a table entry that is itself tiny: 8 x 8 is just enough, 7 x 9 = 63 is not.
    EXPECT_GE(decoded->width * decoded->height, 64);
  }
};

// Every "sprite" a template's component names, with the template.
void CollectSprites(const platform::TemplateNode& node, const std::string& where, std::set<std::pair<std::string, std::string>>& out) {
  // The set of pairs drops repeats within one template, but a sprite used by two templates is kept
  // twice, so a failure names both.
  for (const auto& component : node.components)
    if (component.properties.Has("sprite")) out.insert({component.properties.String("sprite"), where});
  for (const auto& child : node.children) CollectSprites(child, where, out);
}

TEST_F(Pictures, EveryPictureTheTemplatesNameIsDrawn) {
  std::set<std::pair<std::string, std::string>> named;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kResources)) {
    if (entry.path().extension() != ".json") continue;
    // Resource names have no extension and use forward slashes: prefab/Menu.json under the root
    // becomes prefab/Menu.
    const std::string path = std::filesystem::relative(entry.path(), kResources).replace_extension().generic_string();
    if (auto tmpl = platform::LoadTemplate(path)) CollectSprites(tmpl->root, path, named);
  }
  ASSERT_GT(named.size(), 3u);
  for (const auto& [sprite, where] : named) ExpectReal(sprite, where);
}

TEST_F(Pictures, EveryPictureFileOfTheResourcesIsReplacedByADrawnOne) {
  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kResources)) {
    if (entry.path().extension() != ".png" && entry.path().extension() != ".jpg") continue;
    ++files;
    // Without its extension the name could resolve to the very file found here; the directory
    // check in ExpectReal makes sure that the drawn one wins.
    ExpectReal(std::filesystem::relative(entry.path(), kResources).replace_extension().generic_string(), "resources/");
  }
  EXPECT_GT(files, 0u);
}

TEST_F(Pictures, ThePicturesTheRulesPickAreDrawn) {
  std::vector<Image> picked = {Helper::GetDuelRankIcon(1), Helper::GetDuelRankIcon(12), Helper::GetArtisanIcon(6),
                               Helper::GetHeroIcon(21), Helper::GetHeroImage(33), Helper::GetAttackIcon(3),
                               Helper::GetMountIcon(5), Helper::GetQualityBackground(4), Helper::GetTaskIcon(21),
                               Helper::GetGuildTaskIcon(3)};
  for (int32_t buff : {1, 2, 5, 104, 105, 106, 107}) picked.push_back(Helper::GetBuffIcon(buff));
  for (int32_t debuff : {5001, 5002, 5003}) picked.push_back(assets::Resource("skill/adventure" + std::to_string(debuff)));
  for (int region = 1; region <= 6; ++region) picked.push_back(assets::Resource("region/region" + std::to_string(region)));
  for (const sandbox::SampleSkill& skill : sandbox::Skills()) picked.push_back(assets::Resource(std::string("skill/") + skill.icon));
  for (const char* piece : {"Rat", "Bat", "Spider", "Skeleton", "Centaur", "Demon", "Chest", "Barrel", "Exit",
                            "AttackMagic", "Floor", "Wall", "Ceil"})
    picked.push_back(assets::Resource(std::string("dungeon/picture/") + piece));
  for (const Image& image : picked) {
    ASSERT_EQ(image.m_Source, AssetSource::Resources);
    ExpectReal(image.m_Name, "rules");
  }
  // A picture no one drew keeps the visible question mark, which is a real picture itself.
  EXPECT_EQ(assets::Find(AssetSource::Resources, "skill/none").m_Name, assets::kQuestion);
  ExpectReal(std::string(assets::kQuestion), "fall-back");
}

// The invisible picture that lets an area take taps is clear, as drawn and as kept in resources/.
TEST_F(Pictures, TheTransparentPictureIsClearAsDrawnAndAsKept) {
  const auto drawn = platform::LoadSprite("misc/transparent");
  ASSERT_NE(drawn, nullptr);
  for (const std::filesystem::path& file : {kResources / "misc/transparent.png", drawn->file}) {
    SCOPED_TRACE(file.string());
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // RGBA32 puts the bytes in the order red, green, blue, alpha on every platform, so alpha is
    // the last of each four whatever format the file had.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    int opaque = 0;
    // Rows are pitch bytes apart, which may be more than width times 4: with a pitch of 16, the
    // alpha of x = 2, y = 1 is byte 16 + 8 + 3 = 27. Any alpha above 0 counts, however faint.
    for (int y = 0; y < rgba->h; ++y)
      for (int x = 0; x < rgba->w; ++x) opaque += static_cast<const Uint8*>(rgba->pixels)[y * rgba->pitch + x * 4 + 3] != 0;
    SDL_FreeSurface(rgba);
    EXPECT_EQ(opaque, 0);
  }
}

TEST(PictureBundles, TheSandboxWorldsIconsAreDrawnAtTheirSize) {
  test_support::TempDir dir;
  const std::filesystem::path before = platform::files::DataDir();
  platform::files::SetDataDir(dir.Path());
  std::map<std::string, std::shared_ptr<platform::Bundle>> bundles;
  for (const auto& asset : sandbox::MakeAssets()) {
    const std::string file = "/" + asset.name + ".asset";
    ASSERT_TRUE(platform::files::Write(file, asset.bytes));
    bundles[asset.name] = platform::Bundle::Open(file);
  }
  // The bundles are open by now, and the ASSERTs below can leave the test early, so the old
  // directory goes back first.
  platform::files::SetDataDir(before);
  // Indexing the map adds a null for a bundle that was not made, so a missing one fails here by
  // name.
  for (const char* name : {"base", "icon", "item", "mission", "raid", "event"}) ASSERT_NE(bundles[name], nullptr) << name;

  const struct {
    const char* bundle;
    const char* name;
    int width, height;
  } icons[] = {{"item", "sword", 192, 192},           {"item", "key_golden", 192, 192}, {"item", "sword1", 192, 192},
               {"icon", "guild_border_a1", 256, 256}, {"icon", "user_hair1_02", 256, 256},
               {"mission", "mill", 512, 288},         {"mission", "mill_icon", 160, 160}, {"raid", "wyrm_icon", 160, 160},
               {"event", "harvest", 256, 256}};
  for (const auto& icon : icons) {
    SCOPED_TRACE(std::string(icon.bundle) + "/" + icon.name);
    const auto sprite = bundles[icon.bundle]->LoadSprite(icon.name);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width, icon.width);
    EXPECT_EQ(sprite->height, icon.height);
  }
  // Every icon the definitions name has its picture.
  const auto definitions = bundles["base"]->LoadText("base.json");
  ASSERT_TRUE(definitions);
  std::vector<std::string> missing;
  pictures::IconBundles(*definitions, &missing);
  // The call to front() is evaluated only when the check fails, and then the list has an entry.
  EXPECT_TRUE(missing.empty()) << missing.front();
}

// The tickets, keys and shards of the storage's second tab tell their kind by their picture: a
// name holding a shorter motif's word ("ticket_reset", "ticket") draws its own.
TEST(PictureBundles, TheWorldsTicketsDrawAPictureOfTheirKindEach) {
  platform::JsonDocument doc;
  ASSERT_TRUE(doc.Parse(sandbox::BaseDefinitions())) << doc.Error();
  std::map<std::string, std::string> byPicture;  // PNG bytes -> icon name
  for (const platform::JsonValue row : doc.Root()["aBaseItem"].EachItem()) {
    const int64_t id = row["id"].GetInt64().value_or(0);
    const std::string icon(row["icon"].GetString().value_or(""));
    if (id < 11 || id > 79) continue;
    SCOPED_TRACE(icon);
    const std::string png = pictures::DrawIcon("item", icon);
    ASSERT_FALSE(png.empty());
    // When the same bytes come again, emplace keeps the first icon and added is false. Two rows
    // may share one icon name, but two different names with equal bytes fail.
    const auto [at, added] = byPicture.emplace(png, icon);
    EXPECT_TRUE(added || at->second == icon) << "drawn as " << at->second;
    EXPECT_NE(png, pictures::DrawIcon("item", "ticket"));
  }
  EXPECT_FALSE(byPicture.empty());
}

TEST(PictureBundles, NamesWithoutAMotifAndBrokenDefinitionsGiveNoPicture) {
  EXPECT_TRUE(pictures::DrawIcon("item", "zzz").empty());
  EXPECT_TRUE(pictures::DrawIcon("elsewhere", "sword").empty());
  std::vector<std::string> missing;
  const auto bundles = pictures::IconBundles(R"({"aBaseItem": [{"icon": "sword"}, {"icon": "zzz"}, {"id": 3}]})", &missing);
  ASSERT_EQ(bundles.size(), 4u);
  EXPECT_EQ(bundles[1].bundle, "item");
  EXPECT_EQ(missing, std::vector<std::string>{"item/zzz"});
  // The list of missing names is optional, and text that does not parse gives bundles without
  // entries, not an error.
  const auto none = pictures::IconBundles("not json");
  for (const auto& bundle : none) EXPECT_TRUE(bundle.entries.empty());
}

}  // namespace
