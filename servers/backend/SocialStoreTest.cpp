/*
 * Drives the social requests from the client's side: a test starts a back end, logs players in,
 * posts numbered requests and compares the raw answers or their parsed JSON. The Social helper
 * owns one back end and the login tokens, so a player must come from Join before Ask can speak for
 * them. State is built almost wholly through requests, which makes the order of the lines within a
 * test part of what it checks. The rank limits and the Elo formula are tested by direct calls, and
 * the last test starts two back ends in turn on one database file.
 */
#include "servers/backend/SocialStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "servers/backend/BackendTesting.h"
#include "servers/backend/ProfileRules.h"

namespace servers::backend {
namespace {

using nlohmann::json;
using testing::Fields;

// Players of one back end whose new profiles are at `level` with the given money.
class Social {
 public:
  // The defaults give a player enough level, silver and gold to found a clan and pay its first
  // upgrades, so most tests pass nothing. A test that keeps several of these alive at once gives
  // each a different tag.
  explicit Social(int level = 20, int64_t money = 5000, int64_t gold = 30000, std::string tag = "social",
                  json ratings = nullptr)
      : edited_(
            [&](json& f) {
              // Experience levels count from zero here while the level argument counts from one:
              // level 20 stores ExpForLevel(19), and the top list then shows level 19.
              f["profile"]["exp"] = ExpForLevel(level - 1);
              f["profile"]["money"] = money;
              f["profile"]["gold"] = gold;
              // Null means "leave the new profile's ratings alone", which is not the same as
              // writing an empty set of ratings.
              if (!ratings.is_null()) f["profile"]["ratings"] = ratings;
            },
            std::move(tag)) {}
  // Asserted before the first Join, so that a back end that did not start ends the test at once.
  bool started() const { return edited_.started(); }

  // A new player's id.
  int Join(const std::string& name) {
    // The token has to be stored before the rename, because Ask looks it up by id. The name set by
    // request 12 is the one the later answers show for this player, and its reply is not checked
    // here.
    auto [id, token] = testing::LoginPlayer(edited_.backend(), "mob@" + name);
    tokens_[id] = token;
    Ask(id, "12", {{"newname", name}});
    return id;
  }
  // Takes the fields by value, so a caller's form can be used for several requests without
  // gathering ids and tokens. An id that did not come from Join would be sent with an empty token,
  // since the map lookup creates the entry.
  std::string Ask(int id, const std::string& code, Fields fields = {}) {
    fields.emplace_back("id", std::to_string(id));
    fields.emplace_back("requestCode", code);
    fields.emplace_back("token", tokens_[id]);
    // Fields go out in key order however a test lists them. Pass no key twice: the sort is not
    // stable, so the order of two equal keys is open.
    std::sort(fields.begin(), fields.end(), [](auto& a, auto& b) { return a.first < b.first; });
    return edited_.backend().Post(fields);
  }
  // The token check the chat server asks at a login.
  json TokenCheck(int id) {
    // Goes past Post straight to the HTTP server. No reply gives a null value, and a body that is
    // not JSON gives a discarded value instead of an exception.
    httplib::Client http("127.0.0.1", edited_.backend().server().port());
    auto res = http.Get("/auth?id=" + std::to_string(id) + "&token=" + tokens_[id]);
    return res ? json::parse(res->body, nullptr, false) : json();
  }
  // Parsing does not throw: text that is not JSON comes back as a discarded value. A bare "0" is
  // valid JSON and comes back as a number, so code that calls value() on the result must check for
  // an object first.
  json AskJson(int id, const std::string& code, Fields fields = {}) {
    return json::parse(Ask(id, code, std::move(fields)), nullptr, false);
  }
  // Founds a clan of type `type` and gives its id.
  int64_t Found(int owner, const std::string& tag, int type) {
    // The name is built from the tag, and other tests rely on it, for example "Clan STA" for the
    // tag STA. The clan starts without a minimum rank, and the founder pays the silver price.
    const json a = AskJson(owner, "831",
                           {{"home", "about"}, {"minrank", "0"}, {"name", "Clan " + tag}, {"sname", tag},
                            {"type", std::to_string(type)}});
    // A refusal carries no id and gives 0, which callers can assert against. The int64_t default
    // also fixes the type the id is read as.
    return a.is_object() ? a.value("cid", int64_t{0}) : 0;
  }
  json Members(int viewer, int64_t clan) {
    // The viewer need not belong to the clan; a refused applicant reads the list this way too. An
    // answer that is no object counts as an empty list.
    const json a = AskJson(viewer, "832", {{"cid", std::to_string(clan)}});
    return a.is_object() ? a.value("members", json::array()) : json::array();
  }
  // -1 means "not in the list" and must stay apart from 0, the role of a plain member. The other
  // roles seen in these tests are 2 for an officer, 3 for the admin and 4 for the owner.
  static int64_t RoleOf(const json& members, int player) {
    for (const json& m : members)
      if (m.value("player", 0) == player) return m.value("role", -1);
    return -1;
  }

