#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <tuple>

#include "servers/backend/BackendTesting.h"
#include "servers/backend/FormBody.h"
#include "servers/backend/ProfileRules.h"

namespace servers::backend {
namespace {

using nlohmann::json;
using testing::EditedBackend;
using testing::Fields;

// The shipped catalogue's special items: 0 and 4 sold by the day (50, 20), the
// week (250, 100) and for good (800, 300), in money; 1 to 3 not by term. The
// fixture sells item 2's day for 3 gold. A new player holds 2000 money, 10 gold.
struct SpecialItemRent : ::testing::Test {
  EditedBackend server{[](json& f) {
                         f["price"]["specitem2"] = "s2;*3;0;0";
                         f["profile"]["money"] = 2000;
                       },
                       "spec"};
  int id = 0;
  std::string token;
  void SetUp() override {
    ASSERT_TRUE(server.started());
    std::tie(id, token) = testing::LoginPlayer(server.backend(), "mob@spec");
    ASSERT_GT(id, 0);
  }
  std::string Buy(const std::string& item, const std::string& term) {
    return server.backend().Post(
        {{"id", std::to_string(id)}, {"requestCode", "28"}, {"specitemnum", item}, {"tarif", term}, {"token", token}});
  }
};

TEST_F(SpecialItemRent, TermsArePaidInTheirCurrencyAndAnsweredSigned) {
  struct Step {
    const char* name;
    const char* item;
    const char* term;
    const char* money;  // "" for a refusal
    const char* gold;
    int item0Days;      // item 0's end in days after the first purchase; -1 held for good
  } steps[] = {
      {"a day", "0", "0", "1950", "10", 1},
      {"a second day adds to the first", "0", "0", "1900", "10", 2},
      {"a week of item 4", "4", "1", "1800", "10", 2},
      {"a day of item 2 in gold", "2", "0", "1800", "7", 2},
      {"for good", "0", "2", "1000", "7", -1},
      {"a day of an item held for good", "0", "0", "", "", -1},
      {"not sold by the day", "1", "0", "", "", -1},
      {"gold again", "2", "0", "1000", "4", -1},
      {"gold a third time", "2", "0", "1000", "1", -1},
      {"not enough gold", "2", "0", "", "", -1},
  };
  int64_t start = 0;  // the back end's clock at the first purchase
  for (const Step& s : steps) {
    const std::string answer = Buy(s.item, s.term);
    if (*s.money == '\0') {
      EXPECT_EQ(answer, "1") << s.name;
      continue;
    }
    ASSERT_GT(answer.size(), 32u) << s.name << ": " << answer;
    const std::string body = answer.substr(0, answer.size() - 32);
    EXPECT_EQ(answer.substr(body.size()), Md5Hex(std::to_string(id) + body + testing::kSecret)) << s.name;
    std::vector<std::string> fields;
    for (size_t at = 0;;) {
      const size_t cut = body.find('^', at);
      fields.push_back(body.substr(at, cut - at));
      if (cut == std::string::npos) break;
      at = cut + 1;
    }
    ASSERT_EQ(fields.size(), 5u) << s.name;
    EXPECT_EQ(fields[2], s.money) << s.name;
    EXPECT_EQ(fields[3], s.gold) << s.name;
    const auto items = SplitList(fields[4]);
    ASSERT_GE(items.size(), 5u) << s.name;
    if (s.item0Days < 0) {
      EXPECT_EQ(DecodeServerCode(items[0]).value_or(0), 1) << s.name;
      continue;
    }
    const int64_t end = std::stoll(items[0]);
    if (start == 0) start = end - 86400;
    EXPECT_EQ(end, start + s.item0Days * 86400) << s.name;
  }
  EXPECT_EQ(Buy("100", "0"), "error:field");
  EXPECT_EQ(Buy("0", "3"), "error:field");
}

}  // namespace
}  // namespace servers::backend
