// Quick play: the matchmaking answers, and two clients matched by a local
// back end (request 1401 on 127.0.0.1) landing in one room of the room server.
#include <gtest/gtest.h>

#include <mutex>

#include "game/backend/BackendTesting.h"
#include "game/net/online/OnlineTesting.h"
#include "servers/room/TestWorld.h"

namespace vexel::online {
namespace {

using engine::Value;
using Kind = OnlineManager::MatchAnswer::Kind;

TEST(MatchAnswers, EachFormAndWhatIsNoMatch) {
  const std::string sent = "4abcdeXY";
  struct Case {
    std::string answer;
    Kind kind;
    std::string key;
    CloudRegionCode region;
    int64_t number;
  } cases[] = {
      {"stop", Kind::Stop, "", CloudRegionCode::none, 0},
      {"stop 300", Kind::Stop, "", CloudRegionCode::none, 300},
      {"stop -5", Kind::Stop, "", CloudRegionCode::none, 0},
      {"timeout", Kind::Timeout, "", CloudRegionCode::none, 0},
      {"phr3", Kind::Regions, "", CloudRegionCode::none, 3},
      {"phrx", Kind::Unknown, "", CloudRegionCode::none, 0},
      {"fallback", Kind::Fallback, "", CloudRegionCode::none, 0},
      {"retry", Kind::Retry, "", CloudRegionCode::none, 0},
      {"[\"4zzzzzQQ\"]", Kind::Match, "4zzzzzQQ", CloudRegionCode::none, 0},
      {"{\"key\":\"8zzzzz\",\"srv\":1}", Kind::Match, "8zzzzz", CloudRegionCode::us, 0},
      {"{\"key\":\"8zzzzz\",\"srv\":99}", Kind::Unknown, "8zzzzz", CloudRegionCode::none, 0},
      {"{\"key\":\"a b\"}", Kind::Unknown, "a b", CloudRegionCode::none, 0},
      {"[1,2]", Kind::Unknown, "", CloudRegionCode::none, 0},
      {"[\"broken", Kind::Unknown, "", CloudRegionCode::none, 0},
      {sent, Kind::Match, sent, CloudRegionCode::none, 0},  // the echo of the key sent
      {"<html>error</html>", Kind::Unknown, "", CloudRegionCode::none, 0},
      {"", Kind::Unknown, "", CloudRegionCode::none, 0},
  };
  for (const Case& c : cases) {
    auto m = OnlineManager::ParseMatchAnswer(c.answer, sent);
    EXPECT_EQ(m.kind, c.kind) << c.answer;
    if (c.kind == Kind::Match) {
      EXPECT_EQ(m.key, c.key) << c.answer;
    }
    EXPECT_EQ(m.region, c.region) << c.answer;
    EXPECT_EQ(m.number, c.number) << c.answer;
  }
}

class QuickPlay : public testing::TwoClients<servers::room::testing::EnetWorld> {
 protected:
  void SetUp() override {
    // The matchmaking service: the first key asked for is the room of everyone
    // who asks.
    backend.Answer([this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      std::string key = req.has_param("key") ? req.get_param_value("key") : "";
      if (req.get_param_value("requestCode") != "1401" || key.empty()) {
        res.set_content("ok", "text/plain");
        return;
      }
      ++asks;
      if (answerFirst) {
        res.set_content(answerFirst(asks), "text/plain");
        return;
      }
      if (matched.empty()) matched = key;
      res.set_content("[\"" + matched + "\"]", "text/plain");
    });
    TwoClients<servers::room::testing::EnetWorld>::SetUp();
  }
  std::unique_ptr<testing::OnlineClient> MakeClient(int playerId) override {
    return std::make_unique<testing::OnlineClient>(backend.Url("/game/"), playerId);
  }

  vexel::testing::Backend backend;
  std::mutex mutex;
  std::string matched;
  int asks = 0;
  std::function<std::string(int)> answerFirst;  // replaces the matcher when set
};

TEST_F(QuickPlay, TwoClientsLandInOneRoom) {
  std::string endedA, endedB;
  a->MakeCurrent();
  a->manager->QuickPlay(4, [&endedA](const std::string& r) { endedA = r; });
  b->MakeCurrent();
  b->manager->QuickPlay(4, [&endedB](const std::string& r) { endedB = r; });
  ASSERT_TRUE(PumpUntil([this] { return a->room() && b->room(); }));
  EXPECT_EQ(a->room()->Name(), b->room()->Name());
  EXPECT_EQ(a->room()->Name(), matched);
  ASSERT_TRUE(PumpUntil([&] { return !endedA.empty() && !endedB.empty(); }));
  EXPECT_EQ(endedA, ServerScript::GetServerCode(0, 1) + matched);  // region letter, then the key
  auto posts = backend.Hits("POST");
  ASSERT_FALSE(posts.empty());
  EXPECT_NE(posts[0].body.find("gt=4"), std::string::npos);
  EXPECT_EQ(posts[0].body.find("cnt="), std::string::npos);  // alone: no count
}

TEST_F(QuickPlay, UnknownAnswerIsNoMatchAndRetriesAreBounded) {
  answerFirst = [](int) { return std::string("<html>busy</html>"); };
  engine::LogCapture log;
  a->MakeCurrent();
  a->manager->QuickPlay(4);
  ASSERT_TRUE(PumpUntil([this] { return asks == 1 && !a->manager->currentProcess()->Alive(); }));
  EXPECT_TRUE(log.Contains("Matchmaking answer not understood"));
  EXPECT_EQ(a->room(), nullptr);

  answerFirst = [](int) { return std::string("retry"); };
  asks = 0;
  a->MakeCurrent();
  a->manager->QuickPlay(4);
  ASSERT_TRUE(PumpUntil([this] { return !a->manager->currentProcess()->Alive(); }, 20000));
  EXPECT_EQ(asks, OnlineManager::kMaxMatchmakeAsks);
  EXPECT_TRUE(log.Contains("Matchmaking gave up"));
}

}  // namespace
}  // namespace vexel::online
