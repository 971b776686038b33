/*
 * Checks how a server answer's asset list is weighed against the copies on disk, and what a
 * finished download may do to such a copy. Tests store files in a data directory, parse JSON into
 * the static Server::m_ServerAssets, then GET an entry from a local HTTP server and hand the
 * transfer to SaveLocal or Save. SaveLocal judges one transfer alone, while Save also takes a
 * string that the caller keeps between calls, so that it can recognise the same refused bytes
 * coming again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "net/server.h"
#include "net/server_asset.h"
#include "platform/device/http.h"
#include "platform/device/md5.h"
#include "platform/json/json.h"
#include "tests/support/game_fixture.h"

namespace {

using test_support::Answer;

// The cast to unsigned char is needed because toupper is undefined for a negative char.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

class AssetServerTest : public test_support::GameFixture {
 protected:
  // The list is static and outlives a test, so entries left in it would make results depend on the
  // order in which tests run.
  AssetServerTest() { Server::m_ServerAssets.clear(); }
  ~AssetServerTest() override { Server::m_ServerAssets.clear(); }

  // "item" becomes item.asset in the data directory, the file that ServerAsset itself addresses as
  // "/item.asset".
  std::filesystem::path Local(const std::string& name) const { return dataDir.Path() / (name + ".asset"); }
  void Store(const std::string& name, const std::string& bytes) const { test_support::WriteWholeFile(Local(name), bytes); }

  // The answer's asset list through the dispatcher, as a login answer brings it.
  void ParseAnswer(const std::string& json) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
    // with the list as it was.
    platform::JsonDocument answer;
    ASSERT_TRUE(answer.Parse(json));
    Server::Parse(answer.Root());
  }

  // Names keep the order of the list, so one comparison checks both which entries were chosen and
  // their order.
  std::vector<std::string> Listed() const {
    std::vector<std::string> names;
    for (const auto& asset : Server::m_ServerAssets) names.push_back(asset.GetName());
    return names;
  }

  // One fetch as the start scene makes it: GET the address, then store a finished transfer.
  bool Fetch(const ServerAsset& asset) {
    // The transfer is passed on whether it succeeded or not; refusing a failed one is SaveLocal's
    // work.
    auto transfer = Download(asset);
    return asset.SaveLocal(*transfer);
  }
  std::shared_ptr<platform::HttpTransfer> Download(const ServerAsset& asset) {
    auto transfer = platform::http::Get(asset.GetPath());
    // Done does not mean successful: a cut transfer or a 404 ends the wait too. EXPECT is used
    // because ASSERT cannot return from a function with a result.
    EXPECT_TRUE(RunUntil([&] { return transfer->IsDone(); }));
    return transfer;
  }
};

// The four entries cover no copy (base), an equal copy (item), a copy with other bytes (raid) and
// no digest at all (event).
TEST_F(AssetServerTest, ListsOnlyFilesWhoseCopyIsMissingOrDiffers) {
  Store("item", "item bytes");
  Store("raid", "old raid bytes");
  Store("event", "event bytes");
  const std::string itemDigest = Upper(platform::md5::OfBytes("item bytes"));  // the server may write upper case
  ParseAnswer(R"({"aServerAsset": [
      {"name": "base", "path": "files/", "md5": "0123456789abcdef0123456789abcdef", "size": 1048576},
      {"name": "item", "path": "files/", "md5": ")" + itemDigest + R"(", "size": 10},
      {"name": "raid", "path": "files/", "md5": ")" + platform::md5::OfBytes("new raid bytes") + R"(", "size": "2,048"},
      {"name": "event", "path": "files/"}
  ]})");

  // An entry without a digest never matches its copy, so it is always fetched; order is the answer's.
  ASSERT_EQ(Listed(), (std::vector<std::string>{"base", "raid", "event"}));
  // This refers into the static list, so it must not be used after the next ParseAnswer has
  // replaced the entries.
  const ServerAsset& base = Server::m_ServerAssets[0];
  EXPECT_EQ(base.GetPath(), server.BaseUrl() + "files/base");
  // The local path starts with a slash but is relative to the data directory, not to the root of
  // the file system.
  EXPECT_EQ(base.GetLocalPath(), "/base.asset");
  EXPECT_EQ(base.GetSize(), 1048576);
  // This size came as the text "2,048": quotes and separator are accepted, and 2048 results.
  EXPECT_EQ(Server::m_ServerAssets[1].GetSize(), 2048);

  // A list whose digests all match replaces the earlier one with nothing.
  ParseAnswer(R"({"aServerAsset": [{"name": "item", "path": "files/", "md5": ")" + itemDigest + R"("}]})");
  EXPECT_TRUE(Server::m_ServerAssets.empty());
  // Nothing is ever deleted.
  EXPECT_TRUE(std::filesystem::exists(Local("raid")));
}

TEST_F(AssetServerTest, DigestOfAFileAndOfNothing) {
  Store("abc", "abc");
  // Digests are produced in lower case, so a listed one in upper case has to be compared without
  // regard to case.
  EXPECT_EQ(ServerAsset::GetMD5HashFromFile("/abc.asset"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(ServerAsset::GetMD5HashFromFile("/missing.asset"), "");
  EXPECT_TRUE(ServerAsset("abc", "", "900150983CD24FB0D6963F7D28E17F72", 3).ValidateLocal());
  // No file is not the same as an empty file: a missing copy fails even where the listed size is
  // 0.
  EXPECT_FALSE(ServerAsset("missing", "", "d41d8cd98f00b204e9800998ecf8427e", 0).ValidateLocal());
}

TEST_F(AssetServerTest, AMissingFileIsFetchedStoredAndThenNotListedAgain) {
  const std::string bytes(200000, 'x');
  server.ServeFile("files/item", bytes, 65536);
  const std::string listed = R"({"aServerAsset": [{"name": "item", "path": "files/", "md5": ")" +
                             Upper(platform::md5::OfBytes(bytes)) + R"(", "size": 200000}]})";
  ParseAnswer(listed);
  ASSERT_EQ(Listed(), std::vector<std::string>{"item"});

  ASSERT_TRUE(Fetch(Server::m_ServerAssets[0]));
  EXPECT_EQ(test_support::ReadWholeFile(Local("item")), bytes);
  // One fetch must cost exactly one request; the recorded page has no leading slash.
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].page, "files/item");

  // The same answer now finds the stored copy equal to its upper case digest, so nothing remains
  // to fetch.
  ParseAnswer(listed);
  EXPECT_TRUE(Server::m_ServerAssets.empty());
}

TEST_F(AssetServerTest, ACopyWithAnotherDigestIsFetchedAgainAndReplaced) {
  Store("lang", "old texts");
  server.ServeFile("files/lang", "new texts");
  // The entry has no size, so the digest alone decides, both when listing and when storing.
  ParseAnswer(R"({"aServerAsset": [{"name": "lang", "path": "files/", "md5": ")" +
              platform::md5::OfBytes("new texts") + R"("}]})");
  ASSERT_EQ(Listed(), std::vector<std::string>{"lang"});
  ASSERT_TRUE(Fetch(Server::m_ServerAssets[0]));
  EXPECT_EQ(test_support::ReadWholeFile(Local("lang")), "new texts");
}

TEST_F(AssetServerTest, AFailedOrWrongDownloadKeepsTheOldCopyAndReportsFailure) {
  const std::string good = "the complete bundle, several bytes long";
  const std::string digest = platform::md5::OfBytes(good);
  struct Case {
    const char* what;
    Answer answer;
  };
  // The cut answer ends after 10 of 39 bytes. The last case is a transfer that succeeds, so only
  // the comparison with the listed entry can refuse it.
  const std::vector<Case> cases = {
      {"cut in the middle", Answer(good).CutAfter(10)},
      {"an error status", Answer("not here", 404)},
      {"other bytes than listed", Answer("a complete answer of other bytes")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The old copy is written anew for each case, so a case that wrongly replaced it cannot spoil
    // the next one.
    Store("base", "old copy");
    server.SetAnswer("files/base", c.answer);
    // Without clearing, the error line of an earlier case would satisfy the check below.
    log.Clear();
    EXPECT_FALSE(Fetch(ServerAsset("base", "files/", digest, static_cast<int32_t>(good.size()))));
    EXPECT_EQ(test_support::ReadWholeFile(Local("base")), "old copy");
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "ServerAsset.SaveLocal: base: "));
  }
  // No temporary file is left beside the copy.
  size_t files = 0;
  // The entries are only counted, hence the unused loop variable.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dataDir.Path())) ++files;
  // All rounds use the one name, so base.asset must be the only file; a leftover from any of the
  // three refusals would raise the count.
  EXPECT_EQ(files, 1u);
}

TEST_F(AssetServerTest, AnEntryWithoutADigestIsStoredAsItComesAndFetchedAtEveryLogin) {
  Store("event", "old event bytes");
  server.ServeFile("files/event", "event bytes");
  const std::string listed = R"({"aServerAsset": [{"name": "event", "path": "files/"}]})";
  // With neither digest nor size there is nothing to compare, so a single SaveLocal call takes the
  // bytes.
  ParseAnswer(listed);
  ASSERT_EQ(Listed(), std::vector<std::string>{"event"});
  ASSERT_TRUE(Fetch(Server::m_ServerAssets[0]));
  EXPECT_EQ(test_support::ReadWholeFile(Local("event")), "event bytes");
  EXPECT_EQ(log.Count(platform::LogLevel::Warning) + log.Count(platform::LogLevel::Error), 0u);
  // The copy is now exactly what the server has, yet it is listed again because no digest can
  // prove it.
  ParseAnswer(listed);
  EXPECT_EQ(Listed(), std::vector<std::string>{"event"});
}

// A stale list: the server lists a digest or size that its file no longer has. Such bytes are
// refused once, as a damaged download is; the same bytes again are stored with one warning.
TEST_F(AssetServerTest, BytesThatAreNotTheListedFileAreStoredOnlyWhenTheSameComeTwice) {
  const std::string bytes(300000, 'y');
  const std::string digest = platform::md5::OfBytes(bytes);
  const std::string stale = platform::md5::OfBytes("the file as it was");
  server.ServeFile("files/item", bytes, 65536);
  struct Case {
    const char* what;
    std::string md5;
    int32_t size;
  };
  // The second case has the right digest but 300000 bytes against a listed 1000, so the size
  // counts on its own. The third is over by a single byte.
  const Case cases[] = {
      {"another digest", stale, 300000},
      {"longer than listed", digest, 1000},
      {"without a digest, longer than listed", "", 299999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Store("item", "old copy");
    log.Clear();
    const ServerAsset asset("item", "files/", c.md5, c.size);
    // Carries the memory of a refusal from the first Save to the second. It is declared inside the
    // loop so that each case starts with none.
    std::string refused;
    EXPECT_EQ(asset.Save(*Download(asset), refused), ServerAsset::SaveResult::Refused);
    EXPECT_EQ(test_support::ReadWholeFile(Local("item")), "old copy");
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "ServerAsset.SaveLocal: item: "));
    EXPECT_EQ(log.Count(platform::LogLevel::Warning), 0u);

    // A second, separate download brings the same bytes, which now counts as what the server
    // really has.
    EXPECT_EQ(asset.Save(*Download(asset), refused), ServerAsset::SaveResult::Saved);
    EXPECT_EQ(test_support::ReadWholeFile(Local("item")), bytes);
    // An ASSERT, because the loop below would otherwise pick the last of several warnings or leave
    // the text empty.
    ASSERT_EQ(log.Count(platform::LogLevel::Warning), 1u);
    std::string warning;
    for (const auto& line : log.Lines())
      if (line.level == platform::LogLevel::Warning) warning = line.text;
    EXPECT_NE(warning.find("item"), std::string::npos) << warning;
    // The warning has to name the digest that arrived as well as the listed one, or "none" where
    // the list gave none.
    EXPECT_NE(warning.find(digest), std::string::npos) << warning;
    EXPECT_NE(warning.find(c.md5.empty() ? std::string("none") : c.md5), std::string::npos) << warning;
    // One call alone never takes such bytes.
    Store("item", "old copy");
    EXPECT_FALSE(Fetch(asset));
    EXPECT_EQ(test_support::ReadWholeFile(Local("item")), "old copy");
  }
}

TEST_F(AssetServerTest, DamagedDownloadsThatDifferEachTimeAreNeverStored) {
  const std::string good = "the complete bundle, several bytes long";
  const ServerAsset asset("base", "files/", platform::md5::OfBytes(good), static_cast<int32_t>(good.size()));
  Store("base", "old copy");
  std::string refused;
  // Each text has the length of the good one, so only the digest tells them apart. The third
  // equals the first but not the second, and is still refused: only the latest refusal counts.
  for (const char* damaged : {"the complete bundle, several bytes lonG", "tHe complete bundle, several bytes long",
                              "the complete bundle, several bytes lonG"}) {
    SCOPED_TRACE(damaged);
    server.SetAnswer("files/base", Answer(damaged));
    EXPECT_EQ(asset.Save(*Download(asset), refused), ServerAsset::SaveResult::Refused);
    EXPECT_EQ(test_support::ReadWholeFile(Local("base")), "old copy");
  }
  // The listed bytes after refused ones are stored without a warning, and forget the refusal.
  server.SetAnswer("files/base", Answer(good));
  log.Clear();
  EXPECT_EQ(asset.Save(*Download(asset), refused), ServerAsset::SaveResult::Saved);
  EXPECT_EQ(log.Count(platform::LogLevel::Warning), 0u);
  // An emptied string means that a later bad download starts from a first refusal again.
  EXPECT_TRUE(refused.empty());
  EXPECT_EQ(test_support::ReadWholeFile(Local("base")), good);
}

TEST_F(AssetServerTest, NamesThatAreNoPlainFileNamesAreSkippedAndNeverWritten) {
  test_support::TempDir outside;
  const std::string escape = (outside.Path() / "evil").string();
  // Parent steps, both kinds of separator, an empty name and an absolute path, which
  // std::filesystem would put in place of the directory it is appended to.
  const std::vector<std::string> names = {"../evil", "..", "sub/evil", "sub\\evil", "", escape};
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    log.Clear();
    // WriteJson adds the quotes and escapes, which the name with a backslash needs. The valid
    // second entry shows that one bad name does not cost the rest of the list.
    ParseAnswer(R"({"aServerAsset": [{"name": )" + platform::WriteJson(name) +
                R"(, "path": "files/"}, {"name": "item", "path": "files/", "md5": "0123456789abcdef0123456789abcdef"}]})");
    EXPECT_EQ(Listed(), std::vector<std::string>{"item"});
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Server.ParseServerAssetArray: skipped the asset"));

    server.SetAnswer("files/" + name, Answer("payload"));
    // The digest is that of the payload, and the entry is built by hand, so storing must refuse
    // the name without relying on the parser's check.
    EXPECT_FALSE(Fetch(ServerAsset(name, "files/", platform::md5::OfBytes("payload"), 0)));
  }
  EXPECT_TRUE(std::filesystem::is_empty(dataDir.Path()));
  EXPECT_TRUE(std::filesystem::is_empty(outside.Path()));
  // This is where "../evil" would land if it were joined to the data directory.
  EXPECT_FALSE(std::filesystem::exists(dataDir.Path().parent_path() / "evil.asset"));
}

}  // namespace
