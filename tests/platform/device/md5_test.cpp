/*
 * Checks MD5 digests of strings and of files in the data directory, where a missing path and one
 * that leads out of the directory both give no digest.
 */
#include "platform/device/md5.h"

#include <gtest/gtest.h>

#include "platform/device/files.h"
#include "platform/engine/log.h"
#include "tests/support/test_support.h"

namespace md5 = platform::md5;

TEST(Md5, KnownDigestsOfBytes) {
  EXPECT_EQ(md5::OfBytes(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(md5::OfBytes("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
  // The explicit length 2 keeps the leading zero byte; built from the pointer alone the string
  // would be empty and repeat the first case.
  EXPECT_EQ(md5::OfBytes(std::string("\0\xff", 2)), "d07d34efac6328007ad67c7e0a985e00");
}

TEST(Md5, DigestOfAKnownFileAndOfOneLargerThanTheReadBuffer) {
  test_support::DataDir dir;
  test_support::WriteWholeFile(dir.Path() / "base.asset", "The quick brown fox jumps over the lazy dog");
  EXPECT_EQ(md5::OfFile("/base.asset"), "9e107d9d372bb6826bd81d3542a419d6");

  std::string big(3 * 1024 * 1024 + 17, '\0');
  // Adding i >> 11 makes neighbouring 2048-byte blocks differ (byte 0 is 0, byte 2048 is 1), so a
  // block read twice in place of the next changes the digest.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 + (i >> 11));
  ASSERT_TRUE(platform::files::Write("/big.asset", big));
  EXPECT_EQ(md5::OfFile("/big.asset"), md5::OfBytes(big));

  test_support::WriteWholeFile(dir.Path() / "empty.asset", "");
  EXPECT_EQ(md5::OfFile("/empty.asset"), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5, UnreadableFileGivesNone) {
  test_support::DataDir dir;
  EXPECT_EQ(md5::OfFile("/missing.asset"), std::nullopt);
  platform::LogCapture log;
  EXPECT_EQ(md5::OfFile("/../missing.asset"), std::nullopt);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "outside the data directory"));
}
