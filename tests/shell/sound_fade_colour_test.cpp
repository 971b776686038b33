/*
 * Checks sound effects, music, the scene fade, colour parsing and material modes by their
 * measurable results: audio history, object counts, alpha values and stored settings. Sounds,
 * music and fades run on the driver's clock, so a test sets a clip length, runs slightly past it
 * and looks at what is left. An effect lives in an Sfx object that goes when its clip ends, while
 * the music player stays for the whole process and refuses a second one. The colour and shader
 * tests need no engine and use plain TEST.
 */
#include <gmock/gmock.h>

#include "platform/device/audio.h"
#include "platform/ui/draw.h"
#include "shell/color_helper.h"
#include "shell/sound.h"
#include "shell/standard_shader_utils.h"
#include "state/fade.h"
#include "tests/shell/shell_fixture.h"

class SoundTest : public ShellTest {
 protected:
  void SetUp() override { Enter(MySceneManager::SCENE_MAIN); }
  // One Sfx object stands for one sound in progress, so the count tells whether a Play took effect
  // and whether its object has gone.
  static size_t SfxObjects() { return platform::FindObjectsOfType<Sfx>().size(); }
};

TEST_F(SoundTest, SoundsPlayAtHalfTheSavedVolumeAndAreSilentAtOrBelowTheThreshold) {
  struct Case {
    float saved;
    bool plays;
    float volume;
  };
  // The limit itself is silent: 0.05 plays nothing, while 0.06 plays at 0.06 / 2 = 0.03. At full
  // volume the result is 0.5.
  for (const Case& c : {Case{0.0f, false, 0}, Case{0.05f, false, 0}, Case{0.06f, true, 0.03f}, Case{1.0f, true, 0.5f}}) {
    // Empties the history, so that the size checked below belongs to this case alone.
    platform::audio::Reset();
    Config::m_VolumeSound = c.saved;
    SoundHelper::Play(Sound::DefaultClick);
    // The object is there as soon as Play returns, before any frame has run.
    EXPECT_EQ(SfxObjects(), c.plays ? 1u : 0u) << c.saved;
    driver_.Step();
    const auto& played = platform::audio::History();
    // Stops the test on a wrong size, since the checks below read the first entry.
    ASSERT_EQ(played.size(), c.plays ? 1u : 0u) << c.saved;
    if (c.plays) {
      EXPECT_EQ(played[0].clip, "sfx/Default_Click");
      EXPECT_FLOAT_EQ(played[0].volume, c.volume);
    }
    driver_.RunFor(1.2);  // the clip ends, its object goes
    EXPECT_EQ(SfxObjects(), 0u);
  }
}

TEST_F(SoundTest, EverySoundHasItsFileAndValuesOutsideTheTableMakeNothing) {
  // With full volume, the absence of objects at the end can only come from the bad values and not
  // from the silence limit.
  Config::m_VolumeSound = 1;
  for (int i = 0; i < SoundHelper::kSoundCount; ++i)
    EXPECT_TRUE(SoundHelper::GetAudioClip(static_cast<Sound>(i))) << i;
  // Pins one name to its value. The loop above only asks whether there is an entry and would not
  // notice names shifted by a row.
  EXPECT_EQ(*SoundHelper::GetAudioClip(Sound::TradingOpenTab), "sfx/Trading_Open_Tab");
  // One value below the table and two above it. These casts skip the enum's own names, so the
  // lookup has to check the range itself.
  for (int bad : {-1, 28, 1000}) {
    EXPECT_FALSE(SoundHelper::GetAudioClip(static_cast<Sound>(bad)));
    SoundHelper::Play(static_cast<Sound>(bad));
  }
  EXPECT_EQ(SfxObjects(), 0u);
}

TEST_F(SoundTest, ASoundStartedBeforeASceneChangePlaysToItsEnd) {
  Config::m_VolumeSound = 1;
  // Two seconds leave the clip well short of its end when the scene changes a frame or two later.
  platform::audio::SetClipLength("sfx/Main_Open_Tab", 2);
  SoundHelper::Play(Sound::MainOpenTab);
  driver_.Step();
  Enter(MySceneManager::SCENE_CRAFTSMEN);
  ASSERT_EQ(SfxObjects(), 1u);
  EXPECT_THAT(platform::audio::NowPlaying(), ::testing::Contains(::testing::Field(&platform::audio::Audible::clip, "sfx/Main_Open_Tab")));
  // Runs past the two seconds to show that the object that survived the scene change still cleans
  // up after itself.
  driver_.RunFor(2.1);
  EXPECT_EQ(SfxObjects(), 0u);
}

class MusicTest : public ShellTest {};

