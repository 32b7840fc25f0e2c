#include "servers/backend/BackendServer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "servers/backend/BackendTesting.h"
#include "servers/backend/ProfileStore.h"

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

// Quick slots as the client saves them: set 1 selected, weapons 0 and 16 and
// item 3 in set 0, every other slot empty ("N0").
const std::string kSlots = "$1u0uue3" + [] {
  std::string empty;
  for (int i = 0; i < 18; ++i) empty += "N0";
  return empty;
}();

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
  // The shipped rating record's bomb limits, which the client gives every game type.
  EXPECT_EQ(params["ratingConfig2"], json::array({0, 1000, 1500, 2000, 2500}));
}

TEST(BackendServer, TheChatSwitchPicksTheChatOfLaterLogins) {
  TestBackend backend;
  ASSERT_TRUE(backend.started());
  EXPECT_EQ(Login(backend).params["mchat"], 2);  // the fixture's
  backend.server().SetChatMode(3);
  EXPECT_EQ(Login(backend).params["mchat"], 3);
  backend.server().SetChatMode(std::nullopt);
  EXPECT_EQ(Login(backend).params["mchat"], 2);
}

TEST(BackendServer, SquadsAreHeldByCodeAndTheViralStateByPlayer) {
  TestBackend backend;
  Session s = Login(backend);
  struct Case {
    std::string code;
    Fields fields;
    std::string answer;
  };
  const Case cases[] = {
      {"2100", {{"key", "QWERTYU"}, {"master", "0"}}, "0"},  // no such squad yet
      {"2100", {{"key", "QWERTYU"}, {"master", "1"}}, s.id},
      {"2100", {{"key", "QWERTYU"}, {"master", "0"}}, s.id},
      {"2100", {{"key", "ASDFGHJ"}, {"master", "0"}}, "0"},
      {"2100", {{"key", "qwe'1"}, {"master", "1"}}, "0"},  // not a squad code
      {"906", {{"vid", "0"}}, R"({"value":"0"})"},
      {"906", {{"value", "8"}, {"vid", "0"}}, R"({"value":"8"})"},
      {"906", {{"vid", "0"}}, R"({"value":"8"})"},
      {"906", {{"value", "131072"}, {"vid", "0"}}, "error:field"},
      {"906", {{"ids", "1002"}}, R"({"p":[]})"},
      {"901", {{"mission", "2"}}, ""},
      {"901", {{"mission", "32"}}, "error:field"},
      {"8381", {{"cid", "4"}, {"mid", "10"}}, "0"},
      {"1601", {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(backend.Post(Of(s, c.code, c.fields)), c.answer) << c.code;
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

TEST(BackendServer, ACodeGrantsItsItemsOncePerPlayer) {
  TestBackend backend;
  ASSERT_TRUE(backend.started());
  Session s = Login(backend);
  EXPECT_EQ(backend.Post(Of(s, "3100", {{"c", "WELCOME2"}})), "i3;2;$0;500");
  EXPECT_EQ(backend.Post(Of(s, "3100", {{"c", "WELCOME2"}})), "i3;2;$0;500");  // a replay: the same answer, once applied
  EXPECT_EQ(backend.Post(Of(s, "3100", {{"c", "welcome2"}})), "0");
  EXPECT_EQ(backend.Post(Of(s, "3100", {{"c", "WELCOME2"}})), "0");  // used before
  EXPECT_EQ(Login(backend).params["r"][5], "1500");  // the 500 silver, once
}

TEST(BackendServer, ProfileRequestsChangeTheStoredProfile) {
  TestBackend backend;
  ASSERT_TRUE(backend.started());
  Session s = Login(backend);
  EXPECT_EQ(backend.Post(Of(s, "12", {{"newname", "Ana Lee"}})), "1;Ana Lee");
  EXPECT_EQ(backend.Post(Of(s, "12", {{"newname", "bad^name"}})), "0");
  EXPECT_EQ(backend.Post(Of(s, "12", {{"newname", "bad\xC3"}})), "0");  // no UTF-8
  for (const char* markup : {"[ff0000]Admin", "[[ff0000]ff0000]Admin", "[b]Ana", "Ana[", "]Ana", "[url=x]Ana"})
    EXPECT_EQ(backend.Post(Of(s, "12", {{"newname", markup}})), "0") << markup;
  EXPECT_EQ(json::parse(backend.Post(Of(s, "200", {{"oid", s.id}})))["data"]["name"], "Ana Lee")
      << "a refused name leaves the name as it was";
  EXPECT_EQ(backend.Post(Of(s, "668", {{"data", "$\xFF"}, {"type", "1"}})), "error:field");
  EXPECT_EQ(backend.Post(Of(s, "29", {{"c", "1;6"}})), "0");  // a free avatar and the default title
  EXPECT_EQ(backend.Post(Of(s, "29", {{"c", "x"}})), "1");
  EXPECT_EQ(backend.Post(Of(s, "26", {{"c", "0"}, {"skinnum", "4"}})), "0");  // not owned
  EXPECT_EQ(backend.Post(Of(s, "31", {{"c", "0"}, {"clothes", "-1;-1;-1;-1;-1;-1;-1;-1"}})), "1");
  EXPECT_EQ(backend.Post(Of(s, "6", {{"cs", "1"}, {"gold", "5"}})), "5");  // a money video
  EXPECT_EQ(backend.Post(Of(s, "7", {{"cs", "0"}, {"fi", "i3;1"}})), "0i3;1");  // the ladder's first gift
  EXPECT_EQ(backend.Post(Of(s, "7", {{"cs", "3"}, {"fi", "x"}})), "0");
  EXPECT_EQ(backend.Post(Of(s, "668", {{"data", kSlots}, {"type", "1"}})), "{}");
  EXPECT_EQ(backend.Post(Of(s, "668", {{"data", "$1u0uue3N0"}, {"type", "1"}})), "error:field");  // cut short
  EXPECT_EQ(backend.Post(Of(s, "32", {})), "1");
  EXPECT_EQ(backend.Post(Of(s, "8", {})), "0^0^10^1005^0^0");
  EXPECT_EQ(backend.Post(Of(s, "702", {{"index", "-1;-1;-1;-1;-1;-1;-1"}, {"weaponId", "0"}})), "{}");
  EXPECT_EQ(backend.Post(Of(s, "3100", {{"c", "FREEGOLD"}})), "0");  // not in the table
  // Friends come later: the lists are empty, not a server error.
  EXPECT_EQ(backend.Post(Of(s, "905", {})), "");
  EXPECT_EQ(backend.Post(Of(s, "906", {{"ids", "1002,1003"}})), R"({"p":[]})");
  const json r = Login(backend).params["r"];
  EXPECT_EQ(r[1], "Ana Lee");
  EXPECT_EQ(r[14], "1;6");
  EXPECT_EQ(r[24], "-1;-1;-1;-1;-1;-1;-1;-1");
  EXPECT_EQ(r[5], "1005");
  EXPECT_EQ(r[4], "0;0;0;3");
  EXPECT_EQ(r[2], kSlots);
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

// A battle report with 3 frags and 3 kills (its check is "BD" with the addend 1000).
Fields Report(const std::string& stamp, int64_t exp, int64_t money, int game, int end, int rating, int win = 0) {
  return {{"bonuses", ""},       {"crc", "BD"},
          {"dead", "2"},         {"deltaexp", std::to_string(exp)},
          {"deltafrags", "3"},   {"deltakills", "3"},
          {"deltamoney", std::to_string(money)}, {"egt", std::to_string(end)},
          {"game", std::to_string(game)},        {"mission", "0"},
          {"newlevel", "0"},     {"oldexp", "0"},
          {"rating", std::to_string(rating)},    {"room", "r1"},
          {"timestamp", stamp},  {"win", std::to_string(win)}};
}

constexpr int kWin = 2, kLose = 3, kDraw = 4, kExit = 0;

// A report's answer with its one-time reward tokens (the last two fields) shown as "T".
std::string Masked(const std::string& answer) {
  std::vector<std::string> f;
  for (size_t from = 0;;) {
    const size_t at = answer.find('^', from);
    f.push_back(answer.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  if (f.size() < 10) return answer;
  for (size_t i = f.size() - 2; i < f.size(); ++i)
    if (!f[i].empty()) f[i] = "T";
  std::string out;
  for (size_t i = 0; i < f.size(); ++i) out += (i > 0 ? "^" : "") + f[i];
  return out;
}
constexpr const char* kWinCards = "$;10;$;10;$;10;;0;;0";
constexpr const char* kLossCards = "$;10;$;10;;0;;0;;0";

// A back end with the reports' addend whose clock the test moves.
struct ClockedBackend {
  int64_t now = 1735776000;
  TestBackend backend;
  explicit ClockedBackend(BackendConfig c = {}) : backend(Config(this, std::move(c))) {}
  static BackendConfig Config(ClockedBackend* self, BackendConfig c) {
    c.reportAddend = 1000;
    c.clock = [self] { return self->now; };
    return c;
  }
};

// The start report of a match of `game` in room "r1" (the rooms of Report), and
// the time its result takes to be worth a whole match.
void Played(TestBackend& backend, const Session& s, int game, int64_t* now = nullptr) {
  EXPECT_EQ(backend.Post(Of(s, "14", {{"gt", std::to_string(game)}, {"room", "r1"}})), "");
  if (now != nullptr) *now += 300;
}

TEST(BackendServer, BattleReportsAndStatistics) {
  ClockedBackend clocked;
  TestBackend& backend = clocked.backend;
  int64_t* now = &clocked.now;
  ASSERT_TRUE(backend.started());
  Session s = Login(backend);
  // The level follows the experience on the client's curve; the rating is the game type's.
  // The money shown leaves out the prize cards' money, which the client adds itself.
  Played(backend, s, 4, now);
  EXPECT_EQ(Masked(backend.Post(Of(s, "15", Report("1", 50000, 40, 4, kWin, 20, 1)))),
            "0^0^50000^3^1040^13^20^" + std::string(kWinCards) + "^T^");
  Played(backend, s, 4, now);
  EXPECT_EQ(Masked(backend.Post(Of(s, "15", Report("2", 50000, 40, 4, kWin, 15, 1)))),
            "0^0^100000^6^1110^19^35^" + std::string(kWinCards) + "^T^");
  Played(backend, s, 8, now);
  EXPECT_EQ(Masked(backend.Post(Of(s, "15", Report("3", 50000, 40, 8, kLose, -10)))),
            "0^0^150000^9^1180^22^-10^" + std::string(kLossCards) + "^T^");
  Played(backend, s, 8, now);
  EXPECT_EQ(Masked(backend.Post(Of(s, "15", Report("4", 50000, 40, 8, kDraw, 0)))),
            "0^0^200000^12^1240^24^-10^" + std::string(kLossCards) + "^T^");
  Fields badCheck = Report("5", 10, 0, 4, kWin, 0);
  badCheck[1].second = "36";  // the check without the addend
  EXPECT_EQ(backend.Post(Of(s, "15", badCheck)), "error:crc");

  const json stats = json::parse(backend.Post(Of(s, "200", {{"oid", s.id}})));
  EXPECT_EQ(stats["data"]["nn"], 4);  // battles
  EXPECT_EQ(stats["data"]["wins"], 2);
  EXPECT_EQ(stats["data"]["name"], "Player1001");
  EXPECT_EQ(stats["data"]["kills"], 12);
  EXPECT_EQ(stats["data"]["dead"], 8);
  EXPECT_EQ(stats["data"]["level"], 24);
  EXPECT_EQ(stats["data"]["playerRating"], json::parse(R"({"4":35,"8":-10})"));
  EXPECT_EQ(backend.Post(Of(s, "200", {{"oid", "4242"}})), "{}");
  const json r = Login(backend).params["r"];
  EXPECT_EQ(r[12], "24");
  EXPECT_EQ(r[29], json::parse(R"({"4":35,"8":-10})"));
}

// A report, a gold grant or a free gift adds at most what the client's own
// rules let one of them add; anything beyond is refused with a "no" the client
// takes quietly, logged, and nothing of it stored.
TEST(BackendServer, OneRequestAddsOnlyWhatTheRulesAllow) {
  ClockedBackend clocked;
  TestBackend& backend = clocked.backend;
  int64_t& now = clocked.now;
  ASSERT_TRUE(backend.started());
  Session s = Login(backend);
  engine::LogCapture log;
  Played(backend, s, 4, &now);
  // Without VIP a match gives at most 300 money, doubled by an offer: 600.
  struct Case {
    const char* what;
    std::string code;
    Fields fields;
    std::string answer;
  } cases[] = {
      {"money over a match's", "15", Report("1", 100, 601, 4, kWin, 0), "1"},
      {"money after leaving", "15", Report("2", 100, 10, 4, kExit, 0), "1"},
      {"experience over a match's", "15", Report("3", 50001, 0, 4, kWin, 0), "1"},
      {"rating over a match's", "15", Report("4", 100, 0, 4, kWin, 36), "1"},
      {"rating after a draw", "15", Report("5", 100, 0, 4, kDraw, 1), "1"},
      {"x2 before any match", "6", {{"cs", "0"}, {"gold", "10"}}, "0"},
      {"a match at the limit", "15", Report("6", 100, 600, 4, kWin, -35),
       "0^0^100^3^1600^0^-35^" + std::string(kLossCards) + "^T^"},
      {"x2 over the match's money", "6", {{"cs", "0"}, {"gold", "601"}}, "0"},
      {"x2 of the match's money", "6", {{"cs", "0"}, {"gold", "600"}}, "600"},
      {"a second x2", "6", {{"cs", "0"}, {"gold", "599"}}, "0"},
      {"a money video of more", "6", {{"cs", "1"}, {"gold", "6"}}, "0"},
      {"gold for no reason", "6", {{"cs", "4"}, {"gold", "5"}}, "0"},
      {"a gift off the ladder", "7", {{"cs", "0"}, {"fi", "i3;2"}}, "0"},
      {"a step past the ladder", "7", {{"cs", "2"}, {"fi", "i3;1"}}, "0"},
      {"the ladder's second gift", "7", {{"cs", "1"}, {"fi", "$0;100"}}, "1$0;100"},
  };
  for (const auto& c : cases) EXPECT_EQ(Masked(backend.Post(Of(s, c.code, c.fields))), c.answer) << c.what;
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "request 15 from 1001 refused: more money than 300 s of a match give"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "refused: gold over the last match's money"));
  // Each step once a day: the same claim later that day gets nothing, the next day it counts.
  now += 3600;
  EXPECT_EQ(backend.Post(Of(s, "7", {{"cs", "0"}, {"fi", "i3;1"}})), "0i3;1");
  EXPECT_EQ(backend.Post(Of(s, "7", {{"cs", "0"}, {"fi", "i3;1"}, {"x", "1"}})), "0");
  now += 86400;
  EXPECT_EQ(backend.Post(Of(s, "7", {{"cs", "0"}, {"fi", "i3;1"}})), "0i3;1");
  const json r = Login(backend).params["r"];
  EXPECT_EQ(r[5], "2320");  // 1000 + 600 (match) + 20 (prize cards) + 600 (x2) + 100 (gift)
  EXPECT_EQ(r[4], "0;0;0;4");
  EXPECT_EQ(r[10], "100");
  EXPECT_EQ(r[29], json::parse(R"({"4":-35})"));
}

// The client posts the same body again after a network error: it gets the
// first answer again and nothing is applied twice.
TEST(BackendServer, ReplayedRequestsGetTheFirstAnswer) {
  ClockedBackend clocked;
  TestBackend& backend = clocked.backend;
  int64_t& now = clocked.now;
  ASSERT_TRUE(backend.started());
  Session s = Login(backend);
  engine::LogCapture log;
  const std::string report = testing::SignedBody(Of(s, "15", Report("1", 700, 100, 4, kWin, 10, 1)));
  const std::string x2 = testing::SignedBody(Of(s, "6", {{"cs", "0"}, {"gold", "100"}}));
  const std::string video = testing::SignedBody(Of(s, "6", {{"cs", "1"}, {"gold", "5"}}));
  Played(backend, s, 4, &now);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Masked(backend.PostRaw(report)), "0^0^700^3^1100^1^10^" + std::string(kWinCards) + "^T^");
    EXPECT_EQ(backend.PostRaw(x2), "100");
    EXPECT_EQ(backend.PostRaw(video), "5");
    now += 30;
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "request 15 from 1001: replayed"));
  // A report hours later with the same body is still the same report; a money
  // video with the same body after the videos' pause is a second video.
  now += 4 * 3600;
  EXPECT_EQ(Masked(backend.PostRaw(report)), "0^0^700^3^1100^1^10^" + std::string(kWinCards) + "^T^");
  EXPECT_EQ(backend.PostRaw(video), "5");
  // The next match brings its own x2 claim, though its body is the same.
  Played(backend, s, 4, &now);
  EXPECT_EQ(Masked(backend.Post(Of(s, "15", Report("2", 0, 100, 4, kWin, 0)))),
            "0^0^700^6^1340^1^10^" + std::string(kLossCards) + "^T^");
  EXPECT_EQ(backend.PostRaw(x2), "100");
  const json r = Login(backend).params["r"];
  EXPECT_EQ(r[5], "1460");  // 1000 + 100 + 30 (cards) + 100 + 5 + 5 + 100 + 20 (cards) + 100
  EXPECT_EQ(r[10], "700");
}

// Avatars, clothes, weapon setups and quick slots keep only what the player owns.
TEST(BackendServer, StoresOnlyWhatThePlayerOwns) {
  const auto dir = std::filesystem::temp_directory_path() / ("vexel-owns-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ifstream in(servers::backend::FixtureFile("start.json"));
  json fixture = *engine::ParseJson(std::string(std::istreambuf_iterator<char>(in), {}), nullptr, {.comments = true});
  json& p = fixture["profile"];
  p["avatars"] = "1;0;0;1";  // avatar 3 bought
  p["clothesCounts"] = "0;1";  // clothes 1
  p["weapons"][7] = 1735776000 + 86400;  // weapon 7 rented for a day
  p["specItems"] = {"0", "0", "0", "1", "0"};  // one of special item 3
  p["wpu"] = {{"s40:0", "1"}, {"s7", 1}};  // skin 40 for weapon 0, and skin 7
  std::ofstream((dir / "start.json").string()) << fixture.dump();
  BackendConfig config;
  config.fixturePath = (dir / "start.json").string();
  config.dbPath = (dir / "players.db").string();
  TestBackend backend(config);
  ASSERT_TRUE(backend.started());
  Session s = Login(backend);
  engine::LogCapture log;

  EXPECT_EQ(backend.Post(Of(s, "29", {{"c", "2;6"}})), "1");
  EXPECT_EQ(backend.Post(Of(s, "29", {{"c", "3;7"}})), "1");  // title 7 is not owned
  EXPECT_EQ(backend.Post(Of(s, "29", {{"c", "3;6"}})), "0");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "refused: avatar or title 2 is not owned"));
  EXPECT_EQ(backend.Post(Of(s, "31", {{"c", "0"}, {"clothes", "1;2;-1;-1;-1;-1;-1;-1"}})), "1");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "left out: clothes 2"));
  EXPECT_EQ(backend.Post(Of(s, "702", {{"index", "40;-1;-1;-1;-1;7;99"}, {"weaponId", "0"}})), "{}");
  EXPECT_EQ(backend.Post(Of(s, "702", {{"index", "7"}, {"weaponId", "16"}})), "{}");
  EXPECT_EQ(backend.Post(Of(s, "702", {{"index", "7"}, {"weaponId", "3"}})), "{}");  // weapon 3 is not owned
  EXPECT_EQ(backend.Post(Of(s, "702", {{"index", "1;2;3"}, {"weaponId", "0"}})), "error:field");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "left out: skin 99"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "refused: weapon 3 is not owned"));
  // Set 0: weapons 0, 7 (rented), 9 (not owned); items 3 (held), 5 (not held), 1 (a default);
  // special item 3. Set 1: special item 2 (not owned), a weapon skin (no quick-slot kind).
  std::string slots = "$2u0u7u9e3e5e1l3l2g0";
  for (int i = 0; i < 12; ++i) slots += "N0";
  EXPECT_EQ(backend.Post(Of(s, "668", {{"data", slots}, {"type", "2"}})), "{}");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "left out: weapon 9 item 5 special item 2 kind 6 number 0"));

  const json r = Login(backend).params["r"];
  EXPECT_EQ(r[14], "3;6");
  EXPECT_EQ(r[24], "1;-1;-1;-1;-1;-1;-1;-1");
  std::string kept = "$2u0u7N0e3N0e1l3";
  for (int i = 0; i < 14; ++i) kept += "N0";
  EXPECT_EQ(r[2], kept);
  ProfileStore store;
  ASSERT_TRUE(store.Open(config.dbPath));
  const json stored = json::parse(store.FindById(1001)->profile);
  EXPECT_EQ(stored["weaponSetups"], json::parse(R"({"0":"40;-1;-1;-1;-1;7;-1","16":"7;-1;-1;-1;-1;-1;-1"})"));
  std::filesystem::remove_all(dir);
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

