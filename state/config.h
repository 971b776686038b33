#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The settings kept on the device between runs. Screens read and write the members directly and
// then call Save. Everything but the session id lives in "/config.json" in the data directory;
// the session id is a server credential and lives in the protected storage only.
//
// SetUp must run before the first read or write of a member (the process does it at start,
// before the player state is first cleared); it is idempotent, and Save runs it too, so a save
// can never replace a stored file with defaults that were never loaded.
class Config {
 public:
  static inline std::vector<std::string> m_Help;
  static inline std::vector<std::string> m_Blocked;
  static inline std::string m_SessionId;
  static inline std::string m_Eula;
  static inline std::string m_RecipeArtisan1;
  static inline std::string m_RecipeArtisan2;
  static inline std::string m_RecipeArtisan3;
  static inline std::string m_RecipeArtisan4;
  static inline std::string m_RecipeArtisan5;
  static inline std::string m_GuildExchangeSelection;
  static inline int32_t m_UserId;
  static inline int32_t m_LangId;
  static inline int32_t m_AdsUserConsent;
  static inline int32_t m_ChatLangId;
  static inline int32_t m_ChestRegion;
  static inline int32_t m_RegionDefault;
  static inline int32_t m_TutorialStep;
  static inline int32_t m_TutorialDone;
  static inline int32_t m_AdventureLevel;
  static inline int32_t m_AdventureScreenMode;
  static inline int32_t m_ChatFontSize;
  static inline bool m_MarkerChest;
  static inline bool m_MarkerHelp;
  static inline float m_VolumeMusic;
  static inline float m_VolumeSound;
  static inline float m_AdventureBrightness;
  static inline float m_AdventureVolume;

  // Once per process: defaults, then the stored settings. Until then the members hold no
  // meaningful values.
  static void SetUp();
  static void SetDefaultValues();
  static void Load();
  static void Save();
  static std::string GetPath();

  // A longer settings file is taken as damaged.
  static constexpr size_t kMaxFileBytes = size_t{1} << 20;

  static constexpr int32_t kChatFontSizeMin = 24;
  static constexpr int32_t kChatFontSizeMax = 36;
  // The chat's font size as its screens use it: a value outside its range (a damaged file can
  // hold 0) counts as the smallest size, so the font buttons can always mend it.
  static int32_t ChatFontSize();

  // Forgets the set-up and restores the defaults, so that the next SetUp loads again (tests).
  static void Reset();

 private:
  static inline bool s_SetUp = false;
  // The last save could not write the file (it is reported once).
  static inline bool s_SaveFailed = false;
};