 private:
  testing::EditedBackend edited_;
  std::map<int, std::string> tokens_;
};

// The three back ends differ in one thing at a time against the founding rules: level 5 is below
// 15 and gives err 0, 1000 silver is below 2500 and gives err 1, and the third player passes. None
// of them has gold, so founding is shown to need silver alone.
TEST(SocialStore, FoundingChecksLevelMoneyAndATagFreeInAnyCase) {
  Social low(5, 5000, 0, "low");
  Social poor(20, 1000, 0, "poor");
  Social rich(20, 5000, 0, "rich");
  ASSERT_TRUE(low.started() && poor.started() && rich.started());
  const Fields form = {{"home", "x"}, {"minrank", "0"}, {"name", "Wolves"}, {"sname", "WLF"}, {"type", "1"}};
  EXPECT_EQ(low.AskJson(low.Join("a"), "831", form), json::parse(R"({"r":0,"err":0})"));
  EXPECT_EQ(poor.AskJson(poor.Join("a"), "831", form), json::parse(R"({"r":0,"err":1})"));

  const int owner = rich.Join("owner"), other = rich.Join("other");
  const json created = rich.AskJson(owner, "831", form);
  EXPECT_EQ(created.value("r", -1), 1);
  EXPECT_GT(created.value("cid", 0), 0);
  // The token check names the clan, whose chat channel is then its members' alone.
  EXPECT_EQ(rich.TokenCheck(owner)["data"]["clan"], std::to_string(created.value("cid", 0)));
  // Without a clan the check leaves out "data" altogether rather than naming an empty clan.
  EXPECT_FALSE(rich.TokenCheck(other).contains("data"));
  // This answer holds gold in its third field and silver in its fourth: 5000 − 2500 leaves 2500.
  EXPECT_EQ(rich.Ask(owner, "8"), "0^0^0^2500^0^0");              // the price was taken once
  struct Case {
    Fields form;
    json answer;
  } cases[] = {
      {{{"home", ""}, {"minrank", "0"}, {"name", "Others"}, {"sname", "wlf"}, {"type", "0"}}, {{"r", 0}, {"err", 2}}},
      {{{"home", ""}, {"minrank", "0"}, {"name", "Shrt"}, {"sname", "OK"}, {"type", "0"}}, {{"r", 0}, {"err", 0}}},
      {{{"home", ""}, {"minrank", "0"}, {"name", "Others"}, {"sname", "a-b"}, {"type", "0"}}, {{"r", 0}, {"err", 0}}},
      {{{"home", ""}, {"minrank", "0"}, {"name", "Others"}, {"sname", "OTH"}, {"type", "7"}}, {{"r", 0}, {"err", 0}}},
      // markup in the name would print as a code in other players' labels (a description is shown stripped)
      {{{"home", ""}, {"minrank", "0"}, {"name", "[ff0000]Admins"}, {"sname", "MK1"}, {"type", "0"}}, {{"r", 0}, {"err", 0}}},
      {{{"home", ""}, {"minrank", "0"}, {"name", "Adm]ns["}, {"sname", "MK2"}, {"type", "0"}}, {{"r", 0}, {"err", 0}}},
  };
  // Index 3 is "sname" in all the rows, so a failure prints the tag; keep that field order when
  // adding a row. The first row differs from the existing tag in case alone and gives err 2, while
  // the malformed ones give err 0.
  for (const Case& c : cases) EXPECT_EQ(rich.AskJson(other, "831", c.form), c.answer) << c.form[3].second;
  // Checked after all the refused attempts together: a price taken by any of them would show as
  // less than 5000.
  EXPECT_EQ(rich.Ask(other, "8"), "0^0^0^5000^0^0");
  // A player with a clan founds no second one.
  EXPECT_EQ(rich.AskJson(owner, "831", {{"home", ""}, {"minrank", "0"}, {"name", "Second"}, {"sname", "SEC"}, {"type", "1"}}),
            json::parse(R"({"r":0,"err":0})"));
}

// One open and one closed clan are enough to tell the filters apart, since a filter that does
// nothing returns both and a wrong one returns the other.
TEST(SocialStore, TheListFiltersByTypeRankAndRoomAndSearchesNamesAndTags) {
  Social s;
  ASSERT_TRUE(s.started());
  const int a = s.Join("a"), b = s.Join("b"), c = s.Join("c");
  const int64_t open = s.Found(a, "OPN", 1);
  const int64_t closed = s.Found(b, "CLS", 0);
  ASSERT_GT(open, 0);
  ASSERT_GT(closed, 0);
  // Gives the open clan a minimum rank and a name with both SQL wildcards, after founding. The
  // answer is not checked, but the rank and wildcard searches below fail if the edit did not take.
  // The tag stays its own, which does not count as taken.
  s.Ask(a, "834", {{"clan", std::to_string(open)}, {"home", ""}, {"minrank", "6"}, {"name", "Clan 100%_x"},
                   {"sname", "OPN"}, {"type", "1"}});
  // Asks as the player without a clan and keeps the order of the answer, so the comparisons with V
  // also fix which clan came back.
  const auto ids = [&](Fields f) {
    std::vector<int64_t> out;
    const json answer = s.AskJson(c, "830", std::move(f));
    for (const json& item : answer["items"]) out.push_back(item["id"].get<int64_t>());
    return out;
  };
  using V = std::vector<int64_t>;
  // Type -1 switches the type filter off. Only the count is compared, which leaves the order of
  // the two clans open.
  EXPECT_EQ(ids({{"type", "-1"}}).size(), 2u);
  EXPECT_EQ(ids({{"type", "1"}}), V{open});
  EXPECT_EQ(ids({{"type", "0"}}), V{closed});
  // A searcher's rank of 3 is below the minimum of 6, which hides the open clan; the closed one
  // has minimum 0 and stays.
  EXPECT_EQ(ids({{"rank", "3"}, {"type", "-1"}}), V{closed});
  // "accept" keeps clans with room. Both have one member of the ten that level 0 allows.
  EXPECT_EQ(ids({{"accept", "1"}, {"type", "-1"}}).size(), 2u);
  // The search ignores case: lower-case letters find the tag CLS.
  EXPECT_EQ(ids({{"find", "cls"}}), V{closed});
  EXPECT_EQ(ids({{"find", "100%_"}}), V{open});
  // Taken as a wildcard, "%" would match both clans; taken as a character it is found in the
  // renamed one alone.
  EXPECT_EQ(ids({{"find", "%"}}), V{open});  // the wildcard is a plain character
  EXPECT_EQ(ids({{"find", "nothing"}}), V{});
  const json item = s.AskJson(c, "830", {{"type", "0"}})["items"][0];
  for (const char* key : {"id", "name", "sname", "players", "level", "frags", "kills", "owner", "minrank"})
    EXPECT_TRUE(item[key].is_number_integer() || item[key].is_string()) << key;
  EXPECT_EQ(item["players"], 1);
  EXPECT_EQ(item["owner"], b);
}

TEST(SocialStore, RolesAndRemovalsFollowTheRightsOfTheRequester) {
  Social s;
  ASSERT_TRUE(s.started());
  const int owner = s.Join("owner"), m1 = s.Join("m1"), m2 = s.Join("m2"), m3 = s.Join("m3"), m4 = s.Join("m4");
  const int64_t clan = s.Found(owner, "RGT", 1);
  ASSERT_GT(clan, 0);
  // An open clan takes members at once and answers type 1, so all four enter with role 0.
  for (int m : {m1, m2, m3, m4}) EXPECT_EQ(s.Ask(m, "835", {{"cid", std::to_string(clan)}}), R"({"type":1})");
  const std::string cid = std::to_string(clan);
  const auto role = [&](int who, int other, int r) {
    return s.Ask(who, "8351", {{"cid", cid}, {"other", std::to_string(other)}, {"role", std::to_string(r)}});
  };
  // Code 833 with t = 2 removes a member here; the same code and value declines a pending join
  // request in the closed-clan test.
  const auto remove = [&](int who, int other) {
    return s.Ask(who, "833", {{"clan", cid}, {"other", std::to_string(other)}, {"t", "2"}});
  };
  // The steps form one story and must run in this order: the third makes m1 the admin and the
  // fifth makes m2 an officer, and later rows depend on those roles. Reordering them or inserting
  // a step that succeeds changes the expected answers after it.
  struct Step {
    const char* what;
    std::function<std::string()> run;
    const char* answer;
  } steps[] = {
      {"a member sets no role", [&] { return role(m1, m2, 2); }, "0"},
      {"a member removes nobody", [&] { return remove(m1, m2); }, "0"},
      {"the owner makes an admin", [&] { return role(owner, m1, 3); }, "1"},
      {"a second admin is refused", [&] { return role(owner, m2, 3); }, "0"},
      {"the admin makes an officer", [&] { return role(m1, m2, 2); }, "1"},
      {"an officer sets no role", [&] { return role(m2, m3, 1); }, "0"},
      {"an officer removes a member", [&] { return remove(m2, m3); }, "1"},
      {"an officer does not remove the admin", [&] { return remove(m2, m1); }, "0"},
      {"the owner is never demoted", [&] { return role(m1, owner, 0); }, "0"},
      {"the owner is never removed", [&] { return remove(m1, owner); }, "0"},
      {"nobody is made owner", [&] { return role(owner, m4, 4); }, "0"},
      {"nobody sets their own role", [&] { return role(m1, m1, 0); }, "0"},
      {"an officer upgrades", [&] { return s.Ask(m2, "8341", {{"cid", cid}}); }, "1"},
      {"a member does not upgrade", [&] { return s.Ask(m4, "8341", {{"cid", cid}}); }, "0"},
      {"the admin edits", [&] {
         // Turns the clan from open to closed as well as renaming it. The officer's refused edit
         // asks for the opposite type, so the final type and name show which of the two edits was
         // stored.
         return s.Ask(m1, "834", {{"clan", cid}, {"home", "new"}, {"minrank", "0"}, {"name", "Renamed"},
                                  {"sname", "RGT"}, {"type", "0"}});
       }, "1"},
      {"an officer does not edit", [&] {
         return s.Ask(m2, "834", {{"clan", cid}, {"home", "x"}, {"minrank", "0"}, {"name", "Taken over"},
                                  {"sname", "RGT"}, {"type", "1"}});
       }, "0"},
  };
  for (const Step& step : steps) EXPECT_EQ(step.run(), step.answer) << step.what;
  // Read by m4, the one plain member left after m3 was removed. The roles are checked in the
  // stored list as well, because a refusing "0" alone would not show that nothing was written.
  const json members = s.Members(m4, clan);
  EXPECT_EQ(Social::RoleOf(members, owner), 4);
  EXPECT_EQ(Social::RoleOf(members, m1), 3);
  EXPECT_EQ(Social::RoleOf(members, m2), 2);
  EXPECT_EQ(Social::RoleOf(members, m3), -1);
  const json info = s.AskJson(m4, "832", {{"cid", cid}})["info"];
  // One of the two upgrade requests was accepted, so the level goes from 0 to 1.
  EXPECT_EQ(info["level"], 1);
  EXPECT_EQ(info["name"], "Renamed");
  EXPECT_EQ(info["type"], 0);
  // The first upgrade costs 5000 gold: 30000 − 5000 = 25000. It comes from the player who asks,
  // not the owner, and the silver stays at 5000 because this player founded nothing.
  EXPECT_EQ(s.Ask(m2, "8", {}), "0^0^25000^5000^0^0");  // the officer paid the first upgrade
}

// An owner can leave in two cases: when there is an admin to inherit the clan, or when nobody else
// is in it. The two clans here cover one case each.
TEST(SocialStore, LeavingKeepsAnOwnerAndTheClanEndsWithItsLastMember) {
  Social s;
  ASSERT_TRUE(s.started());
  const int owner = s.Join("owner"), m1 = s.Join("m1"), alone = s.Join("alone");
  const int64_t clan = s.Found(owner, "LVE", 1);
  const int64_t solo = s.Found(alone, "SOL", 1);
  const std::string cid = std::to_string(clan);
  s.Ask(m1, "835", {{"cid", cid}});
  EXPECT_EQ(s.Ask(owner, "836", {{"cid", cid}}), "0");  // no admin to take over
  EXPECT_EQ(s.Ask(m1, "836", {{"cid", std::to_string(solo)}}), "0");  // not its clan
  // Making m1 the admin is what turns the same leave request from refused to accepted.
  s.Ask(owner, "8351", {{"cid", cid}, {"other", std::to_string(m1)}, {"role", "3"}});
  EXPECT_EQ(s.Ask(owner, "836", {{"cid", cid}}), "1");
  // Without "cid" the request is about the caller's own clan. The former admin is now owner both
  // in the clan's info and in the member list, and the two must agree.
  const json after = s.AskJson(m1, "832");
  EXPECT_EQ(after["info"]["owner"], m1);
  EXPECT_EQ(Social::RoleOf(after["members"], m1), 4);
  EXPECT_EQ(s.AskJson(owner, "832").contains("info"), false);  // the own clan is gone
  // A last member needs no successor, and the clan goes with them: the search below no longer
  // finds its tag.
  EXPECT_EQ(s.Ask(alone, "836", {{"cid", std::to_string(solo)}}), "1");
  EXPECT_EQ(s.AskJson(owner, "830", {{"find", "SOL"}})["items"].size(), 0u);
}

TEST(SocialStore, JoinRequestsOfAClosedClanAreDecidedByItsOfficers) {
  Social s;
  ASSERT_TRUE(s.started());
  const int owner = s.Join("owner"), officer = s.Join("officer"), member = s.Join("member");
  const int applicant = s.Join("applicant"), refused = s.Join("refused"), other = s.Join("other");
  const int64_t clan = s.Found(owner, "CLO", 0);
  const int64_t otherClan = s.Found(other, "OTH", 0);
  const std::string cid = std::to_string(clan);
  // Members of a closed clan come in through accepted requests too.
  for (int p : {officer, member}) {
    EXPECT_EQ(s.Ask(p, "835", {{"cid", cid}}), R"({"type":0})");
    EXPECT_EQ(s.Ask(owner, "833", {{"clan", cid}, {"other", std::to_string(p)}, {"t", "1"}}), "1");
  }
  s.Ask(owner, "8351", {{"cid", cid}, {"other", std::to_string(officer)}, {"role", "2"}});

  // "1" is the answer when the player holds no request. With one, the answer is an object whose
  // type is 0 for open, 1 for accepted and 2 for declined.
  EXPECT_EQ(s.Ask(applicant, "8331"), "1");
  EXPECT_EQ(s.Ask(applicant, "835", {{"cid", std::to_string(otherClan)}}), R"({"type":0})");
  EXPECT_EQ(s.Ask(applicant, "835", {{"cid", cid}}), R"({"type":-1})");  // another request is open
  // A player has one open request at a time. "rewrite" moves it to the new clan instead of adding
  // a second, so the other clan's list is empty below.
  EXPECT_EQ(s.Ask(applicant, "835", {{"cid", cid}, {"rewrite", "1"}}), R"({"type":0})");
  const json pending = s.AskJson(applicant, "8331");
  EXPECT_EQ(pending["type"], 0);
  EXPECT_EQ(pending["clan"]["id"], clan);
  EXPECT_EQ(s.AskJson(other, "8332", {{"clan", std::to_string(otherClan)}, {"mid", "0"}}).size(), 0u);  // replaced
  EXPECT_EQ(s.Ask(refused, "835", {{"cid", cid}}), R"({"type":0})");

  // The list of requests and its continuation after an index, for officers only.
  const json all = s.AskJson(officer, "8332", {{"clan", cid}, {"mid", "0"}});
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]["player"], applicant);
  EXPECT_TRUE(all[0]["id"].is_number_integer());
  EXPECT_EQ(s.AskJson(officer, "8332", {{"clan", cid}, {"mid", all[0]["id"].dump()}}).size(), 1u);
  // A plain member gets an empty list, not an error, both here and in the "items" of the clan's
  // page.
  EXPECT_EQ(s.AskJson(member, "8332", {{"clan", cid}, {"mid", "0"}}).size(), 0u);
  EXPECT_EQ(s.AskJson(member, "832", {{"cid", cid}})["items"].size(), 0u);
  EXPECT_EQ(s.AskJson(officer, "832", {{"cid", cid}})["items"].size(), 2u);