namespace servers::backend {
namespace {

// A back end whose fixture profile and prices are changed by `edit`, with its
// own clock; the fixture file lives in a folder of its own.
struct EditedBackend {
  int64_t now = 1735776000;  // 2025-01-02, in the first season
  std::filesystem::path dir;
  std::unique_ptr<TestBackend> backend;
  explicit EditedBackend(const std::function<void(json&)>& edit) {
    static int serial = 0;
    dir = std::filesystem::temp_directory_path() /
          ("vexel-edit-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(dir);
    std::ifstream in(servers::backend::FixtureFile("start.json"));
    json fixture = *engine::ParseJson(std::string(std::istreambuf_iterator<char>(in), {}), nullptr, {.comments = true});
    edit(fixture);
    std::ofstream((dir / "start.json").string()) << fixture.dump();
    BackendConfig config;
    config.fixturePath = (dir / "start.json").string();
    config.clock = [this] { return now; };
    backend = std::make_unique<TestBackend>(config);
  }
  ~EditedBackend() { std::filesystem::remove_all(dir); }
};

// Special item 1 ends with the season when the pass is bought.
void GivePass(json& fixture, bool pass) {
  json& p = fixture["profile"];
  p["specItems"][1] = pass ? "1740873600" : "0";
  p["battlePassExp"] = 300;
  p["bpSeason"] = 0;
}

// The season record's levels: experience 0, 100, 250, 450, 700; the free track
// rewards at 0, 250 and 450, the pass track at every level.
TEST(BackendServer, BattlePassLevelsAreCollectedInOrderOnEachTrack) {
  struct Step {
    const char* exp;
    const char* vip;
    const char* answer;
  };
  const char* kRefused = "0^0^0^";
  const struct {
    bool pass;
    std::vector<Step> steps;
    const char* marks;
    const char* items;
  } kCases[] = {
      {true,
       {{"100", "0", kRefused},             // no free reward at 100: the next free level is 250
        {"250", "0", "250^0^1^i4;2"},
        {"450", "0", kRefused},             // not reached with 300
        {"250", "1", kRefused},             // the pass track starts at 100
        {"100", "1", "100^1^1^i12;1"},
        {"250", "1", "250^1^1^q40;1"},
        {"450", "1", kRefused}},
       "250;250", "0;0;0;2;2;0;0;0;0;0;0;0;1"},
      {false,
       {{"100", "1", kRefused},             // no pass
        {"250", "0", "250^0^1^i4;2"}},
       "250;0", "0;0;0;2;2"},
  };
  for (const auto& c : kCases) {
    EditedBackend edited([&](json& f) { GivePass(f, c.pass); });
    TestBackend& backend = *edited.backend;
    ASSERT_TRUE(backend.started());
    Session s = Login(backend);
    EXPECT_EQ(s.params["r"][15], "0;0");
    EXPECT_EQ(s.params["r"][40], "300");
    for (const Step& step : c.steps) {
      edited.now += 300;  // past a replay's window
      EXPECT_EQ(backend.Post(Of(s, "3", {{"exp", step.exp}, {"vip", step.vip}})), step.answer)
          << "pass " << c.pass << ", level " << step.exp << " track " << step.vip;
    }
    const json r = Login(backend).params["r"];
    EXPECT_EQ(r[15], c.marks);
    EXPECT_EQ(r[4], c.items);
  }
}

TEST(BackendServer, BattlePassLevelsBoughtForGold) {
  const struct {
    const char* multiplier;
    const char* delta;
    const char* answer;
    const char* gold;  // of 1000
  } kCases[] = {
      {"1", "300", "450;700", "700"},       // levels 1 to 3: the experience of level 3
      {"1.25", "300", "450;625", "625"},
      {"0.333", "100", "100;966", "966"},   // 33.3 rounds up
      {"1", "400", "700;600", "600"},       // every level left
      {"1", "500", "0", "1000"},            // more than the season has
      {"1", "150", "0", "1000"},            // not whole levels
      {"20", "100", "0", "1000"},           // 2000 gold is more than the player has
      {"10", "100", "100;0", "0"},          // exactly the balance
  };
  for (const auto& c : kCases) {
    EditedBackend edited([&](json& f) {
      f["price"]["expPriceMultiplier"] = c.multiplier;
      f["profile"]["gold"] = 1000;
    });
    ASSERT_TRUE(edited.backend->started());
    Session s = Login(*edited.backend);
    EXPECT_EQ(edited.backend->Post(Of(s, "4", {{"deltaexp", c.delta}})), c.answer) << c.multiplier << " x " << c.delta;
    EXPECT_EQ(Login(*edited.backend).params["r"][39], c.gold) << c.multiplier << " x " << c.delta;
  }
}

TEST(BackendServer, TheSeasonFollowsTheClock) {
  EditedBackend edited([](json& f) { GivePass(f, true); });
  ASSERT_TRUE(edited.backend->started());
  auto prices = [&] {
    const std::string answer = edited.backend->Post(LoginFields());
    return json::parse((*testing::ReadSegments(answer))[0].text)["price"];
  };
  EXPECT_EQ(prices()["nextBP"], "2025-03-02 00:00:00");
  Session s = Login(*edited.backend);
  EXPECT_EQ(s.params["r"][41], "8");
  EXPECT_EQ(edited.backend->Post(Of(s, "3", {{"exp", "250"}, {"vip", "0"}})), "250^0^1^i4;2");
  edited.now += 60 * 86400;  // the next season: experience and marks start again
  EXPECT_EQ(prices()["nextBP"], "2025-05-01 00:00:00");
  s = Login(*edited.backend);
  EXPECT_EQ(s.params["r"][41], "9");
  EXPECT_EQ(s.params["r"][40], "0");
  EXPECT_EQ(s.params["r"][15], "0;0");
  EXPECT_EQ(edited.backend->Post(Of(s, "3", {{"exp", "250"}, {"vip", "0"}})), "0^0^0^");
}

TEST(BackendServer, MissionsUnlockAndEnd) {
  EditedBackend edited([](json& f) { f["profile"]["money"] = 1500; });
  TestBackend& backend = *edited.backend;
  ASSERT_TRUE(backend.started());
  Session s = Login(backend);
  const json& mss = s.params["mss"];
  ASSERT_EQ(mss.size(), 5u);
  EXPECT_TRUE(mss[0]["score"].is_null());
  EXPECT_FALSE(mss[0].contains("unlockPrice"));
  auto post = [&](const char* code, Fields fields) {
    edited.now += 300;
    return backend.Post(Of(s, code, std::move(fields)));
  };
  const auto end = [&](const char* mission) { return post("667", {{"mission", mission}, {"score", "80"}}); };
  EXPECT_EQ(post("36", {{"itemCode", "m1"}, {"needLevel", "1000"}}), "0");   // the first is playable
  EXPECT_EQ(post("36", {{"itemCode", "m2"}, {"needLevel", "10"}}), "0");     // not its price
  EXPECT_EQ(post("36", {{"itemCode", "w2"}, {"needLevel", "1000"}}), "0");
  EXPECT_EQ(end("3"), R"({"avail":[1500,1500],"mission":3,"score":0})");    // locked: nothing paid
  EXPECT_EQ(post("36", {{"itemCode", "m3"}, {"needLevel", "1000"}}), "{}");
  EXPECT_EQ(post("36", {{"itemCode", "m2"}, {"needLevel", "1000"}}), "0");   // 500 left
  EXPECT_EQ(end("3"), R"({"avail":[1100,1100],"mission":3,"score":80})");   // 500 + 600
  EXPECT_EQ(end("3"), R"({"avail":[1160,1160],"mission":3,"score":80})");   // a tenth once scored
  EXPECT_EQ(end("1"), R"({"avail":[1410,1410],"mission":1,"score":80})");
  const json after = Login(backend).params;
  EXPECT_EQ(after["mss"][0]["score"], 80);
  EXPECT_TRUE(after["mss"][1]["score"].is_null());
  EXPECT_EQ(after["r"][39], "20");             // 10 gold for mission 1's first win
  EXPECT_EQ(after["r"][4], "0;0;0;2;2");       // mission 3's item 4, twice
  EXPECT_EQ(after["r"][7].get<std::string>().substr(0, 11), "1;0;0;0;0;1");  // mission 1's weapon 5
}

// The login's "sq" carries the done missions as bits, the taken flag and the reward as texts.
TEST(BackendServer, TheSocialQuestRewardIsTakenOnce) {
  ClockedBackend clocked;
  TestBackend& backend = clocked.backend;
  ASSERT_TRUE(backend.started());
  Session s = Login(backend);
  EXPECT_EQ(s.params["sq"], json::parse(R"({"m":"0","c":"0","money":"2000","gold":"0","bonus":"3;2"})"));
  for (const char* mission : {"0", "2", "2"}) EXPECT_EQ(backend.Post(Of(s, "901", {{"mission", mission}})), "");
  s = Login(backend);
  EXPECT_EQ(s.params["sq"]["m"], "5");
  EXPECT_EQ(s.params["sq"]["c"], "0");
  const std::string take = testing::SignedBody(Of(s, "902", {}));
  EXPECT_EQ(backend.PostRaw(take), "ok");
  EXPECT_EQ(backend.PostRaw(take), "ok");  // a replay: the first answer, nothing granted again
  s = Login(backend);
  EXPECT_EQ(s.params["r"][5], "3000");
  EXPECT_EQ(s.params["r"][4], "0;0;0;4");
  EXPECT_EQ(s.params["sq"]["c"], "1");
  EXPECT_EQ(s.params["sq"]["m"], "5");
  EXPECT_EQ(backend.Post(Of(s, "902", {})), "0");
  EXPECT_EQ(Login(backend).params["r"][5], "3000");
}

// The end screen's adverts: request 1502 with the token of the match's report,
// once each. "gift" fills the locked prize cards; "wexp" adds half of the
// match's weapon experience and answers the weapons' new totals.
TEST(BackendServer, EndOfMatchRewardsNeedTheReportsTokenAndCountOnce) {
  BackendConfig config;
  config.reportAddend = 1000;
  TestBackend backend(config);
  ASSERT_TRUE(backend.started());
  Session s = Login(backend);
  Fields report = Report("1", 500, 40, 4, kWin, 0, 1);
  report.push_back({"wexp", "3;120;7;31"});
  Played(backend, s, 4);
  const std::string answer = backend.Post(Of(s, "15", report));
  const auto last = answer.rfind('^'), before = answer.rfind('^', last - 1);
  const std::string cards = answer.substr(before + 1, last - before - 1), wexp = answer.substr(last + 1);
  ASSERT_FALSE(cards.empty());
  ASSERT_FALSE(wexp.empty());
  EXPECT_NE(cards, wexp);
  struct Case {
    const char* what;
    Fields fields;
    std::string answer;
  };
  const Case cases[] = {
      {"a made-up card token", {{"gift", "cards-77"}}, ""},
      {"the cards", {{"gift", cards}}, R"({"gift":";0;;0;;0;$;15;$;15"})"},
      {"the cards again", {{"gift", cards}}, ""},
      {"the weapons' token for the cards", {{"gift", wexp}}, ""},
      {"a made-up weapon token", {{"wexp", "wexp-77"}}, "null"},
      {"the weapons", {{"wexp", wexp}}, R"({"Lw3":180,"Lw7":47})"},
      {"the weapons again", {{"wexp", wexp}}, "null"},
      {"neither", {}, "error:field"},
  };
  for (const Case& c : cases) EXPECT_EQ(backend.Post(Of(s, "1502", c.fields)), c.answer) << c.what;
  // A report without its weapons' pairs complete is refused whole.
  Fields odd = Report("2", 0, 0, 4, kWin, 0, 1);  // at once after the last: no experience or money
  odd.push_back({"wexp", "3;120;7"});
  Played(backend, s, 4);
  EXPECT_EQ(backend.Post(Of(s, "15", odd)), "error:field");
  const json r = Login(backend).params["r"];
  EXPECT_EQ(r[5], "1100");  // 1000 + 40 (match) + 30 (cards) + 30 (cards after the advert)
}

// The holes an attack run found, each refused with a logged reason while the
// honest player's own requests still count.
TEST(BackendServer, HostileRequestsAreRefused) {
  const BackendConfig::WebLoginKey vk{"1", "vk-s"};
  BackendConfig config;
  config.webLoginKeys["vk"] = vk;
  ClockedBackend clocked(config);
  int64_t& now = clocked.now;
  TestBackend& backend = clocked.backend;
  ASSERT_TRUE(backend.started());
  engine::LogCapture log;

  // A device login naming a social user's stored id, with the attacker's own secret.
  Fields device = LoginFields("attacker-secret");
  for (const char* social : {"vk:100", "ok:100", "fb:100", "mm:100"}) {
    device[9].second = social;
    EXPECT_EQ(backend.Post(device), "error:field") << social;
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "a device uid with \":\""));
  const Fields vkLogin = {{"age", "0"}, {"b", "1079"}, {"pt", "WebGL"}, {"requestCode", "1"},
                          {"secret", WebLoginProof("vk", "100", "", vk)}, {"session_key", ""}, {"sex", "0"},
                          {"sn", "vk"}, {"snt", "vk"}, {"uid", "100"}, {"v", "2.7.0"}};
  EXPECT_EQ(testing::ReadSegments(backend.Post(vkLogin)).value_or(std::vector<testing::Segment>{}).size(), 2u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "(new): ok")) << "the VK user's account is its own";

