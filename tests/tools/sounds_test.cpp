#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "build_config.h"
#include "platform/engine/resources.h"
#include "shell/sound.h"
#include "tests/support/test_support.h"
#include "tools/sounds/sounds.h"

namespace {

const std::filesystem::path kSource(VARNHOLD_SOURCE_DIR);

// Every clip the game names: the interface sounds' table, the templates' "clip" and "clips", and
// the clip paths written in the code of the features.
std::set<std::string> NamedClips() {
  std::set<std::string> named;
  for (int i = 0; i < SoundHelper::kSoundCount; ++i) named.insert(SoundHelper::ResourcePath(static_cast<Sound>(i)));
  for (const char* folder : {"resources", "shell", "items", "heroes", "home", "missions", "chests", "tavern", "events",
                             "guild", "duel", "dungeon", "ads", "net", "state"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kSource / folder)) {
      const auto ext = entry.path().extension();
      if (ext != ".json" && ext != ".cpp" && ext != ".h") continue;
      const std::string text = test_support::ReadWholeFile(entry.path());
      for (const char* prefix : {"\"sfx/", "\"music/", "\"dungeon/audio/"}) {
        for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
          const size_t end = text.find('"', at + 1);
          const std::string clip = end == std::string::npos ? "" : text.substr(at + 1, end - at - 1);
          if (!clip.empty() && clip.back() != '/') named.insert(clip);  // not a folder named in a comment
        }
      }
    }
  }
  return named;
}

struct Wave {
  SDL_AudioSpec format{};
  std::vector<int16_t> samples;
};

Wave Load(const std::filesystem::path& file) {
  Wave wave;
  Uint8* bytes = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file.c_str(), &wave.format, &bytes, &length)) return wave;
  wave.samples.assign(reinterpret_cast<const int16_t*>(bytes), reinterpret_cast<const int16_t*>(bytes) + length / 2);
  SDL_FreeWAV(bytes);
  return wave;
}

TEST(Sounds, EveryClipTheGameNamesIsSynthesisedAsA16BitSoundOfItsKind) {
  platform::resources::SetRoot(kSource / "resources");
  const std::set<std::string> named = NamedClips();
  ASSERT_GT(named.size(), 30u);
  const auto table = sounds::ResourcePaths();
  for (const std::string& clip : named) {
    SCOPED_TRACE(clip);
    EXPECT_NE(std::find(table.begin(), table.end(), clip), table.end());
    const auto file = platform::resources::FindFile(clip, {".wav"});
    ASSERT_TRUE(file);
    EXPECT_EQ(file->string().rfind(build::kSoundsDir, 0), 0u) << *file;
    const Wave wave = Load(*file);
    ASSERT_FALSE(wave.samples.empty()) << SDL_GetError();
    EXPECT_EQ(wave.format.format, AUDIO_S16LSB);
    EXPECT_EQ(wave.format.freq, 44100);
    EXPECT_EQ(wave.format.channels, 1);
    const double seconds = static_cast<double>(wave.samples.size()) / 44100;
    const bool music = clip.starts_with("music/");
    // Interface and dungeon sounds are short; the theme is a piece.
    if (music) EXPECT_GT(seconds, 10);
    else EXPECT_LT(seconds, 1.0);
    int peak = 0;
    for (int16_t s : wave.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 10000);
    // It starts and ends at rest, so neither the start nor a repeat clicks.
    EXPECT_LT(std::abs(wave.samples.front()), 200);
    EXPECT_LT(std::abs(wave.samples.back()), 200);
  }
  platform::resources::SetRoot("resources");
}

// What the build wrote is what the generator makes, the same on every run; the repository keeps
// no sound files of its own.
TEST(Sounds, TheBuildsSoundsAreTheGeneratorsAndTheResourcesHoldNone) {
  for (const std::string& clip : sounds::ResourcePaths()) {
    SCOPED_TRACE(clip);
    const std::vector<int16_t> samples = sounds::Render(clip);
    EXPECT_EQ(samples, sounds::Render(clip));
    EXPECT_EQ(test_support::ReadWholeFile(std::filesystem::path(build::kSoundsDir) / (clip + ".wav")), sounds::Wav(samples));
  }
  EXPECT_TRUE(sounds::Render("sfx/none").empty());
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kSource / "resources"))
    EXPECT_NE(entry.path().extension(), ".wav") << entry.path();
}

}  // namespace