  const std::string a = std::to_string(applicant), r = std::to_string(refused);
  // Rights come from the caller's role in the very clan the request names, so neither a plain
  // member nor the owner of another clan can decide.
  EXPECT_EQ(s.Ask(member, "833", {{"clan", cid}, {"other", a}, {"t", "1"}}), "0");
  EXPECT_EQ(s.Ask(other, "833", {{"clan", cid}, {"other", a}, {"t", "1"}}), "0");  // the leader of another clan
  EXPECT_EQ(s.Ask(officer, "833", {{"clan", cid}, {"other", a}, {"t", "1"}}), "1");
  EXPECT_EQ(s.Ask(officer, "833", {{"clan", cid}, {"other", r}, {"t", "2"}}), "1");
  // Each decision is told once, then nothing is held.
  EXPECT_EQ(s.AskJson(applicant, "8331")["type"], 1);
  EXPECT_EQ(s.Ask(applicant, "8331"), "1");
  EXPECT_EQ(s.AskJson(refused, "8331")["type"], 2);
  EXPECT_EQ(s.Ask(refused, "8331"), "1");
  // Acceptance enters the applicant with role 0, and the declined player is missing from the list,
  // which is -1.
  EXPECT_EQ(Social::RoleOf(s.Members(refused, clan), applicant), 0);
  EXPECT_EQ(Social::RoleOf(s.Members(refused, clan), refused), -1);
  // A decided request is not accepted twice.
  EXPECT_EQ(s.Ask(officer, "833", {{"clan", cid}, {"other", r}, {"t", "1"}}), "0");
}