  Session s = Login(backend);
  constexpr const char* kTaken = "0^0^";  // an accepted report's answer begins so
  struct Case {
    const char* what;
    std::string code;
    Fields fields;
    std::string answer;
    int64_t wait = 0;  // seconds before the request
  };
  Fields extra = Report("1", 1000, 100, 4, kWin, 0);
  extra.push_back({"zz", "1"});  // one field more: another body, past the replay guard
  Fields otherRoom = Report("1", 1000, 100, 4, kWin, 0);
  otherRoom[13].second = "r2";
  const Fields start = {{"gt", "4"}, {"room", "r1"}};
  const Case cases[] = {
      {"a report of no started match", "15", Report("1", 1000, 100, 4, kWin, 0), "1", 300},
      {"the start report", "14", start, ""},
      {"a report of another room", "15", otherRoom, "1", 300},
      {"a report of another game type", "15", Report("2", 1000, 100, 8, kWin, 0), "1"},
      {"the match's report", "15", Report("3", 1000, 100, 4, kWin, 0), kTaken},
      {"the same match reported again in another body", "15", extra, "1"},
      {"a start report", "14", start, ""},
      {"its result at once after the last", "15", Report("4", 1000, 0, 4, kWin, 0), "1"},
      {"a tenth of a match later, more than a tenth of its experience", "15", Report("5", 5001, 0, 4, kWin, 0), "1",
       30},
      {"a tenth of a match's experience", "15", Report("6", 4900, 0, 4, kWin, 0), kTaken},
      {"a start report", "14", start, "", 60},
      {"the match left at once, nothing gained", "15", Report("7", 0, 0, 4, kExit, 0), kTaken},
      {"a start report", "14", start, ""},
      {"its result at once, which the empty report took no time from", "15", Report("8", 4900, 0, 4, kWin, 0), kTaken},
      {"a start report once the clock went back", "14", start, "", -600},
      {"a tenth of a match's experience a tenth of a match later", "15", Report("9", 4900, 0, 4, kWin, 0), kTaken, 30},
  };
  for (const Case& c : cases) {
    now += c.wait;
    const std::string answer = backend.Post(Of(s, c.code, c.fields));
    if (c.answer == kTaken) EXPECT_TRUE(answer.starts_with(kTaken)) << c.what << ": " << answer;
    else EXPECT_EQ(answer, c.answer) << c.what;
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "refused: no started match of room \"r2\" and game type 4"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "refused: more experience than 30 s of a match give"));
  // Reports farmed in a loop, each of its own body: none counts.
  for (int i = 0; i < 200; ++i) {
    Fields farmed = Report(std::to_string(100 + i), 50000, 600, 4, kWin, 0);
    EXPECT_EQ(backend.Post(Of(s, "15", farmed)), "1");
  }
  // Money videos, each of its own body: twelve an hour.
  int granted = 0;
  for (int i = 0; i < 40; ++i) granted += backend.Post(Of(s, "6", {{"cs", "1"}, {"gold", "5"}, {"n", std::to_string(i)}})) == "5";
  EXPECT_EQ(granted, 12);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "refused: more than 12 money videos in an hour"));
  now += 3600;
  EXPECT_EQ(backend.Post(Of(s, "6", {{"cs", "1"}, {"gold", "5"}, {"n", "again"}})), "5");
  const json r = Login(backend).params["r"];
  EXPECT_EQ(r[10], "15700");
  EXPECT_EQ(r[5], std::to_string(1000 + 100 + 4 * 20 + 13 * 5));  // the match, four won matches' prize cards, 13 videos
}

}  // namespace
}  // namespace servers::backend
