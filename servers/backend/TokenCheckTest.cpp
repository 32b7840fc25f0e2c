// The token check the chat and room servers call, and the clan request check
// answered while no join request is held.
#include "servers/backend/TokenCheck.h"

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/base/Log.h"
#include "servers/backend/BackendTesting.h"
#include "servers/room/AuthProvider.h"

namespace servers::backend {
namespace {

using nlohmann::json;
using testing::TestBackend;

struct Player {
  std::string id, token;
};

// Logs in with a fixed form and takes the id and token from the JSON in the answer's second
// segment. EXPECT does not stop the test, so a bad answer returns an empty Player, which a caller
// can detect by its empty token.
Player LogIn(TestBackend& backend) {
  const std::string answer = backend.Post({{"age", "0"}, {"b", "1079"}, {"pt", "Android"}, {"requestCode", "1"},
                                           {"secret", "UGh9QGujLwFlMzB7SHA2GPuyOsXhKDE="}, {"session_key", ""},
                                           {"sex", "0"}, {"sn", "mobile"}, {"snt", "mobile"},
                                           {"uid", "mob@ba1e39a3d12767c556d299f2250fb153"}, {"v", "2.7.0"}});
  auto segments = testing::ReadSegments(answer);
  EXPECT_TRUE(segments && segments->size() == 2) << answer;
  if (!segments || segments->size() != 2) return {};
  const json params = json::parse((*segments)[1].text);
  return {params["id"].get<std::string>(), params["token"].get<std::string>()};
}

TEST(TokenCheck, PassesOnlyThePlayersOwnTokenAndNeverLogsIt) {
  TestBackend backend;
  ASSERT_TRUE(backend.started());
  const Player p = LogIn(backend);
  ASSERT_FALSE(p.token.empty());
  httplib::Client http("127.0.0.1", backend.server().port());
  // A failed request gives a null json after the EXPECT has recorded it, so the lambda does not
  // read a missing response.
  auto check = [&](const std::string& query) {
    auto res = http.Get(std::string(kTokenCheckPath) + "?" + query);
    EXPECT_TRUE(res && res->status == 200);
    return res ? json::parse(res->body) : json();
  };
  // The extra uid and v fields show that unknown query fields do not disturb the check.
  const json ok = check("id=" + p.id + "&token=" + p.token + "&uid=x&v=2.7.0");
  EXPECT_EQ(ok, (json{{"ok", true}, {"userId", p.id}}));
  // Capturing starts before the refused requests, three of which carry the real token.
  engine::LogCapture log;
  // Besides a wrong and a missing token, the real token is tried with another id, with a letter
  // after the id and with no id. The "x" case would pass if only the leading digits were read.
  for (const std::string& bad : std::vector<std::string>{"id=" + p.id + "&token=wrong", "id=" + p.id, "id=99999&token=" + p.token,
                                 "id=" + p.id + "x&token=" + p.token, "token=" + p.token, "id=-1&token=a"}) {
    EXPECT_EQ(check(bad)["ok"], false) << bad;
  }
  EXPECT_FALSE(log.Contains(p.token));
  EXPECT_FALSE(log.Contains("wrong"));

  // As the chat and room servers read it.
  std::optional<room::AuthResult> result;
  // substr(1) turns "/auth" into "auth", so this join relies on Url() ending in a slash.
  room::MakeUrlProvider(backend.server().Url() + std::string(kTokenCheckPath).substr(1))
      ->Authenticate({p.id, 0, "id=" + p.id + "&token=" + p.token, {}, "app", "2.7.0", "eu"},
                     [&](room::AuthResult r) { result = r; });
  // The result arrives through a callback, so the test polls for up to 500 waits of 10 ms, about 5
  // s. A provider that stays silent then fails the ASSERT instead of hanging the run.
  for (int i = 0; i < 500 && !result; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->ok);
  EXPECT_EQ(result->userId, p.id);
}

// The test switch's session of another player passes the check until a next
// session of that player replaces it; no login opens the player without one.
TEST(TokenCheck, AnotherPlayersSessionPassesUntilItsNextOne) {
  TestBackend backend;
  ASSERT_TRUE(backend.started());
  const auto [id, token] = backend.server().OtherPlayerSession("tour-rival", "Rival");
  ASSERT_GT(id, 0);
  ASSERT_FALSE(token.empty());
  httplib::Client http("127.0.0.1", backend.server().port());
  // A failed request also counts as not passing, so a false result alone does not prove a refusal.
  auto passes = [&](const std::string& t) {
    auto res = http.Get(std::string(kTokenCheckPath) + "?id=" + std::to_string(id) + "&token=" + t);
    return res && res->status == 200 && json::parse(res->body)["ok"] == true;
  };
  EXPECT_TRUE(passes(token));
  // The same two names must find the same player again but hand out a new token.
  const auto [again, next] = backend.server().OtherPlayerSession("tour-rival", "Rival");
  EXPECT_EQ(again, id) << "the same player";
  EXPECT_NE(next, token);
  // Checked before the old token, which shows the server still answers when the next line expects
  // a refusal.
  EXPECT_TRUE(passes(next));
  EXPECT_FALSE(passes(token));
  const std::string login = backend.Post({{"age", "0"},
                                          {"b", "1079"},
                                          {"pt", "Android"},
                                          {"requestCode", "1"},
                                          {"secret", ""},
                                          {"session_key", ""},
                                          {"sex", "0"},
                                          {"sn", "mobile"},
                                          {"snt", "mobile"},
                                          {"uid", "tour-rival"},
                                          {"v", "2.7.0"}});
  // LogIn above takes two segments as a successful login. An unreadable answer becomes an empty
  // list here, so it counts as no login too.
  EXPECT_NE(testing::ReadSegments(login).value_or(std::vector<testing::Segment>{}).size(), 2u) << "no login: " << login;
}

TEST(TokenCheck, TheClanRequestCheckSaysNothingIsPending) {
  TestBackend backend;
  ASSERT_TRUE(backend.started());
  const Player p = LogIn(backend);
  testing::Fields fields = {{"id", p.id}, {"requestCode", "8331"}, {"token", p.token}};
  // The whole body is compared, so anything added around the "1" fails the test.
  EXPECT_EQ(backend.Post(fields), "1");
}

}  // namespace
}  // namespace servers::backend
