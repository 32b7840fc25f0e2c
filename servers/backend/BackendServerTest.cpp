#include "servers/backend/BackendServer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "servers/backend/BackendTesting.h"

namespace servers::backend {
namespace {

using nlohmann::json;
using testing::Fields;
using testing::TestBackend;

const char* kUid = "mob@ba1e39a3d12767c556d299f2250fb153";
const char* kLoginSecret = "UGl4ZWwgNzAxMjM0NTY3ODlhYmNkZWY=";

struct Session {
  std::string id, token;
  json params;  // the second segment: token, id, t, f, r
};

Fields LoginFields(const std::string& secret = kLoginSecret) {
  return {{"age", "0"},          {"b", "1079"},   {"pt", "Android"}, {"requestCode", "1"},
          {"secret", secret},    {"session_key", ""}, {"sex", "0"}, {"sn", "mobile"},
          {"snt", "mobile"},     {"uid", kUid},   {"v", "2.7.0"}};
}

Session Login(TestBackend& backend) {
  const std::string answer = backend.Post(LoginFields());
  auto segments = testing::ReadSegments(answer);
  EXPECT_TRUE(segments && segments->size() == 2) << answer;
  if (!segments || segments->size() != 2) return {};
  for (const auto& s : *segments) EXPECT_EQ(s.check, Md5Hex(s.text + testing::kSecret));
  json params = json::parse((*segments)[1].text);
  return {params["id"].get<std::string>(), params["token"].get<std::string>(), params};
}

// A request of the logged-in player, with its fields in signing order.
Fields Of(const Session& s, const std::string& code, Fields fields) {
  fields.emplace_back("id", s.id);
  fields.emplace_back("requestCode", code);
  fields.emplace_back("token", s.token);
  std::sort(fields.begin(), fields.end(), [](auto& a, auto& b) { return a.first < b.first; });
  return fields;
}

TEST(BackendServer, AnswersTheStartConfigurationAndTheLogin) {
  TestBackend backend;
  ASSERT_TRUE(backend.started());
  EXPECT_GT(backend.server().port(), 0);
  const json config = json::parse(backend.Post(
      {{"b", "1079"}, {"conf0", "1"}, {"dn", "Pixel 7"}, {"pt", "11"}, {"requestCode", "1"}, {"ucmcode", "0"}}));
  EXPECT_EQ(config["admemreq"].size(), 3u);

  const std::string answer = backend.Post(LoginFields());
  auto segments = testing::ReadSegments(answer);
  ASSERT_TRUE(segments);
  ASSERT_EQ(segments->size(), 2u);
  const json prices = json::parse((*segments)[0].text);
  EXPECT_EQ(prices["tz"], 0);
  EXPECT_EQ(prices["price"]["vipbonus"], 50);
  const json params = json::parse((*segments)[1].text);
  EXPECT_EQ(params["id"], "1001");
  EXPECT_EQ(params["t"], 1735776000);
  EXPECT_EQ(params["f"], 1);
  EXPECT_EQ(params["token"].get<std::string>().size(), 32u);
  const json& r = params["r"];
  ASSERT_EQ(r.size(), 42u);
  EXPECT_EQ(r[1], "Player1001");
  EXPECT_EQ(r[4], "0;0;0;2");
  EXPECT_EQ(r[5], "1000");
  EXPECT_EQ(r[7], "1;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;1");
  EXPECT_EQ(r[25], "1735776000");
  EXPECT_EQ(r[39], "10");
  EXPECT_TRUE(r[29].is_object());
}

TEST(BackendServer, PurchasesUseTheStoredBalance) {
  TestBackend backend;
  ASSERT_TRUE(backend.started());
  Session s = Login(backend);
  // A balance in the request is ignored.
  const std::string bought =
      backend.Post(Of(s, "6", {{"itemnum", "3"}, {"itemscount", "2"}, {"money", "99999"}}));
  EXPECT_EQ(bought.substr(0, bought.find("^", 12)), "0^0^900^10^0;0;0;4");
  const auto fields = [&] {
    std::vector<std::string> f;
    size_t at = 0;
    for (size_t next; (next = bought.find('^', at)) != std::string::npos; at = next + 1) f.push_back(bought.substr(at, next - at));
    f.push_back(bought.substr(at));
    return f;
  }();
  ASSERT_EQ(fields.size(), 7u);
  EXPECT_EQ(fields[5], Md5Hex("1001" "900" "10" "0;0;0;4" "1735776000" + std::string(testing::kSecret)));

  // Too dear: refused with the unchanged balances, nothing stored.
  EXPECT_TRUE(backend.Post(Of(s, "6", {{"itemnum", "3"}, {"itemscount", "19"}})).starts_with("1^0^900^10^0;0;0;4^"));
  // Item 5 costs gold.
  EXPECT_TRUE(backend.Post(Of(s, "6", {{"itemnum", "5"}, {"itemscount", "2"}})).starts_with("0^0^900^0^0;0;0;4;0;2^"));
  EXPECT_EQ(Login(backend).params["r"][5], "900");
}

TEST(BackendServer, SkinsWeaponsAndItemUse) {
  TestBackend backend;
  ASSERT_TRUE(backend.started());
  Session s = Login(backend);
  EXPECT_TRUE(backend.Post(Of(s, "10", {{"c", "0"}, {"skinnum", "1"}})).starts_with("0^0^500^10^1;1^"));
  EXPECT_TRUE(backend.Post(Of(s, "10", {{"c", "0"}, {"skinnum", "1"}})).starts_with("1^0^500^10^1;1^"));  // owned
  EXPECT_EQ(backend.Post(Of(s, "10", {{"c", "0"}, {"skinnum", "9"}})), "error:field");  // no price
  EXPECT_EQ(backend.Post(Of(s, "26", {{"c", "0"}, {"skinnum", "1"}})), "1");
  EXPECT_TRUE(backend.Post(Of(s, "27", {{"tarif", "2"}, {"weaponnum", "5"}}))
                  .starts_with("0^0^200^10^1;0;0;0;0;1;0;0;0;0;0;0;0;0;0;0;1^"));
  EXPECT_TRUE(backend.Post(Of(s, "27", {{"tarif", "0"}, {"weaponnum", "7"}}))
                  .starts_with("0^0^200^5^1;0;0;0;0;1;0;1735862400;0;0;0;0;0;0;0;0;1^"));
  EXPECT_TRUE(backend.Post(Of(s, "27", {{"tarif", "2"}, {"weaponnum", "5"}})).starts_with("1^0^200^5^"));
  EXPECT_EQ(backend.Post(Of(s, "17", {{"numitem", "3"}})), "1");
  EXPECT_EQ(backend.Post(Of(s, "17", {{"numitem", "0"}})), "cannotUseItem");
  const json r = Login(backend).params["r"];
  EXPECT_EQ(r[4], "0;0;0;1");
  EXPECT_EQ(r[13], "1;1");
  EXPECT_EQ(r[18], "1");
}

TEST(BackendServer, ProfileRequestsChangeTheStoredProfile) {
  TestBackend backend;
  ASSERT_TRUE(backend.started());
  Session s = Login(backend);
  EXPECT_EQ(backend.Post(Of(s, "12", {{"newname", "Ana Lee"}})), "1;Ana Lee");
  EXPECT_EQ(backend.Post(Of(s, "12", {{"newname", "bad^name"}})), "0");
  EXPECT_EQ(backend.Post(Of(s, "12", {{"newname", "bad\xC3"}})), "0");  // no UTF-8
  EXPECT_EQ(backend.Post(Of(s, "668", {{"data", "$\xFF"}, {"type", "1"}})), "error:field");
  EXPECT_EQ(backend.Post(Of(s, "29", {{"c", "3;2"}})), "0");
  EXPECT_EQ(backend.Post(Of(s, "29", {{"c", "x"}})), "1");
  EXPECT_EQ(backend.Post(Of(s, "26", {{"c", "0"}, {"skinnum", "4"}})), "0");  // not owned
  EXPECT_EQ(backend.Post(Of(s, "31", {{"c", "0"}, {"clothes", "1;-1;-1;-1;-1;-1;-1;2"}})), "1");
  EXPECT_EQ(backend.Post(Of(s, "6", {{"cs", "0"}, {"gold", "50"}})), "50");
  EXPECT_EQ(backend.Post(Of(s, "7", {{"cs", "3"}, {"fi", "i3;5"}})), "3i3;5");
  EXPECT_EQ(backend.Post(Of(s, "7", {{"cs", "3"}, {"fi", "i3;500"}})), "error:field");
  EXPECT_EQ(backend.Post(Of(s, "668", {{"data", "$1u0uue3N0"}, {"type", "1"}})), "{}");
  EXPECT_EQ(backend.Post(Of(s, "32", {})), "1");
  EXPECT_EQ(backend.Post(Of(s, "8", {})), "0^0^10^1050^0^0");
  EXPECT_EQ(backend.Post(Of(s, "702", {{"index", "3;-1;-1;-1;-1;-1;-1"}, {"weaponId", "12"}})), "{}");
  EXPECT_EQ(backend.Post(Of(s, "3100", {{"c", "FREEGOLD"}})), "0");  // no promotion codes here
  const json r = Login(backend).params["r"];
  EXPECT_EQ(r[1], "Ana Lee");
  EXPECT_EQ(r[14], "3;2");
  EXPECT_EQ(r[24], "1;-1;-1;-1;-1;-1;-1;2");
  EXPECT_EQ(r[5], "1050");
  EXPECT_EQ(r[4], "0;0;0;7");
  EXPECT_EQ(r[2], "$1u0uue3N0");
}

TEST(BackendServer, MatchmakingPairsAskersIntoOneRoom) {
  int64_t now = 1735776000;
  BackendConfig config;
  config.clock = [&now] { return now; };
  TestBackend backend(config);
  ASSERT_TRUE(backend.started());
  Session s = Login(backend);
  auto ask = [&](const std::string& key, const std::string& gt, const std::string& srv, Fields more = {}) {
    more.insert(more.end(), {{"gt", gt}, {"key", key}, {"ov", "1.0"}, {"srv", srv}});
    return backend.Post(Of(s, "1401", more));
  };
  // The first key is the room; later askers get it with its region.
  EXPECT_EQ(ask("4qaaaaAB", "4", "0"), R"({"key":"4qaaaaAB","srv":0})");
  EXPECT_EQ(ask("4qbbbbCD", "4", "1", {{"cnt", "8"}}), R"({"key":"4qaaaaAB","srv":0})");
  EXPECT_EQ(ask("4qccccEF", "4", "1"), R"({"key":"4qaaaaAB","srv":0})");
  // Full (ten players): the next asker opens a room of its own.
  EXPECT_EQ(ask("4qddddGH", "4", "1"), R"({"key":"4qddddGH","srv":1})");
  // Other game types and versions are matched apart; competitive ones get a team.
  EXPECT_EQ(ask("8qaaaaAB", "8", "0"), R"({"key":"8qaaaaAB","srv":0,"t":0})");
  EXPECT_EQ(ask("8qbbbbAB", "8", "0"), R"({"key":"8qaaaaAB","srv":0,"t":1})");
  // A stale room is replaced by a warm-up room advertised for players.
  now += 61;
  EXPECT_EQ(ask("4wwwwwXY", "4", "0", {{"accept", "0"}, {"l", "3"}, {"rank", "0"}}), "");
  EXPECT_EQ(ask("4qeeeeIJ", "4", "1"), R"({"key":"4wwwwwXY","srv":0})");
  EXPECT_EQ(backend.Post(Of(s, "1401", {{"drop", "0"}, {"key", "4wwwwwXY"}, {"srv", "0"}})), "");
  for (const char* key : {"", "a b", "4q<script>"}) EXPECT_EQ(ask(key, "4", "0"), "error:field") << key;
  EXPECT_EQ(ask("4qaaaaAB", "4", "x"), "error:field");
  EXPECT_EQ(backend.Post(Of(s, "1401", {{"drop", "9"}, {"key", "k"}, {"srv", "0"}})), "error:field");
  // Made-up versions cannot grow the pools without end; stale ones make room.
  auto version = [&](int v) {
    return backend.Post(Of(s, "1401", {{"gt", "4"}, {"key", "4qaaaaAB"}, {"ov", std::to_string(v)}, {"srv", "0"}}));
  };
  std::string last;
  for (int v = 0; v < 1100 && last != "error:busy"; ++v) last = version(v);
  EXPECT_EQ(last, "error:busy");
  now += 61;
  EXPECT_EQ(version(5000), R"({"key":"4qaaaaAB","srv":0})");
}

TEST(BackendServer, BattleReportsAndStatistics) {
  BackendConfig config;
  config.reportAddend = 1000;
  TestBackend backend(config);
  ASSERT_TRUE(backend.started());
  Session s = Login(backend);
  Fields report = {{"bonuses", ""},   {"crc", "BD"},      {"dead", "2"},        {"deltaexp", "120"},
                   {"deltafrags", "3"}, {"deltakills", "3"}, {"deltamoney", "40"}, {"egt", "2"},
                   {"game", "1"},     {"mission", "0"},   {"newlevel", "9"},    {"oldexp", "0"},
                   {"room", "r1"},    {"win", "1"}};
  EXPECT_EQ(backend.Post(Of(s, "15", report)), "0^0^120^3^1040^0^0^^^");
  report[1].second = "36";  // the check without the addend
  EXPECT_EQ(backend.Post(Of(s, "15", report)), "error:crc");
  EXPECT_EQ(backend.Post(Of(s, "14", {{"gt", "2"}, {"room", "r1"}})), "");

  const json stats = json::parse(backend.Post(Of(s, "200", {{"oid", s.id}})));
  EXPECT_EQ(stats["data"]["kills"], 3);
  EXPECT_EQ(stats["data"]["dead"], 2);
  EXPECT_EQ(stats["data"]["playerExp"], 120);
  EXPECT_EQ(backend.Post(Of(s, "200", {{"oid", "4242"}})), "{}");
}

// Every bad request gets the error answer and changes nothing.
TEST(BackendServer, BadRequestsAreRefusedAndStoreNothing) {
  BackendConfig config;
  config.maxBodyBytes = 2048;
  TestBackend backend(config);
  ASSERT_TRUE(backend.started());
  Session s = Login(backend);
  engine::LogCapture log;
  Session stranger = s;
  stranger.token = std::string(32, 'a');
  struct Case {
    std::string body, answer;
  } cases[] = {
      {testing::SignedBody(Of(s, "6", {{"itemnum", "3"}, {"itemscount", "1"}}), "0123"), "error:sig"},
      {testing::SignedBody(Of(s, "9999", {{"itemnum", "3"}})), "error:request"},
      {testing::SignedBody(Of(s, "6", {{"itemnum", "3"}})), "error:field"},
      {testing::SignedBody(Of(s, "6", {{"itemnum", "3"}, {"itemscount", "-5"}})), "error:field"},
      {testing::SignedBody(Of(s, "6", {{"itemnum", "3"}, {"itemscount", "1"}, {"pad", std::string(4096, 'x')}})),
       "error:size"},
      {testing::SignedBody(Of(stranger, "6", {{"itemnum", "3"}, {"itemscount", "1"}})), "error:token"},
      {"requestCode=6&itemnum=%zz", "error:form"},
      {testing::SignedBody(LoginFields("another-device")), "error:auth"},
  };
  for (const auto& c : cases) EXPECT_EQ(backend.PostRaw(c.body), c.answer) << c.body.substr(0, 80);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "request 6 refused: sig"));
  EXPECT_FALSE(log.Contains(s.token));
  EXPECT_FALSE(log.Contains(kLoginSecret));
  const json r = Login(backend).params["r"];
  EXPECT_EQ(r[5], "1000");
  EXPECT_EQ(r[4], "0;0;0;2");
}