// At level 0 the limit is 0 × 5 + 10 = 10 members, and the owner counts as one of them.
TEST(SocialStore, AClanHoldsLevelTimesFivePlusTenMembers) {
  Social s;
  ASSERT_TRUE(s.started());
  const int owner = s.Join("owner");
  const int64_t clan = s.Found(owner, "FUL", 1);
  const std::string cid = std::to_string(clan);
  // Nine joiners and the owner make ten, so the next player is the first one over the limit.
  for (int i = 1; i < 10; ++i) EXPECT_EQ(s.Ask(s.Join("p" + std::to_string(i)), "835", {{"cid", cid}}), R"({"type":1})");
  const int late = s.Join("late");
  EXPECT_EQ(s.Ask(late, "835", {{"cid", cid}}), R"({"type":-1})");
  // The full clan also drops out of the list of clans with room.
  EXPECT_EQ(s.AskJson(late, "830", {{"accept", "1"}, {"type", "-1"}})["items"].size(), 0u);
  // Level 1 raises the limit to 1 × 5 + 10 = 15, and the same player's repeated request now
  // succeeds.
  EXPECT_EQ(s.Ask(owner, "8341", {{"cid", cid}}), "1");
  EXPECT_EQ(s.Ask(late, "835", {{"cid", cid}}), R"({"type":1})");
}

