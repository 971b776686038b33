#include "platform/device/audio.h"

#include <gtest/gtest.h>

#include "platform/engine/clock.h"
#include "platform/engine/log.h"

namespace audio = platform::audio;
namespace clock_ = platform::clock;

namespace {
class Audio : public ::testing::Test {
 protected:
  Audio() {
    audio::Reset();
    clock_::UseVirtual(platform::WallTime());
  }
  ~Audio() override {
    audio::Reset();
    clock_::UseSystem();
  }
};
}  // namespace

TEST_F(Audio, ASourcePlaysItsClipForTheClipsLengthUnlessLooped) {
  audio::SetClipLength("sfx/click", 0.25);
  auto click = audio::CreateSource();
  auto music = audio::CreateSource();
  click->SetClip("sfx/click");
  click->SetVolume(0.5f);
  music->SetClip("music/theme1");
  music->SetLoop(true);
  click->Play();
  music->Play();
  EXPECT_TRUE(click->IsPlaying());
  ASSERT_EQ(audio::NowPlaying().size(), 2u);

  clock_::Advance(0.3);
  EXPECT_FALSE(click->IsPlaying());
  EXPECT_TRUE(music->IsPlaying());
  clock_::Advance(100);
  EXPECT_TRUE(music->IsPlaying());
  music->Stop();
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_TRUE(audio::NowPlaying().empty());

  ASSERT_EQ(audio::History().size(), 2u);
  EXPECT_EQ(audio::History()[0].clip, "sfx/click");
  EXPECT_FLOAT_EQ(audio::History()[0].volume, 0.5f);
  EXPECT_FALSE(audio::History()[0].loop);
  EXPECT_TRUE(audio::History()[1].loop);
}

TEST_F(Audio, MutingSilencesWithoutStopping) {
  auto music = audio::CreateSource();
  music->SetClip("music/theme2");
  music->SetLoop(true);
  music->SetVolume(0.8f);
  music->Play();
  music->SetMute(true);
  clock_::Advance(5);
  EXPECT_TRUE(music->IsPlaying());
  ASSERT_EQ(audio::NowPlaying().size(), 1u);
  EXPECT_EQ(audio::NowPlaying()[0].volume, 0.0f);
  music->SetMute(false);
  EXPECT_FLOAT_EQ(audio::NowPlaying()[0].volume, 0.8f);
  EXPECT_EQ(audio::History().size(), 1u);  // unmuting continues, it does not restart
}

TEST_F(Audio, OneShotsAtAPointAreRecordedAndEnd) {
  audio::PlayClipAtPoint("sfx/hit", {1, 2, 3}, 0.3f);
  audio::PlayClipAtPoint("sfx/hit", {}, 7.0f);
  ASSERT_EQ(audio::History().size(), 2u);
  EXPECT_TRUE(audio::History()[0].oneShot);
  EXPECT_EQ(audio::History()[0].point.z, 3.0f);
  EXPECT_FLOAT_EQ(audio::History()[0].volume, 0.3f);
  EXPECT_EQ(audio::History()[1].volume, 1.0f);  // clamped
  EXPECT_EQ(audio::NowPlaying().size(), 2u);
  clock_::Advance(1.0);
  EXPECT_TRUE(audio::NowPlaying().empty());
}

TEST_F(Audio, VolumeIsClampedAndPlayingWithoutAClipDoesNothing) {
  auto source = audio::CreateSource();
  source->SetVolume(-1);
  EXPECT_EQ(source->Volume(), 0.0f);
  source->SetVolume(2);
  EXPECT_EQ(source->Volume(), 1.0f);
  platform::LogCapture log;
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(audio::History().empty());
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "without a clip"));
}