TEST(BackendServer, TheProfileOutlivesTheServer) {
  const auto db = std::filesystem::temp_directory_path() / ("vexel-backend-" + std::to_string(::getpid()) + ".db");
  std::filesystem::remove(db);
  BackendConfig config;
  config.dbPath = db.string();
  {
    TestBackend backend(config);
    ASSERT_TRUE(backend.started());
    Session s = Login(backend);
    backend.Post(Of(s, "6", {{"itemnum", "3"}, {"itemscount", "1"}}));
  }
  {
    TestBackend backend(config);
    ASSERT_TRUE(backend.started());
    Session s = Login(backend);
    EXPECT_EQ(s.id, "1001");
    EXPECT_EQ(s.params["f"], 0);
    EXPECT_EQ(s.params["r"][5], "950");
    // The token of the earlier login was replaced.
    EXPECT_EQ(backend.Post(Of(s, "2", {})), "1");
    EXPECT_EQ(backend.Post(Of(s, "32", {})), "error:token");
  }
  std::filesystem::remove(db);
}

TEST(BackendServer, RefusesToStartWithoutASeed) {
  engine::LogCapture log;
  BackendServer server(BackendConfig{});
  EXPECT_FALSE(server.Start());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no signing seed"));
}

}  // namespace
}  // namespace servers::backend
