/*
 * Plays the interface sounds and the background music. SoundHelper::Play turns a Sound into a
 * resource path, copies the Sfx template and hands the copy its volume and clip; the copy then
 * plays and removes itself. Music is a single object that survives scene changes and steps through
 * its clips from Update. Both read their volume from Config at the start of playing, so a later
 * change reaches running music only through SetVolume.
 */
#include "shell/sound.h"

#include <array>

#include "platform/device/audio.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "state/config.h"

VARNHOLD_COMPONENT(Sfx);
VARNHOLD_COMPONENT(Music);

namespace {
// Indexed by the value of Sound, so the order must match the enum line for line. Too many entries
// fail to compile, but a missing one would leave a null path at the end.
constexpr std::array<const char*, SoundHelper::kSoundCount> kSoundPaths = {
    "sfx/Chests_Open_Tab",           "sfx/Crafting_Alchemist_Open_Menu", "sfx/Crafting_Armorsmith_Open_Menu",
    "sfx/Crafting_Jeweler_Open_Menu", "sfx/Crafting_Open_Tab",            "sfx/Crafting_Tailor_Open_Menu",
    "sfx/Crafting_Weaponsmith_Open_Menu", "sfx/Default_Back",             "sfx/Default_Click",
    "sfx/Default_Close_Menu",        "sfx/Default_Open_Menu",            "sfx/Default_Soft_Click_High",
    "sfx/Default_Soft_Click_Low",    "sfx/Duels_Close_Menu",             "sfx/Duels_Open_Menu",
    "sfx/Guild_Open_Tab",            "sfx/Mailbox_Close_Menu",           "sfx/Mailbox_Open_Menu",
    "sfx/Main_Open_Tab",             "sfx/Misc_Open_Tasks_Menu",         "sfx/Misc_View_GiftBox",
    "sfx/Missions_Change_Map",       "sfx/Missions_Close_Map",           "sfx/Missions_Open_Tab",
    "sfx/Missions_Show_Map",         "sfx/Storage_Open_Tab",             "sfx/Trading_Collect_Earnings",
    "sfx/Trading_Open_Tab",
};
}  // namespace

const char* SoundHelper::ResourcePath(Sound sfx) {
  auto index = static_cast<int32_t>(sfx);
  return index >= 0 && index < kSoundCount ? kSoundPaths[index] : nullptr;
}

std::optional<AudioClip> SoundHelper::GetAudioClip(Sound sfx) {
  const char* path = ResourcePath(sfx);
  if (!path || !platform::resources::FindFile(path, {".wav", ".ogg"})) return std::nullopt;
  return AudioClip(path);
}

void SoundHelper::Play(Sound sound) {
  float volume = Config::m_VolumeSound;
  if (volume <= kSilentVolume) return;
  auto clip = GetAudioClip(sound);
  if (!clip) return;
  // Loaded at the first audible sound and kept for later ones; a failed load is tried again at the
  // next sound.
  if (!m_Template) m_Template = platform::LoadTemplate("prefab/Sfx");
  if (!m_Template) return;
  platform::GameObject* copy = platform::Instantiate(*m_Template, nullptr);
  if (auto* sfx = copy ? copy->GetComponent<Sfx>() : nullptr) {
    // The source must exist by now, so Awake has to run within Instantiate, and the clip must be
    // set before Start, which removes a copy without one. A saved volume of 0.8 plays at 0.4.
    sfx->m_AudioSource->SetVolume(volume * 0.5f);
    sfx->m_AudioSource->SetClip(*clip);
  }
}

void Sfx::SetVolume(float v) { m_AudioSource->SetVolume(v); }
void Sfx::SetAudioClip(const AudioClip& clip) { m_AudioSource->SetClip(clip); }

void Sfx::Awake() {
  platform::DontDestroyOnLoad(Object());
  m_AudioSource = platform::audio::CreateSource();
}

void Sfx::Start() {
  // A copy that was given no clip has nothing to play and goes at once.
  if (m_AudioSource->Clip().empty()) {
    platform::Destroy(Object());
    return;
  }
  m_AudioSource->Play();
}

void Sfx::Update() {
  if (!m_AudioSource->IsPlaying()) platform::Destroy(Object());
}

void Music::Configure(const platform::Properties& p) { m_AudioClips = p.Strings("clips"); }

void Music::Awake() {
  // A second player removes itself before it gets a source, so a null m_AudioSource marks it in
  // the other methods.
  if (Instance) {
    platform::Destroy(Object());
    return;
  }
  Instance = this;
  platform::DontDestroyOnLoad(Object());
  m_AudioSource = platform::audio::CreateSource();
}

void Music::Start() {
  if (!m_AudioSource) return;  // the second player, on its way out
  m_AudioSource->SetVolume(Config::m_VolumeMusic);
  PlayCurrent();
}

void Music::Update() {
  if (!m_AudioSource || m_AudioClips.empty() || m_AudioSource->IsPlaying()) return;
  // Wraps to the first clip after the last: with three clips, position 2 is followed by 0. A
  // single clip repeats.
  m_PlayPos = (m_PlayPos + 1) % static_cast<int>(m_AudioClips.size());
  PlayCurrent();
}

void Music::PlayCurrent() {
  if (m_AudioClips.empty()) return;
  m_AudioSource->SetClip(m_AudioClips[m_PlayPos]);
  m_AudioSource->Play();
}

void Music::SetVolume(float v) {
  if (m_AudioSource) m_AudioSource->SetVolume(v);
}

void Music::Mute(bool mute) {
  if (m_AudioSource) m_AudioSource->SetMute(mute);
}

void Music::OnDestroy() {
  // The second player is destroyed too and must not clear the Instance of the first.
  if (Instance == platform::Ref<Music>(this)) Instance = {};
}
