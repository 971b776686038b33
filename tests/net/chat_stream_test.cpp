/*
 * Feeds raw bytes to a ChatStream and checks which whole JSON objects come out, how many bytes
 * stay pending and what is logged. The stream carries its state from one Feed to the next, so an
 * object may arrive in pieces, and Reset drops that state. Most checks copy the returned views
 * into strings before comparing them. The later cases cover bytes outside any object, an object
 * over the size limit and a restart in mid-object.
 */
#include "net/chat_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/log.h"

namespace {

// A string_view owns no bytes, so the copies stay readable whatever the stream does with its
// buffer next.
std::vector<std::string> Copy(const std::vector<std::string_view>& views) { return {views.begin(), views.end()}; }

std::vector<std::string> FeedAll(ChatStream& stream, const std::vector<std::string>& chunks) {
  std::vector<std::string> out;
  for (const auto& chunk : chunks) {
    // Each piece is copied before the next chunk goes in, so no view is held across two Feed
    // calls.
    for (auto piece : stream.Feed(chunk)) out.emplace_back(piece);
  }
  return out;
}

}  // namespace

TEST(ChatStream, CutsObjectsByBraceDepthOutsideStrings) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> objects;
  };
  const std::vector<Case> cases = {
      {"two back to back", R"({"r":[1]}{"r":[2]})", {R"({"r":[1]})", R"({"r":[2]})"}},
      {"nested objects", R"({"r":[{"msg":21,"a":{"b":{}}}]})", {R"({"r":[{"msg":21,"a":{"b":{}}}]})"}},
      {"braces inside a text", R"({"text":"}{ and {{"}{"x":1})", {R"({"text":"}{ and {{"})", R"({"x":1})"}},
      {"escaped quote before a brace", R"({"t":"a\"}{"}{"u":"\\"})", {R"({"t":"a\"}{"})", R"({"u":"\\"})"}},
      {"blanks between objects", " {\"a\":1}\r\n\t{\"b\":2} ", {R"({"a":1})", R"({"b":2})"}},
      {"unfinished object is held", R"({"a":1}{"b":)", {R"({"a":1})"}},
  };
  for (const auto& c : cases) {
    ChatStream stream;
    EXPECT_EQ(Copy(stream.Feed(c.bytes)), c.objects) << c.name;
  }
}

TEST(ChatStream, JoinsAnObjectSplitAtEveryByte) {
  const std::string stream = R"({"r":[{"msg":"21","text":"a}{b\"c\\"}]}{"r":[{"msg":"22"}]})";
  // Both ends are included, so one chunk is empty at the first and last cut. Other cuts fall
  // between a backslash and the character it escapes.
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    ChatStream framer;
    auto got = FeedAll(framer, {stream.substr(0, cut), stream.substr(cut)});
    ASSERT_EQ(got.size(), 2u) << "cut at " << cut;
    EXPECT_EQ(got[0], R"({"r":[{"msg":"21","text":"a}{b\"c\\"}]})") << "cut at " << cut;
    EXPECT_EQ(got[1], R"({"r":[{"msg":"22"}]})") << "cut at " << cut;
    EXPECT_EQ(framer.Pending(), 0u);
  }
}

TEST(ChatStream, ByteByByteDeliveryKeepsOnlyTheOpenObject) {
  ChatStream framer;
  const std::string object = R"({"r":[{"msg":"21"}]})";
  std::vector<std::string> got;
  for (int round = 0; round < 3; ++round) {
    for (char c : object) {
      // The view covers the loop's own char, which is gone by the next byte, so the object can
      // only be joined from bytes the stream kept itself.
      for (auto piece : framer.Feed(std::string_view(&c, 1))) got.emplace_back(piece);
    }
  }
  EXPECT_EQ(got, std::vector<std::string>(3, object));
  EXPECT_EQ(framer.Pending(), 0u);
}

TEST(ChatStream, SkipsStrayBytesWithAWarning) {
  platform::LogCapture log;
  ChatStream framer;
  // The 13 are 11 bytes before the object (}}, garbage, a quote and a backslash) plus the xx after
  // it, counted together for one Feed. The stray quote must not open a string, or the object's
  // brace would be taken for text.
  EXPECT_EQ(Copy(framer.Feed(R"(}}garbage"\{"a":1}xx)")), std::vector<std::string>{R"({"a":1})"});
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "skipped 13 bytes"));
}

// A peer sending rubbish read after read gets its first warning and then one line with the
// count, once a message comes or the stream starts again; the next rubbish starts a new run.
TEST(ChatStream, StrayBytesOfManyReadsGiveTheFirstWarningThenTheirCount) {
  platform::LogCapture log;
  ChatStream framer;
  const std::string rubbish(1000, 'x');
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(framer.Feed(rubbish).empty());
  EXPECT_EQ(log.Count(platform::LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "skipped 1000 bytes outside any message"));
  EXPECT_EQ(Copy(framer.Feed(R"({"a":1})")), std::vector<std::string>{R"({"a":1})"});
  ASSERT_EQ(log.Count(platform::LogLevel::Warning), 2u);
  // The first of the 100 reads had its own warning, which leaves 99 reads of 1000 bytes for this
  // line.
  EXPECT_EQ(log.Lines().back().text, "Socket: skipped bytes outside any message 99 more times (99000 bytes)");

  // The two bytes start a new run and are warned of at once; the three after them are only counted
  // until Reset writes them out.
  framer.Feed("yy");
  framer.Feed("yyy");
  EXPECT_EQ(log.Count(platform::LogLevel::Warning), 3u);
  framer.Reset();
  ASSERT_EQ(log.Count(platform::LogLevel::Warning), 4u);
  EXPECT_EQ(log.Lines().back().text, "Socket: skipped bytes outside any message 1 more time (3 bytes)");
  framer.Feed(R"({"b":2})");
  EXPECT_EQ(log.Count(platform::LogLevel::Warning), 4u) << "nothing held back";
}

TEST(ChatStream, DropsAnOversizedObjectAndResynchronises) {
  platform::LogCapture log;
  ChatStream framer;
  const std::string filler(64 * 1024, 'x');
  std::vector<std::string> got = FeedAll(framer, {R"({"big":")"});
  // The loop also runs when sent equals the limit, so the filler alone ends up longer than
  // kMaxObject.
  for (size_t sent = 0; sent <= ChatStream::kMaxObject; sent += filler.size()) {
    for (auto piece : framer.Feed(filler)) got.emplace_back(piece);
    EXPECT_LE(framer.Pending(), ChatStream::kMaxObject);
  }
  EXPECT_TRUE(framer.Oversized());
  // The dropped object's string is still open here: }{ is text, the quote ends the string and the
  // next brace ends the object. Then "} is stray and {"ok":1} is whole. Had the string state been
  // lost with the bytes, {"}"} would come out as an object too.
  auto tail = FeedAll(framer, {R"(}{"}"}{"ok":1})"});
  got.insert(got.end(), tail.begin(), tail.end());
  EXPECT_EQ(got, std::vector<std::string>{R"({"ok":1})"});
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "dropped a message longer than"));
  EXPECT_FALSE(framer.Oversized());
}

TEST(ChatStream, ResetForgetsTheTail) {
  ChatStream framer;
  EXPECT_TRUE(framer.Feed(R"({"a":"unfinished)").empty());
  EXPECT_GT(framer.Pending(), 0u);
  // Without this the open string would swallow the next object's first brace.
  framer.Reset();
  EXPECT_EQ(Copy(framer.Feed(R"({"b":1})")), std::vector<std::string>{R"({"b":1})"});
}