TEST(SocialStore, RanksFollowTheRatingRecordsLimits) {
  SocialRules rules;
  // The type 3 entry has a text where the limits belong. It must not spoil the valid type 8 entry
  // next to it, and type 18 stays unset because the record does not hold it.
  rules.ReadRankLimits(json::parse(R"({"RatingLimitsContainer": [
      {"GameType": 8, "RatingLimits": [{"ratingRankLimits": 0}, {"ratingRankLimits": 1000}, {"ratingRankLimits": 1500}],
       "Top100Threshold": 2800},
      {"GameType": 3, "RatingLimits": "none"}]})"));
  ASSERT_TRUE(rules.rank8);
  EXPECT_FALSE(rules.rank18);
  // Pairs on either side of each limit: 999 is below 1000 and has rank 2 − 1 = 1, while 1000
  // itself already has rank 2. At or above the last limit the rank is the count, 3, and from the
  // top-100 threshold on it is 4.
  const std::pair<int64_t, int> cases[] = {{-5, 0}, {0, 1}, {999, 1}, {1000, 2}, {1499, 2}, {1500, 3}, {2799, 3}, {2800, 4}};
  for (const auto& [rating, rank] : cases) EXPECT_EQ(rules.rank8->Rank(rating), rank) << rating;
  // A second read replaces the first: a record without a usable container clears the limits
  // instead of keeping the old ones.
  rules.ReadRankLimits(json::parse(R"({"RatingLimitsContainer": 5})"));
  EXPECT_FALSE(rules.rank8);
}

// With ratings 1200 (bomb) and 950 (blitz) the shipped limits give ranks 2 and 2.
TEST(SocialStore, AClansMinimumRankIsCheckedOnJoiningAndOnAccepting) {
  // All players here start with the same ratings and so the same rank 2, the owners too. What
  // varies is the clans' minimum.
  Social s(20, 5000, 30000, "minrank", json{{"8", 1200}, {"18", 950}});
  ASSERT_TRUE(s.started());
  const int owner = s.Join("owner"), closedOwner = s.Join("owner2");
  const int joiner = s.Join("joiner"), applicant = s.Join("applicant");
  const int64_t open = s.Found(owner, "OPR", 1);
  const int64_t closed = s.Found(closedOwner, "CLR", 0);
  ASSERT_GT(open, 0);
  ASSERT_GT(closed, 0);
  // Repeats the founding name and tag unchanged, because an edit sends the whole clan and not just
  // the fields that differ.
  const auto edit = [&](int who, int64_t clan, const char* tag, const char* type, const char* minrank) {
    return s.Ask(who, "834", {{"clan", std::to_string(clan)}, {"home", ""}, {"minrank", minrank},
                              {"name", std::string("Clan ") + tag}, {"sname", tag}, {"type", type}});
  };
  // Minimum 3 turns away a player of rank 2, and minimum 2 lets the same player in: the minimum
  // itself is enough. The owner may set a minimum above their own rank.
  ASSERT_EQ(edit(owner, open, "OPR", "1", "3"), "1");
  EXPECT_EQ(s.Ask(joiner, "835", {{"cid", std::to_string(open)}}), R"({"type":-1})");
  ASSERT_EQ(edit(owner, open, "OPR", "1", "2"), "1");
  EXPECT_EQ(s.Ask(joiner, "835", {{"cid", std::to_string(open)}}), R"({"type":1})");
  // A request made under a lower minimum is not accepted once the minimum is above the applicant.
  EXPECT_EQ(s.Ask(applicant, "835", {{"cid", std::to_string(closed)}}), R"({"type":0})");
  ASSERT_EQ(edit(closedOwner, closed, "CLR", "0", "3"), "1");
  // The refused acceptance leaves the request open. That is why the very same fields succeed once
  // the minimum drops to 1, with no new request from the applicant.
  const Fields accept{{"clan", std::to_string(closed)}, {"other", std::to_string(applicant)}, {"t", "1"}};
  EXPECT_EQ(s.Ask(closedOwner, "833", accept), "0");
  ASSERT_EQ(edit(closedOwner, closed, "CLR", "0", "1"), "1");
  EXPECT_EQ(s.Ask(closedOwner, "833", accept), "1");
}

TEST(SocialStore, FriendsAcceptOnlyRequestsMadeToThem) {
  Social s;
  ASSERT_TRUE(s.started());
  // Opened before the requests, so that the report at the end of the test falls within the
  // capture.
  engine::LogCapture log;
  const int a = s.Join("anna"), b = s.Join("boris"), c = s.Join("carl");
  const std::string as = std::to_string(a), bs = std::to_string(b), cs = std::to_string(c);
  // Without "type" this is a request for friendship. It puts an entry of kind 0 on the receiver's
  // side, and the sender's own list stays empty.
  EXPECT_EQ(s.Ask(a, "907", {{"oid", bs}}), "1");
  EXPECT_EQ(s.Ask(b, "905"), "0^" + as);
  EXPECT_EQ(s.Ask(a, "905"), "");
  EXPECT_EQ(s.Ask(a, "907", {{"oid", bs}, {"type", "1"}}), "0");  // the requester accepts nothing
  // There is no request from anna to carl, so there is nothing for him to accept.
  EXPECT_EQ(s.Ask(c, "907", {{"oid", as}, {"type", "1"}}), "0");
  EXPECT_EQ(s.Ask(b, "907", {{"oid", as}, {"type", "1"}}), "1");
  // The list is pairs of kind and player id joined by "^". Accepting writes kind 1 on both sides,
  // and ending the friendship turns both to kind 2.
  EXPECT_EQ(s.Ask(a, "905"), "1^" + bs);
  EXPECT_EQ(s.Ask(b, "905"), "1^" + as);
  EXPECT_EQ(s.Ask(a, "907", {{"oid", bs}, {"type", "2"}}), "1");
  EXPECT_EQ(s.Ask(a, "905"), "2^" + bs);
  EXPECT_EQ(s.Ask(b, "905"), "2^" + as);
  // A declined request stays declined on the one side it was made to.
  EXPECT_EQ(s.Ask(c, "907", {{"oid", as}}), "1");
  EXPECT_EQ(s.Ask(a, "907", {{"oid", cs}, {"type", "2"}}), "1");
  // Ended and declined entries stay in the list, the older one first.
  EXPECT_EQ(s.Ask(a, "905"), "2^" + bs + "^2^" + cs);
  // An unknown player and the caller themselves are both refused as a friend.
  EXPECT_EQ(s.Ask(a, "907", {{"oid", "999999"}}), "0");
  EXPECT_EQ(s.Ask(a, "907", {{"oid", as}}), "0");

  // Entries that are no number or no known player are skipped without failing the rest, so four
  // ids give two cards in the order asked.
  const json p = s.AskJson(a, "906", {{"ids", bs + ",x," + cs + ",999999"}})["p"];
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0]["id"], bs);
  EXPECT_EQ(p[0]["name"], "boris");
  EXPECT_TRUE(p[0]["level"].is_number_integer());
  // The client gets an empty answer; the log line is what the test can check a report by.
  EXPECT_EQ(s.Ask(a, "1314", {{"oid", cs}}), "");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "player " + as + " reported player " + cs));
}

