#include <gtest/gtest.h>

#include <map>
#include <string>

#include "net/request_factory.h"
#include "state/data.h"
#include "tests/support/sandbox_fixture.h"

// Every player a page of the sandbox names can be looked at: his profile answers, with the name
// (and, in the guild's lists, the face) the list showed.
namespace {

class SandboxProfilesTest : public test_support::SandboxGameFixture {};

TEST_F(SandboxProfilesTest, EveryMemberApplicantAndRankedPlayerHasAProfile) {
  ASSERT_TRUE(StartAsNewPlayer());
  ASSERT_TRUE(Send([](auto done) { RequestFactory::LoginNamePass(std::move(done), "demo", "demo"); }));
  const int32_t own = Data::m_Id;

  std::map<int64_t, std::string> named;  // id -> the name a list gave him
  std::map<int64_t, int32_t> duelPoints;  // id -> what the duels' top list gave him
  std::map<int64_t, std::string> portrayed;  // id -> the avatar code a guild row gave him
  ASSERT_TRUE(Send([](auto done) { RequestFactory::GuildMembers(std::move(done)); }));
  for (const auto& m : Data::m_GuildMember) {
    named[m->m_Id] = m->m_Name;
    portrayed[m->m_Id] = m->m_Icon;
  }
  for (const auto& r : Data::m_GuildRequest) {
    named[r->m_UserId] = r->m_Name;
    portrayed[r->m_UserId] = r->m_Icon;
  }
  ASSERT_TRUE(portrayed.contains(own));
  EXPECT_EQ(portrayed[own], Data::m_Icon);
  ASSERT_TRUE(Send([](auto done) { RequestFactory::DuelTop(std::move(done)); }));
  for (const auto& t : Data::m_DuelTops) {
    named[t->m_Id] = t->m_Name;
    duelPoints[t->m_Id] = t->m_Points;
  }
  ASSERT_TRUE(Send([](auto done) { RequestFactory::Competition(std::move(done)); }));
  for (const auto& u : Data::m_Competition->m_Users) named[u->m_Id] = u->m_Name;
  ASSERT_TRUE(Send([](auto done) { RequestFactory::CompetitionResults(std::move(done), 1); }));
  for (const auto& u : Data::m_CompetitionResults->m_Users) named[u->m_Id] = u->m_Name;
  ASSERT_GE(named.size(), 12u);

  for (const auto& [id, name] : named) {
    EXPECT_TRUE(Send([id](auto done) { RequestFactory::UserInfo(std::move(done), id); })) << id << " " << name;
    EXPECT_EQ(Data::m_UserInfo->m_Id, id);
    if (id != own) {
      EXPECT_EQ(Data::m_UserInfo->m_Name, name) << id;
    }
    EXPECT_GT(Data::m_UserInfo->m_Level, 0) << id;
    // A guild row draws the face his profile shows.
    if (portrayed.contains(id)) {
      EXPECT_EQ(portrayed[id], Data::m_UserInfo->m_Icon) << id;
      EXPECT_GE(portrayed[id].size(), 28u) << id;
    }
    if (duelPoints.contains(id)) {
      EXPECT_EQ(Data::m_UserInfo->m_DuelPoints, duelPoints[id]) << id;
    }
  }

  // His own profile shows what his own pages show: level, duel points and the guild he leads.
  ASSERT_TRUE(Send([own](auto done) { RequestFactory::UserInfo(std::move(done), own); }));
  EXPECT_EQ(Data::m_UserInfo->m_Level, Data::m_Level);
  EXPECT_EQ(Data::m_UserInfo->m_DuelPoints, Data::m_DuelPoints);
  EXPECT_NE(Data::m_UserInfo->m_GuildId, 0);
  EXPECT_EQ(Data::m_UserInfo->m_GuildName, Data::m_Guild->m_Name);
  EXPECT_EQ(Data::m_UserInfo->m_GuildLevel, Data::m_Guild->m_Level);
}

}  // namespace