TEST_F(MusicTest, OnePlayerForTheProcessRotatesItsPiecesAndMutesWithoutStopping) {
  // A template of its own with two short pieces makes a whole rotation fit into about two seconds.
  // Its name is new, so no cached version has to be dropped.
  WriteResource("prefab/TwoPieces.json",
                R"({"name": "Music", "components": [{"type": "Music", "clips": ["music/A", "music/B"]}]})");
  platform::audio::SetClipLength("music/A", 1);
  platform::audio::SetClipLength("music/B", 1);
  Config::m_VolumeMusic = 0.7f;
  platform::Instantiate("prefab/TwoPieces");
  Music* player = Music::Instance.Get();
  ASSERT_NE(player, nullptr);
  // The first frame lets the player start its first piece before the clip and volume are read.
  driver_.Step();
  EXPECT_EQ(player->m_AudioSource->Clip(), "music/A");
  EXPECT_FLOAT_EQ(player->m_AudioSource->Volume(), 0.7f);

  // A later scene whose template carries a player: the second removes itself, the first plays on.
  Enter(MySceneManager::SCENE_WELCOME);
  EXPECT_EQ(Music::Instance.Get(), player);
  EXPECT_EQ(platform::FindObjectsOfType<Music>().size(), 1u);

  // Each piece lasts one second, so 1.1 s moves on by exactly one: from A to B here, and from B
  // back to A below.
  driver_.RunFor(1.1);
  EXPECT_EQ(player->m_AudioSource->Clip(), "music/B");
  player->Mute(true);
  // Muting keeps the source running, so the rotation goes on unheard and the next check finds the
  // following piece.
  EXPECT_TRUE(player->m_AudioSource->IsPlaying());
  driver_.RunFor(1.1);
  EXPECT_EQ(player->m_AudioSource->Clip(), "music/A");  // wraps to the first
  EXPECT_EQ(player->m_PlayPos, 0);
  player->Mute(false);
  player->SetVolume(0.2f);
  EXPECT_FLOAT_EQ(player->m_AudioSource->Volume(), 0.2f);
}

class FadeTest : public ShellTest {};

TEST_F(FadeTest, AFadingSceneStartsBlackAndClearsInFourTenthsOfASecond) {
  Enter(MySceneManager::SCENE_HEROES);
  MySceneManager::FadeIn();
  // The second call must reuse the Fade that is there. Two of them would darken the screen twice.
  MySceneManager::FadeIn();
  ASSERT_EQ(platform::FindObjectsOfType<Fade>().size(), 1u);
  Fade* fade = MySceneManager::GetFade();
  EXPECT_EQ(fade->Object()->Name(), "MySceneManager");
  // The fade and the scene manager are components of one object, so they live and go together.
  EXPECT_EQ(MySceneManager::GetSceneManager()->Object(), fade->Object());
  EXPECT_FLOAT_EQ(fade->alpha, 1);
  driver_.RunFor(0.2);
  // Half of the 0.4 s has passed, so alpha is about 1 - 0.2 / 0.4 = 0.5. The tolerance allows for
  // the time being cut into frames.
  EXPECT_NEAR(fade->alpha, 0.5, 0.1);
  // Each drawing pass covers the whole screen with the black texture at the fade's depth.
  ASSERT_EQ(platform::draw::LastFrame().size(), 1u);
  const platform::FullScreenDraw& drawn = platform::draw::LastFrame().front();
  EXPECT_EQ(drawn.texture, fade->fadeOutTexture);
  EXPECT_EQ(drawn.depth, -1000);
  EXPECT_FLOAT_EQ(drawn.alpha, fade->alpha);
  // Brings the total to 0.45 s, past the end, so alpha has to stop at 0 and not fall below it.
  driver_.RunFor(0.25);
  EXPECT_FLOAT_EQ(fade->alpha, 0);
  EXPECT_NE(fade->fadeOutTexture, nullptr);
}

TEST_F(FadeTest, AFadingSceneChangeDarkensFirstAndThenLoads) {
  Enter(MySceneManager::SCENE_HEROES);
  Fade* fade = MySceneManager::GetFade();
  // Lets the fade of the entered scene run out, so that the darkening below starts from a clear
  // screen.
  driver_.RunFor(0.5);
  EXPECT_FLOAT_EQ(fade->alpha, 0);
  // BeginFade returns the length of the fade in seconds, which is the time Load has to wait before
  // it switches.
  EXPECT_FLOAT_EQ(fade->BeginFade(-1), 0.4f);
  // Load darkens first, whereas LoadScene, used by Enter, switches at once.
  MySceneManager::Load(MySceneManager::SCENE_CHESTS);
  driver_.RunFor(0.3);
  EXPECT_EQ(platform::SceneName(), "Heroes");
  // After 0.3 of the 0.4 s alpha is near 0.75, and the old scene must still be there.
  EXPECT_GT(fade->alpha, 0.5);
  // The limit of 30 frames turns a load that never happens into a failed check instead of an
  // endless loop.
  for (int frame = 0; frame < 30 && platform::SceneName() != "Chests"; ++frame) driver_.Step();
  EXPECT_EQ(platform::SceneName(), "Chests");
  // Every scene gets a fresh, opaque fade, which its controller then fades in.
  EXPECT_FLOAT_EQ(MySceneManager::GetFade()->alpha, 1);
}