TEST(SocialStore, StatisticsNameTheClanTheAvatarAndTheLastVisit) {
  Social s;
  ASSERT_TRUE(s.started());
  const int a = s.Join("anna"), b = s.Join("boris");
  const int64_t clan = s.Found(a, "STA", 1);
  // Request 200 with "oid" reads another player's statistics. The clan is a number here, while the
  // token check gives it as a string.
  const json d = s.AskJson(b, "200", {{"oid", std::to_string(a)}})["data"];
  EXPECT_EQ(d["clan"], clan);
  EXPECT_EQ(d["clanName"], "Clan STA");
  EXPECT_EQ(d["curchar"], "0");
  // An exact time can be expected because the back end under test does not follow the real clock;
  // the chat test expects the same value as its send time.
  EXPECT_EQ(d["imhere"], 1735776000);
  // For a player without a clan the key is left out, not set to 0.
  EXPECT_FALSE(s.AskJson(a, "200", {{"oid", std::to_string(b)}})["data"].contains("clan"));
}

TEST(SocialStore, ClanChatRowsAreReadAndWrittenByMembersOnlyWithRisingIds) {
  Social s(20, 5000, 0, "clanchat");
  ASSERT_TRUE(s.started());
  const int owner = s.Join("owner"), member = s.Join("member"), outsider = s.Join("outsider");
  const int64_t clan = s.Found(owner, "CHT", 1);
  ASSERT_GT(clan, 0);
  const std::string cid = std::to_string(clan);
  ASSERT_EQ(s.Ask(member, "835", {{"cid", cid}}), R"({"type":1})");
  const auto rows = [&](int who, const std::string& mid) { return s.AskJson(who, "838", {{"cid", cid}, {"mid", mid}})["data"]; };

  // An empty chat must be an array and not null.
  EXPECT_EQ(rows(owner, "0"), json::array());
  // Code 8381 gives the id of the newest row and "0" while there is none, so a client can ask it
  // before fetching rows.
  EXPECT_EQ(s.Ask(owner, "8381", {{"cid", cid}, {"mid", "0"}}), "0");
  // What a member may store, and what is refused without a row.
  struct Case {
    // Three rows are stored and the rest refused. The limit is inclusive: 256 characters pass and
    // 257 do not. Empty text, a line break, bytes that are not UTF-8, a non-member and a clan id
    // that is 0 or no number are refused too.
    int who;
    std::string clanId, text, answer;
  } cases[] = {
      {owner, cid, "hello", "1"},
      {member, cid, "[ff0000]hi[-] {\"x\"}", "1"},  // stored as typed; readers strip markup
      {member, cid, std::string(256, 'w'), "1"},
      {member, cid, std::string(257, 'w'), "0"},
      {member, cid, "", "0"},
      {member, cid, "line\nbreak", "0"},
      {member, cid, "\xff\xfe", "0"},
      {outsider, cid, "let me in", "0"},
      {member, "0", "no clan", "0"},
      {member, "x1", "no clan", "0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(s.Ask(c.who, "839", {{"cid", c.clanId}, {"text", c.text}}), c.answer) << c.text.substr(0, 20);

  const json all = rows(member, "0");
  // Matches the three accepted cases; a refused line that had been stored would raise the count.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]["text"], "hello");
  EXPECT_EQ(all[0]["player"], owner);
  EXPECT_EQ(all[0]["nick"], "owner");  // the back end's name, not one the client sends
  EXPECT_EQ(all[1]["nick"], "member");
  EXPECT_EQ(all[0]["sendtime"], 1735776000);
  // Ids must rise with each stored row, because readers pass the last id they have to get what
  // came after it.
  const int64_t first = all[0]["id"], second = all[1]["id"], third = all[2]["id"];
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  // "mid" asks only for newer rows; outsiders and bad fields read nothing.
  const json newer = rows(owner, std::to_string(second));
  // The row with the given id is itself left out, so asking again from the last id repeats
  // nothing.
  ASSERT_EQ(newer.size(), 1u);
  EXPECT_EQ(newer[0]["id"], third);
  EXPECT_EQ(rows(outsider, "0"), json::array());
  EXPECT_EQ(rows(owner, "-1"), json::array());
  // The newest id comes back even though "mid" is 0. An outsider gets the same "0" as for a clan
  // without chat.
  EXPECT_EQ(s.Ask(owner, "8381", {{"cid", cid}, {"mid", "0"}}), std::to_string(third));
  EXPECT_EQ(s.Ask(outsider, "8381", {{"cid", cid}, {"mid", "0"}}), "0");

  // One answer holds the newest rows, oldest first.
  for (int i = 0; i < SocialStore::kMaxChatAnswerRows + 5; ++i)
    ASSERT_EQ(s.Ask(owner, "839", {{"cid", cid}, {"text", "n" + std::to_string(i)}}), "1");
  // The loop adds 105 rows to the 3 stored before, 108 in all. The answer keeps the newest 100, n5
  // to n104, and drops the oldest eight.
  const json tail = rows(owner, "0");
  ASSERT_EQ(tail.size(), size_t(SocialStore::kMaxChatAnswerRows));
  EXPECT_EQ(tail.back()["text"], "n" + std::to_string(SocialStore::kMaxChatAnswerRows + 4));
  EXPECT_LT(tail.front()["id"].get<int64_t>(), tail.back()["id"].get<int64_t>());
  // Leaving the clan ends reading it.
  s.Ask(member, "836", {{"cid", cid}});
  // Membership is checked on reading, so a former member no longer sees even the rows they wrote.
  EXPECT_EQ(rows(member, "0"), json::array());
}

TEST(SocialStore, TopListsRankEveryPlayerByTheModeAndGiveTheOwnPlace) {
  Social s(20, 5000, 0, "top");
  ASSERT_TRUE(s.started());
  const int first = s.Join("first"), second = s.Join("second"), third = s.Join("third");
  // All three players start with the same experience, so the order rests on the tie rule alone.
  const json xp = s.AskJson(second, "201", {{"mode", "xp"}});
  ASSERT_TRUE(xp["data"].is_array());
  ASSERT_EQ(xp["data"].size(), 3u);
  // Equal values go to the older player first; the own place counts the same way.
  EXPECT_EQ(xp["data"][0]["id"], first);
  EXPECT_EQ(xp["data"][0]["name"], "first");
  EXPECT_EQ(xp["data"][0]["level"], 19);
  EXPECT_EQ(xp["data"][0]["exp"], ExpForLevel(19));
  EXPECT_FALSE(xp["data"][0].contains("rating"));
  EXPECT_EQ(xp["data"][2]["id"], third);
  // Places count from 1: the second of three equal players has place 2.
  EXPECT_EQ(xp["p"], 2);
  EXPECT_EQ(xp["reset"], "2025-02-01 00:00:00");
  EXPECT_EQ(s.AskJson(third, "201")["p"], 3);  // "xp" without a mode

  // Players who have no rating in this type still appear, with rating 0, and ties again go to the
  // older player.
  const json rated = s.AskJson(first, "201", {{"mode", "r8"}});
  ASSERT_EQ(rated["data"].size(), 3u);
  EXPECT_EQ(rated["data"][0]["rating"], 0);
  EXPECT_EQ(rated["p"], 1);
  // A mode that is unknown, incomplete or carries SQL or a JSON path gives an empty list with
  // place 0, not the default list.
  for (const char* mode : {"x", "r", "r1234", "r8'; DROP TABLE players; --", "$.exp"})
    EXPECT_EQ(s.AskJson(first, "201", {{"mode", mode}}), json::parse(R"({"data":[],"p":0})")) << mode;
  // Asks once more after the bad modes, to show that the players are all still there.
  EXPECT_EQ(s.AskJson(first, "201", {{"mode", "xp"}})["data"].size(), 3u);
}

TEST(SocialStore, AClanWarsEloRatingMovesBySignOfTheScoreOnly) {
  struct Case {
    int64_t a, b, delta, rating;
  } cases[] = {
      {1000, 1000, 1, 1015}, {1000, 1000, 5, 1015}, {1000, 1000, 0, 1000}, {1000, 1000, -3, 985},
      {1200, 1000, 1, 1207}, {1000, 1200, 1, 1023}, {0, 0, -1, 0},         {0, 0, 1, 15},
  };
  // Equal ratings expect 0.5, so a win moves 30 × 0.5 = 15, whatever the margin. At 1200 against
  // 1000 about 0.76 is expected: a win adds 30 × 0.24 ≈ 7, and the weaker side's win adds 23. From
  // 0 a loss would give −15 and is held at 0.
  for (const Case& c : cases)
    EXPECT_EQ(SocialStore::WarRating(c.a, c.b, c.delta), c.rating) << c.a << " " << c.b << " " << c.delta;
}

TEST(SocialStore, AClanWarIsRecordedOnceFromAMemberOfEitherClan) {
  Social s(20, 5000, 0, "wars");
  ASSERT_TRUE(s.started());
  const int a = s.Join("alpha"), b = s.Join("bravo"), c = s.Join("charlie");
  const int64_t clanA = s.Found(a, "AAA", 1), clanB = s.Found(b, "BBB", 1), clanC = s.Found(c, "CCC", 1);
  ASSERT_TRUE(clanA && clanB && clanC);
  // The start report must come first and name the same room and game type as the end report. Apart
  // from those, only "fullteamstat" matters for the war; the other fields complete the request.
  const auto report = [&](int who, const std::string& room, int game, const std::string& stats) {
    s.Ask(who, "14", {{"gt", std::to_string(game)}, {"room", room}});  // the match's start report
    return s.Ask(who, "15", {{"bonuses", ""}, {"crc", "36"}, {"dead", "2"}, {"deltaexp", "0"}, {"deltafrags", "3"},
                             {"deltakills", "3"}, {"deltamoney", "0"}, {"egt", "2"}, {"fullteamstat", stats},
                             {"game", std::to_string(game)}, {"mission", "0"}, {"newlevel", "0"}, {"oldexp", "0"},
                             {"rating", "0"}, {"room", room}, {"timestamp", "1"}, {"win", "1"}});
  };
  const std::string A = std::to_string(clanA), B = std::to_string(clanB), C = std::to_string(clanC);
  engine::LogCapture log;
  // rfind with position 0 tests for a prefix: the reporter still gets the usual match answer.
  EXPECT_EQ(report(a, "w1", 9, A + ";5;" + B + ";3").rfind("0^", 0), 0u);
  // Names the clans in the opposite order, so this shows that a war is recognised by its pair of
  // clans and not by the text.
  report(b, "w1", 9, B + ";3;" + A + ";5");      // the other side's report of the same war
  report(c, "w2", 9, A + ";0;" + B + ";9");      // a player of neither clan
  report(a, "w3", 8, A + ";0;" + B + ";9");      // no clan-war type
  // In turn: a missing score, one clan twice, a score above 1000, a negative one, a score that is
  // no number, a clan id that was not founded here, and a field too many. The single war found
  // below shows that none was recorded.
  for (const std::string& bad : {A + ";5;" + B, A + ";5;" + A + ";3", A + ";5000;" + B + ";1", A + ";-1;" + B + ";1",
                                 A + ";x;" + B + ";1", A + ";1;99999;0", A + ";1;" + B + ";0;7"})
    report(a, "w4", 9, bad);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "already recorded"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "neither clan"));

  const json seenByB = s.AskJson(b, "832");
  ASSERT_EQ(seenByB["wars"].size(), 1u);
  const json& war = seenByB["wars"][0];
  EXPECT_EQ(war["other"], clanA);
  EXPECT_EQ(war["name1"], "Clan AAA");
  EXPECT_EQ(war["sname1"], "AAA");
  EXPECT_EQ(war["gt"], 9);
  // A war is shown from the viewer's side: index 0 is their own clan, so B sees 3 to 5 although
  // the first report listed A first.
  EXPECT_EQ(std::make_pair(war["s0"].get<int>(), war["s1"].get<int>()), std::make_pair(3, 5));
  // The ratings after the war: both began at 0, the winner gained 15 and the loser was held at 0.
  EXPECT_EQ(std::make_pair(war["r0"].get<int>(), war["r1"].get<int>()), std::make_pair(0, 15));
  EXPECT_EQ(seenByB["info"]["loses"], 1);
  EXPECT_EQ(seenByB["info"]["wins"], 0);
  const json own = s.AskJson(a, "832");
  EXPECT_EQ(own["info"]["rating"], 15);
  // Places of clans count from 0, unlike the players' places in the top lists.
  EXPECT_EQ(own["info"]["place"], 0);
  // The two clan-war types keep separate ratings, so a war of type 9 leaves this one at 0.
  EXPECT_EQ(own["info"]["rating19"], 0);
  EXPECT_EQ(own["wars"][0]["s0"], 5);

  // A second war in blitz, won by B; the clans' top list per type.
  report(b, "w5", 19, B + ";2;" + A + ";1");
  const json top9 = s.AskJson(c, "830", {{"mode", "gt9"}});
  // The clan that fought no war is listed as well. The lists differ by type: A leads in 9 and B in
  // 19 after winning there.
  ASSERT_EQ(top9["items"].size(), 3u);
  EXPECT_EQ(top9["items"][0]["id"], clanA);
  const json top19 = s.AskJson(c, "830", {{"mode", "gt19"}});
  EXPECT_EQ(top19["items"][0]["id"], clanB);
  EXPECT_EQ(top19["items"][0]["rating19"], 15);
  // A type that is no clan-war type and a mode with SQL in it both give no clans, rather than
  // falling back to the full list.
  EXPECT_EQ(s.AskJson(c, "830", {{"mode", "gt8"}})["items"].size(), 0u);
  EXPECT_EQ(s.AskJson(c, "830", {{"mode", "gt9' OR 1=1 --"}})["items"].size(), 0u);
}

