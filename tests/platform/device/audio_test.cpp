#include "platform/device/audio.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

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

namespace {
// An output of one channel at 1000 frames a second whose clips hold a constant level for their
// length: "level<N>/<frames>" sounds N for that many frames; anything else has no sound file.
class FakeOutput : public audio::Output {
 public:
  int Rate() const override { return 1000; }
  int Channels() const override { return channels; }
  std::shared_ptr<const audio::Pcm> Decode(const std::string& clip) override {
    ++decoded;
    int level = 0, frames = 0;
    if (std::sscanf(clip.c_str(), "level%d/%d", &level, &frames) != 2) return nullptr;
    auto pcm = std::make_shared<audio::Pcm>();
    pcm->samples.assign(static_cast<size_t>(frames), static_cast<int16_t>(level));
    return pcm;
  }
  int channels = 1;
  int decoded = 0;
};

class Mixing : public Audio {
 protected:
  Mixing() { audio::SetOutput(&output); }
  ~Mixing() override { audio::SetOutput(nullptr); }
  std::vector<int16_t> Mix(size_t frames) {
    std::vector<int16_t> out(frames * static_cast<size_t>(output.channels), -1);
    audio::Mix(out.data(), frames);
    return out;
  }
  FakeOutput output;
};
}  // namespace

// Headless nothing is decoded or mixed, whatever plays.
TEST_F(Audio, WithoutAnOutputNothingSounds) {
  FakeOutput unused;
  auto source = audio::CreateSource();
  source->SetClip("level100/50");
  source->Play();
  audio::PlayClipAtPoint("level100/50", {}, 1);
  EXPECT_EQ(audio::Voices(), 0u);
  EXPECT_EQ(unused.decoded, 0);
  EXPECT_EQ(audio::History().size(), 2u);
}

// Sources and one-shots add up at their volumes; a clip lasts its decoded length, by the game
// clock as in the mixed samples; the sum is held within 16 bits.
TEST_F(Mixing, ClipsAreMixedAtTheirVolumesForTheirDecodedLength) {
  auto music = audio::CreateSource();
  music->SetClip("level1000/30");
  music->SetVolume(0.5f);
  music->Play();
  audio::PlayClipAtPoint("level2000/10", {4, 5, 6}, 1);
  EXPECT_EQ(audio::Voices(), 2u);
  EXPECT_EQ(audio::History().size(), 2u);  // recorded as headless
  clock_::Advance(0.029);
  EXPECT_TRUE(music->IsPlaying());
  clock_::Advance(0.002);
  EXPECT_FALSE(music->IsPlaying());  // 30 frames at 1000 a second

  const auto out = Mix(40);
  EXPECT_EQ(out[0], 2500);
  EXPECT_EQ(out[9], 2500);
  EXPECT_EQ(out[10], 500);
  EXPECT_EQ(out[29], 500);
  EXPECT_EQ(out[30], 0);
  EXPECT_EQ(out[39], 0);
  EXPECT_EQ(audio::Voices(), 0u);

  for (int i = 0; i < 3; ++i) audio::PlayClipAtPoint("level30000/5", {}, 1);
  EXPECT_EQ(Mix(5)[2], 32767);
}

// Volume and mute act on what sounds within one block (a ramp, no click); muted, the clip runs
// on and unmuting continues where it is; a source whose clip has no sound file is silent.
TEST_F(Mixing, VolumeAndMuteActAtOnceAndMutingKeepsThePlace) {
  auto music = audio::CreateSource();
  music->SetClip("level1000/100");
  music->Play();
  EXPECT_EQ(Mix(10)[9], 1000);
  music->SetVolume(0.2f);
  auto ramp = Mix(10);
  EXPECT_LT(ramp[0], 1000);
  EXPECT_GT(ramp[0], 200);
  EXPECT_EQ(ramp[9], 200);
  music->SetMute(true);
  Mix(10);
  EXPECT_EQ(Mix(10)[0], 0);
  music->SetMute(false);
  music->SetVolume(1);
  Mix(10);
  // 50 frames mixed: 50 remain.
  auto rest = Mix(60);
  EXPECT_EQ(rest[49], 1000);
  EXPECT_EQ(rest[50], 0);

  auto missing = audio::CreateSource();
  missing->SetClip("sfx/none");
  missing->Play();
  EXPECT_EQ(audio::Voices(), 0u);
  EXPECT_EQ(audio::History().back().clip, "sfx/none");
}

// A loop goes round until stopped; stopping, playing again and the end of the source fade out
// within one block.
TEST_F(Mixing, LoopsStopRestartAndTheEndOfASource) {
  auto loop = audio::CreateSource();
  loop->SetClip("level1000/10");
  loop->SetLoop(true);
  loop->Play();
  auto once = audio::CreateSource();
  once->SetClip("level100/40");
  once->Play();
  EXPECT_EQ(Mix(25)[24], 1100);  // the loop went round twice
  loop.reset();
  const auto after = Mix(10);
  EXPECT_GT(after[0], 500);  // fading, not cut
  EXPECT_EQ(after[9], 100);
  EXPECT_EQ(audio::Voices(), 1u);
  once.reset();
  EXPECT_EQ(Mix(5)[4], 0);
  EXPECT_EQ(audio::Voices(), 0u);

  auto source = audio::CreateSource();
  source->SetClip("level1000/40");
  source->Play();
  Mix(20);
  source->Play();  // from the start: the old start fades, the new one sounds past the old one's end
  Mix(20);
  EXPECT_EQ(audio::Voices(), 1u);
  EXPECT_EQ(Mix(10)[9], 1000);
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(Mix(5)[4], 0);
  EXPECT_EQ(audio::Voices(), 0u);
}

// A mono clip sounds on every channel of a stereo output.
TEST_F(Mixing, AMonoClipFillsEveryChannel) {
  output.channels = 2;
  audio::PlayClipAtPoint("level700/4", {}, 1);
  const auto out = Mix(4);
  EXPECT_EQ(out, (std::vector<int16_t>{700, 700, 700, 700, 700, 700, 700, 700}));
}
