#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/resources.h"

namespace platform::audio {
class Source;
}

// The interface sounds, each a resource under "sfx/".
enum class Sound : int32_t {
  ChestsOpenTab,
  CraftingAlchemistOpenMenu,
  CraftingArmorsmithOpenMenu,
  CraftingJewelerOpenMenu,
  CraftingOpenTab,
  CraftingTailorOpenMenu,
  CraftingWeaponsmithOpenMenu,
  DefaultBack,
  DefaultClick,
  DefaultCloseMenu,
  DefaultOpenMenu,
  DefaultSoftClickHigh,
  DefaultSoftClickLow,
  DuelsCloseMenu,
  DuelsOpenMenu,
  GuildOpenTab,
  MailboxCloseMenu,
  MailboxOpenMenu,
  MainOpenTab,
  MiscOpenTasksMenu,
  MiscViewGiftBox,
  MissionsChangeMap,
  MissionsCloseMap,
  MissionsOpenTab,
  MissionsShowMap,
  StorageOpenTab,
  TradingCollectEarnings,
  TradingOpenTab,
};

// An audio clip is the resource path of its sound file.
using AudioClip = std::string;

class SoundHelper {
 public:
  static constexpr int kSoundCount = 28;
  static constexpr float kSilentVolume = 0.05f;

  // One short-lived "prefab/Sfx" object per sound, at half the saved sound volume; nothing at
  // a saved volume of 0.05 or less.
  static void Play(Sound sound);
  // None for a value outside the table or a missing sound file.
  static std::optional<AudioClip> GetAudioClip(Sound sfx);
  static const char* ResourcePath(Sound sfx);

  static inline std::shared_ptr<const platform::Template> m_Template;
};

// The one-shot sound object: plays at its start and removes itself once its clip has ended. It
// outlives scene changes so that a sound started just before one plays to its end.
class Sfx : public platform::Component {
 public:
  std::shared_ptr<platform::audio::Source> m_AudioSource;
  void SetVolume(float v);
  void SetAudioClip(const AudioClip& clip);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
};

// The background music of the whole process: its pieces one after the other, without end.
class Music : public platform::Component {
 public:
  std::vector<AudioClip> m_AudioClips;
  int m_PlayPos = 0;
  std::shared_ptr<platform::audio::Source> m_AudioSource;
  static inline platform::Ref<Music> Instance;

  void SetVolume(float v);
  void Mute(bool mute);

 protected:
  void Configure(const platform::Properties& p) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void PlayCurrent();
};