TEST_F(FadeTest, SceneIdsNameTheirScenesAndEveryOtherIdTheStartScene) {
  const std::vector<std::pair<int, std::string>> cases = {
      {1, "Main"},     {2, "Craftsmen"}, {3, "Storage"}, {4, "Heroes"},   {5, "Trading"},  {6, "Chests"},
      {7, "Guild"},    {8, "Welcome"},   {9, "Duel"},    {10, "Dungeon"}, {0, "Welcome"},  {11, "Welcome"},
      {-3, "Welcome"},
  };
  for (const auto& [id, name] : cases) {
    EXPECT_EQ(MySceneManager::GetSceneById(id), name) << id;
    // LoadScene takes effect without a frame, so the name can be read straight after it, also for
    // ids outside the table.
    MySceneManager::LoadScene(id);
    EXPECT_EQ(platform::SceneName(), name) << id;
    EXPECT_NE(platform::FindObject("Canvas"), nullptr) << name;
  }
}

TEST(ColorHelper, ReadsTheFourHexFormsAndGivesWhiteForAnythingElse) {
  struct Case {
    const char* text;
    Color colour;
  };
  const Color white{1, 1, 1, 1};
  // Short forms double each digit: 3 becomes 0x33 = 51, and 51 / 255 = 0.2; D becomes 0xDD = 221.
  // Without alpha digits the colour is opaque. The white cases lack the #, have a wrong number of
  // digits or hold a character that isn't hexadecimal; "#12 " has the length of a valid short form
  // and fails only on its space.
  const Case cases[] = {
      {"#0003", {0, 0, 0, 0.2f}},
      {"#FFFD", {1, 1, 1, 221 / 255.0f}},
      {"#f11", {1, 17 / 255.0f, 17 / 255.0f, 1}},
      {"#DCB300", {220 / 255.0f, 179 / 255.0f, 0, 1}},
      {"#9A938488", {154 / 255.0f, 147 / 255.0f, 132 / 255.0f, 136 / 255.0f}},
      {"#bf0000", {191 / 255.0f, 0, 0, 1}},
      {"DCB300", white},
      {"#12345", white},
      {"", white},
      {"#", white},
      {"#GG0000", white},
      {"#12 ", white},
  };
  for (const Case& c : cases) {
    Color got = ColorHelper::GetColorFromString(c.text);
    EXPECT_FLOAT_EQ(got.r, c.colour.r) << c.text;
    EXPECT_FLOAT_EQ(got.g, c.colour.g) << c.text;
    EXPECT_FLOAT_EQ(got.b, c.colour.b) << c.text;
    EXPECT_FLOAT_EQ(got.a, c.colour.a) << c.text;
  }
}

TEST(StandardShaderUtils, EachModeSetsItsValuesKeywordsAndQueue) {
  // One material goes through all the modes in turn, so a keyword or value left over from the mode
  // before would show.
  Material m;
  StandardShaderUtils::ChangeRenderModeTransparent(m);
  // Compares the whole map, so an additional entry fails as well as a wrong number.
  EXPECT_EQ(m.values, (std::map<std::string, int>{{"_Mode", 3}, {"_SrcBlend", 1}, {"_DstBlend", 10}, {"_ZWrite", 0}}));
  EXPECT_EQ(m.keywords, std::set<std::string>{"_ALPHAPREMULTIPLY_ON"});
  EXPECT_EQ(m.renderQueue, 3000);
  StandardShaderUtils::ChangeRenderModeCutout(m);  // switches the earlier keyword off
  EXPECT_EQ(m.keywords, std::set<std::string>{"_ALPHATEST_ON"});
  EXPECT_EQ(m.renderQueue, 2450);
  StandardShaderUtils::ChangeRenderModeFade(m);
  EXPECT_EQ(m.values["_SrcBlend"], 5);
  EXPECT_EQ(m.keywords, std::set<std::string>{"_ALPHABLEND_ON"});
  // Going back to opaque must undo everything set before: no keyword is left, and the queue
  // returns to -1.
  StandardShaderUtils::ChangeRenderModeOpaque(m);
  EXPECT_EQ(m.values, (std::map<std::string, int>{{"_Mode", 0}, {"_SrcBlend", 1}, {"_DstBlend", 0}, {"_ZWrite", 1}}));
  EXPECT_TRUE(m.keywords.empty());
  EXPECT_EQ(m.renderQueue, -1);
}
