/*
 * Builds a small zip archive on disk and checks how a bundle opened from it finds, loads, hands
 * out and releases its entries. The fixture writes base.asset into the data directory before each
 * test, and a path such as /base.asset is resolved against that directory. Tests open this archive
 * as it is, or write a broken copy made from its bytes. A failure shows as an empty result plus a
 * warning, so a LogCapture must exist before the call that is expected to fail.
 */
#include "platform/device/bundle.h"

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "tests/support/png.h"
#include "tests/support/test_support.h"
#include "tests/support/zip.h"

using platform::Bundle;
using platform::LogCapture;
using platform::LogLevel;

namespace {
// The run of 2000 spaces deflates to a short stretch of data, and the damage test below relies on
// finding it near the start of the archive.
const std::string kBase = "{\"aBaseItem\":[{\"id\":\"1\",\"gold\":\"10\"}]," + std::string(2000, ' ') + "\"aLang\":[]}";

// dir_ is built before the constructor body runs, so its path is ready when the archive is
// written.
class Bundles : public ::testing::Test {
 protected:
  Bundles() {
    test_support::MakeZip(dir_.Path() / "base.asset", {{"base.json", kBase},
                                                       {"icons/gold.png", test_support::MakePng(32, 16)},
                                                       {"icons/", ""},
                                                       {"qv_en", "{\"aLang\":[{\"k\":\"a\",\"v\":\"b\"}]}"}});
  }
  test_support::DataDir dir_;
};
}  // namespace

TEST_F(Bundles, ATextAndAPngLoadAndAMissingNameIsReported) {
  auto bundle = Bundle::Open("/base.asset");
  ASSERT_TRUE(bundle);
  for (const char* name : {"base", "base.json", "gold", "icons/gold.png", "qv_en"}) EXPECT_TRUE(bundle->Contains(name)) << name;
  // An entry answers to its full name or to its bare stem: icons/gold.png is found as "gold", but
  // not as "gold.png". The folder entry icons/ is not a name.
  for (const char* name : {"missing", "icons", "", "gold.png"}) EXPECT_FALSE(bundle->Contains(name)) << name;

  EXPECT_EQ(bundle->LoadText("base"), kBase);
  auto gold = bundle->LoadSprite("gold");
  ASSERT_TRUE(gold);
  EXPECT_EQ(gold->width, 32);
  EXPECT_EQ(gold->height, 16);
  EXPECT_EQ(gold->bytes, test_support::MakePng(32, 16));

  LogCapture log;
  EXPECT_FALSE(bundle->LoadText("missing"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "missing: not in the bundle"));
  // The entry exists but holds JSON, so the warning differs from the one for a missing name.
  EXPECT_FALSE(bundle->LoadSprite("qv_en"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "qv_en: no PNG image"));
}

TEST_F(Bundles, ClosingReleasesOrKeepsWhatWasLoaded) {
  auto releasing = Bundle::Open("/base.asset");
  auto keeping = Bundle::Open("/base.asset");
  ASSERT_TRUE(releasing && keeping);
  auto released = releasing->LoadSprite("gold");
  auto kept = keeping->LoadSprite("gold");
  // Both sprites are still held here, so Close(true) has to empty a sprite its holder can still
  // see.
  releasing->Close(true);
  keeping->Close(false);

  EXPECT_TRUE(released->released);
  EXPECT_TRUE(released->bytes.empty());
  EXPECT_EQ(released->width, 0);
  EXPECT_FALSE(kept->released);
  EXPECT_EQ(kept->width, 32);
  EXPECT_EQ(kept->bytes, test_support::MakePng(32, 16));

  LogCapture log;
  EXPECT_FALSE(keeping->IsOpen());
  EXPECT_FALSE(keeping->Contains("gold"));
  EXPECT_FALSE(keeping->LoadText("base"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "closed"));
  keeping->Close(true);  // a second close is harmless and reaches nothing already handed out
  EXPECT_EQ(kept->width, 32);
}

TEST_F(Bundles, BrokenBundlesAreReportedNotCrashedOn) {
  const std::string whole = test_support::ReadWholeFile(dir_.Path() / "base.asset");
  test_support::WriteWholeFile(dir_.Path() / "truncated.asset", whole.substr(0, whole.size() / 2));
  test_support::WriteWholeFile(dir_.Path() / "empty.asset", "");
  test_support::WriteWholeFile(dir_.Path() / "text.asset", "{\"not\":\"a zip\"}");
  test_support::WriteWholeFile(dir_.Path() / "tail.asset", whole.substr(whole.size() - 22));  // only the end record
  for (const char* path : {"/missing.asset", "/truncated.asset", "/empty.asset", "/text.asset", "/tail.asset"}) {
    LogCapture log;
    EXPECT_FALSE(Bundle::Open(path)) << path;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("bundle ") + path)) << path;
  }
}

TEST_F(Bundles, DamagedDataInsideAnEntryFailsItsLoadOnly) {
  std::string bytes = test_support::ReadWholeFile(dir_.Path() / "base.asset");
  // The deflated spaces of the first entry lie shortly after its local header and name.
  const size_t at = bytes.find("base.json") + 9 + 20;
  // The first match of the name is in the local header; 9 skips the name and 20 goes on into the
  // deflated data. The directory at the end of the archive stays intact, so Open still succeeds.
  for (size_t i = at; i < at + 8; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
  test_support::WriteWholeFile(dir_.Path() / "damaged.asset", bytes);

  auto bundle = Bundle::Open("/damaged.asset");
  ASSERT_TRUE(bundle);
  LogCapture log;
  EXPECT_FALSE(bundle->LoadText("base"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "bundle /damaged.asset: base:"));
  EXPECT_TRUE(bundle->LoadSprite("gold"));
}

TEST_F(Bundles, OpeningAwaitablyEndsWithThePolls) {
  auto opening = Bundle::OpenAsync("/base.asset");
  auto missing = Bundle::OpenAsync("/missing.asset");
  EXPECT_FALSE(opening->IsDone());  // results arrive with a frame's polls
  LogCapture log;
  ASSERT_TRUE(test_support::PollUntil([&] { return opening->IsDone() && missing->IsDone(); }));
  ASSERT_TRUE(opening->Result());
  EXPECT_EQ(opening->Result()->LoadText("qv_en"), "{\"aLang\":[{\"k\":\"a\",\"v\":\"b\"}]}");
  EXPECT_FALSE(missing->Result());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "bundle /missing.asset"));

  auto outside = Bundle::OpenAsync("/../base.asset");
  // A path that leaves the data directory is refused at once, so the operation is done without a
  // single poll.
  EXPECT_TRUE(outside->IsDone());
  EXPECT_FALSE(outside->Result());
}
