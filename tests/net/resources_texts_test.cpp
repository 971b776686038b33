/*
 * Writes a lang.asset zip into the fixture's data directory, has Server::LoadResourceLang read it,
 * and checks what Language then returns. Data::m_LangId has to be set before the load, because it
 * decides which entry of the zip is taken. Failed loads are checked through the captured log and
 * through the texts that stay in place.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "net/server.h"
#include "state/data.h"
#include "state/language.h"
#include "tests/support/game_fixture.h"
#include "tests/support/zip.h"

namespace {

class TextsTest : public test_support::GameFixture {
 protected:
  // The tests that look for debug lines need the flag on; the last test turns it off again for
  // itself.
  TextsTest() { Server::LOGGING = true; }

  // A texts bundle whose text of each code says which one it is.
  void LangBundle(const std::vector<std::string>& codes) {
    std::vector<std::pair<std::string, std::string>> entries;
    // For qv_fr the entry is qv_fr.json and its only text, Lang.Version, is "qv_fr", which is what
    // GetLanguage is expected to return.
    for (const auto& code : codes)
      entries.emplace_back(code + ".json", R"({"aLang": [{"k": "Lang.Version", "v": ")" + code + R"("}]})");
    test_support::MakeZip(dataDir.Path() / "lang.asset", entries);
  }
};

TEST_F(TextsTest, TheLanguageIdPicksTheText) {
  LangBundle({"qv_de", "qv_en", "qv_fr", "qv_es", "qv_pt", "qv_ru", "qv_zh", "qv_ko", "qv_ja", "qv_id", "qv_vn",
              "qv_th"});
  // Ids outside 1 to 12 (here 0, 13 and -1) fall back to qv_en, the same text as id 2.
  const std::vector<std::pair<int32_t, std::string>> cases = {
      {0, "qv_en"},  {1, "qv_de"},  {2, "qv_en"},  {3, "qv_fr"}, {4, "qv_es"}, {5, "qv_pt"},
      {6, "qv_ru"},  {7, "qv_zh"},  {8, "qv_ko"},  {9, "qv_ja"}, {10, "qv_id"}, {11, "qv_vn"},
      {12, "qv_th"}, {13, "qv_en"}, {-1, "qv_en"},
  };
  for (const auto& [id, code] : cases) {
    Data::m_LangId = id;
    Server::LoadResourceLang();
    EXPECT_EQ(Language::GetLanguage(), code) << id;
  }
}

TEST_F(TextsTest, ATextsListReplacesTheWholeTableInFileOrder) {
  Language::LoadBuiltInTexts();
  test_support::MakeZip(dataDir.Path() / "lang.asset",
                        {{"qv_en.json", R"({"aLang": [{"k": "A", "v": "first"}, {"k": "B", "v": "<b>{0}</b>"},
                                                      {"k": "A", "v": "second"}, {"k": "C", "v": null}]})"}});
  Data::m_LangId = 2;
  Server::LoadResourceLang();
  EXPECT_FALSE(Language::Exists("Welcome.Message"));
  // A appears twice in the list, and the later entry wins.
  EXPECT_EQ(Language::Get("A"), "second");
  EXPECT_EQ(Language::Get("B", "x"), "<b>x</b>");
  // A JSON null is stored as the four letters "null", not dropped or left empty.
  EXPECT_EQ(Language::Get("C"), "null");
}

TEST_F(TextsTest, AMissingLanguageOrBundleKeepsTheTexts) {
  Language::LoadBuiltInTexts();
  Data::m_LangId = 3;
  // No lang.asset has been written yet, so this load stops at the bundle itself.
  Server::LoadResourceLang();
  EXPECT_TRUE(log.Contains(platform::LogLevel::Debug, "Bundle lang not found!"));

  // The bundle exists now but lacks qv_fr, which id 3 asks for. A known id with no entry does not
  // fall back to English.
  LangBundle({"qv_en"});
  Server::LoadResourceLang();
  EXPECT_TRUE(log.Contains(platform::LogLevel::Debug, "File qv_fr not found in bundle + lang!"));
  EXPECT_EQ(Language::Get("Welcome.Login"), "Login");
}

TEST_F(TextsTest, DebugLinesFollowTheLoggingFlag) {
  Server::LOGGING = false;
  log.Clear();
  Server::LoadResourceLang();
  Server::LoadResourceBase();
  EXPECT_EQ(log.Count(platform::LogLevel::Debug), 0u);
  EXPECT_EQ(log.Count(platform::LogLevel::Warning), 0u);
}

}  // namespace