// A back end with a community starts its new store with those clans and their
// members, once: a restart on the same store adds none. A clan out of bounds
// is logged and left out, and the others are still made.
TEST(SocialStore, ACommunityFileSeedsItsClansOnceIntoANewStore) {
  // The process id keeps runs that overlap from sharing a database or a community file.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vexel-community-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string community = (dir / "community.json").string();
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before a back end reads it. The first and last clans are valid; the second has a character its
  // tag may not hold, and the third gives its type as text.
  std::ofstream(community) << R"({"clans": [
    {"name": "Iron Wolves", "sname": "IRW", "type": 0, "level": 1,
     "members": [{"name": "Kestrel", "exp": 42000}, {"name": "Rook"}]},
    {"name": "Bad", "sname": "x!", "members": [{"name": "Nobody"}]},
    {"name": "Night Owls", "sname": "OWL", "type": "open", "members": [{"name": "Pike"}]},
    {"name": "Red Comets", "sname": "RCM", "type": 1, "minrank": 2, "members": [{"name": "Juniper"}]}
  ]})";
  BackendConfig config;
  config.dbPath = (dir / "players.sqlite").string();
  config.communityPath = community;
  // Posts without the Social helper, so the fields are written in key order by hand.
  const auto clans = [&](testing::TestBackend& backend) {
    auto [id, token] = testing::LoginPlayer(backend, "mob@me");
    Fields f{{"id", std::to_string(id)}, {"requestCode", "830"}, {"token", token}, {"type", "-1"}};
    return json::parse(backend.Post(f), nullptr, false).value("items", json::array());
  };
  {
    // The capture opens before the back end because the clans are made, and the bad ones logged,
    // while it starts. The enclosing braces end this back end before the next one opens the same
    // database.
    engine::LogCapture log;
    testing::TestBackend backend(config);
    ASSERT_TRUE(backend.started());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "x!"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "wrong types"));
    const json items = clans(backend);
    ASSERT_EQ(items.size(), 2u);
    std::map<std::string, json> byTag;
    // Keyed by tag so that the checks do not depend on the order of the list.
    for (const json& c : items) byTag[c["sname"].get<std::string>()] = c;
    ASSERT_TRUE(byTag.count("IRW") && byTag.count("RCM"));
    EXPECT_EQ(byTag["IRW"]["players"], 2);
    EXPECT_EQ(byTag["IRW"]["level"], 1);
    EXPECT_EQ(byTag["RCM"]["minrank"], 2);
    EXPECT_EQ(byTag["RCM"]["type"], 1);
  }
  {
    // Uses the same configuration, with the community file still in place, so the existing store
    // is what differs from the first start.
    testing::TestBackend again(config);
    ASSERT_TRUE(again.started());
    EXPECT_EQ(clans(again).size(), 2u) << "made once per store";
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace servers::backend
