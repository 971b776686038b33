/*
 * Checks the records for competitions, events and advertising banners. The event tests load an
 * image from a bundle file in the test's data folder and follow the flag that decides whether
 * loading is tried again. The banner tests step through an image list in turn and choose text and
 * target by language and platform. Resets and constructor defaults are compared field by field.
 */
#include "state/data_world.h"

#include "platform/engine/log.h"
#include "state_fixture.h"
#include "tests/support/png.h"
#include "tests/support/server_logging.h"
#include "tests/support/zip.h"

namespace {

class DataWorldTest : public StateTest {};

TEST_F(DataWorldTest, NewCompetitionHasEndedAndResetsToFreshLists) {
  DataCompetition competition;
  // The smallest time lies before any real moment, so a competition without data counts as over.
  EXPECT_EQ(competition.m_Timestamp, kMinTime);
  competition.m_Id = 4;
  competition.m_Timestamp = Now();
  competition.m_Items = {1, 2};
  competition.m_Users.push_back(std::make_shared<DataCompetitionUser>());
  competition.m_Rewards.push_back(std::make_shared<DataCompetitionReward>());
  competition.m_Max = 3;
  competition.Reset();
  EXPECT_EQ(competition.m_Timestamp, kMinTime);
  EXPECT_EQ(competition.m_Id, 0);
  EXPECT_TRUE(competition.m_Items.empty());
  EXPECT_TRUE(competition.m_Users.empty());
  EXPECT_TRUE(competition.m_Rewards.empty());
  EXPECT_EQ(competition.m_Max, 0);

  DataUserInfo info;
  info.m_GuildName = "Wolves";
  info.m_Heroes.push_back(std::make_shared<DataUserInfoHero>());
  info.Reset();
  EXPECT_EQ(info.m_GuildName, "");
  EXPECT_TRUE(info.m_Heroes.empty());
}

TEST_F(DataWorldTest, EventDefaultsAndShopArgumentOrder) {
  DataEvent event;
  EXPECT_EQ(event.m_TimestampStart, kStart);
  EXPECT_EQ(event.m_TimestampEnd, kStart);
  EXPECT_FALSE(event.m_AssetLoaded);

  // All six arguments are integers, so the compiler can't notice a swapped pair; the differing
  // values do.
  DataEventShop shop(/*baseId*/ 300, /*stack*/ 5, /*value*/ 40, /*limit*/ 2, /*mode*/ 1, /*count*/ 0);
  EXPECT_EQ(shop.m_Stack, 5);
  EXPECT_EQ(shop.m_Value, 40);
  // Here too only position tells the integers apart: the chance comes fourth and the count last.
  DataEventTask task(7, 2, 10, 50, 1, 3, 4);
  EXPECT_EQ(task.m_Chance, 50);
  EXPECT_EQ(task.m_Count, 4);
}

TEST_F(DataWorldTest, EventWithoutItsBundleTriesAgainNextTime) {
  ServerLogging logging;
  DataEvent event;
  event.m_Icon = "spring";
  platform::LogCapture log;
  event.LoadAssets();
  // The first call found no bundle and left m_AssetLoaded false, so this one tries again and logs
  // a second debug line.
  event.LoadAssets();
  EXPECT_FALSE(event.m_AssetLoaded);
  EXPECT_FALSE(event.m_AssetIcon);
  EXPECT_EQ(log.Count(platform::LogLevel::Debug), 2u);
  EXPECT_EQ(log.Lines().size(), 2u) << "a file not downloaded yet is only a debug line";
  EXPECT_TRUE(log.Contains("Bundle event not found!"));

  log.Clear();
  // The flag alone decides: with it set, nothing is tried or logged even though there is no image.
  event.m_AssetLoaded = true;
  event.LoadAssets();
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DataWorldTest, EventImageComesFromTheEventBundleOnce) {
  ServerLogging logging;
  // The bundle is a zip archive called event.asset. Its entry has the .png ending, while the
  // event's m_Icon holds the bare name.
  test_support::MakeZip(data_.Path() / "event.asset", {{"spring.png", test_support::MakePng(4, 2)}});
  DataEvent found;
  found.m_Icon = "spring";
  found.LoadAssets();
  ASSERT_TRUE(found.m_AssetIcon);
  EXPECT_EQ(found.m_AssetIcon->width, 4);
  EXPECT_FALSE(found.m_AssetIcon->released);  // the bundle closes, the image stays
  EXPECT_TRUE(found.m_AssetLoaded);

  // A bundle without the image marks the event loaded for good.
  DataEvent missing;
  // The bundle from above is still in place, so only the image is missing, not the file.
  missing.m_Icon = "winter";
  platform::LogCapture log;
  missing.LoadAssets();
  EXPECT_TRUE(missing.m_AssetLoaded);
  EXPECT_FALSE(missing.m_AssetIcon);
  EXPECT_TRUE(log.Contains("File winter not found in bundle + event!"));
}

TEST_F(DataWorldTest, BannerHandsOutItsImagesInTurn) {
  DataShow show;
  EXPECT_EQ(show.m_ImgPathPosition, -1);
  EXPECT_EQ(show.m_FontSize, 48);
  EXPECT_EQ(show.m_FontStyle, "normal");
  EXPECT_EQ(show.m_Type, "none");
  EXPECT_EQ(show.GetPath(), "");
  EXPECT_EQ(show.GetPath(), "");
  // An empty list gives an empty path and leaves the position at -1, so the first image added
  // later is also the first one shown.
  EXPECT_EQ(show.m_ImgPathPosition, -1);

  show.m_ImgPath = {"a", "b"};
  EXPECT_EQ(show.GetPath(), "a");
  EXPECT_EQ(show.GetPath(), "b");
  // The position moves on before each read and goes back to 0 after the last entry.
  EXPECT_EQ(show.GetPath(), "a");

  // A list that shrank, or a position set from outside, never indexes out of the list.
  show.m_ImgPathPosition = 7;
  EXPECT_EQ(show.GetPath(), "a");
  // A negative position restarts at the first image in the same way as one past the end.
  show.m_ImgPathPosition = -5;
  EXPECT_EQ(show.GetPath(), "a");
}

TEST_F(DataWorldTest, BannerTextByLanguageAndTargetByPlatform) {
  DataShow show;
  show.m_TextDe = "Hallo";
  show.m_TextEn = "Hello";
  show.m_TargetAndroid = "market://x";
  show.m_TargetIos = "itms://x";
  // Language 1 gets the German text and every other id tried here the English one, including 0.
  for (auto [lang, text] : {std::pair{1, "Hallo"}, {2, "Hello"}, {3, "Hello"}, {0, "Hello"}}) {
    Data::m_LangId = lang;
    EXPECT_EQ(show.GetText(), text) << lang;
  }
  // This build reads the Android target and leaves the iOS one unused.
  EXPECT_EQ(show.GetTarget(), "market://x");
}

}  // namespace
