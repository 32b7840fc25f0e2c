// Several players on one local back end, each in turn through the client's own
// back-end client and the clan screens: founding, a closed clan's request, an
// officer's accept reaching the applicant, removal, and a forged accept.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/base/Log.h"
#include "engine/ui/Label.h"
#include "game/app/Localize.h"
#include "game/data/ProfileTesting.h"
#include "game/social/clans/ClanMenu.h"
#include "game/social/clans/FindClanMenu.h"
#include "game/social/clans/MyClanMenu.h"
#include "game/social/clans/RequestTab.h"
#include "game/ui/frame/MenuHooks.h"
#include "servers/backend/BackendServer.h"
#include "servers/backend/BackendTesting.h"
#include "servers/backend/ProfileRules.h"

namespace vexel::testing {
namespace {

class ClanLoopback : public ProfileFixture {
 protected:
  std::unique_ptr<servers::backend::testing::EditedBackend> local;
  std::map<std::string, std::pair<int, std::string>> players;  // name → id, token
  std::vector<std::string> chat;  // system messages sent: "to command data"

  void SetUp() override {
    local = std::make_unique<servers::backend::testing::EditedBackend>(
        [](nlohmann::json& f) {
          f["profile"]["exp"] = servers::backend::ExpForLevel(19);
          f["profile"]["money"] = 3000;
        },
        "clans-" + std::to_string(::getpid()));
    ASSERT_TRUE(local->started());
    for (const char* name : {"owner", "applicant"}) {
      const auto params = local->Login(std::string("mob@") + name);
      ASSERT_TRUE(params);
      players[name] = {std::stoi((*params)["id"].get<std::string>()), (*params)["token"].get<std::string>()};
    }
    backend.Answer(servers::backend::testing::ForwardTo(local->backend().server().port()));
    MenuHooks::hooks().chatSendSystemMessage = [this](const std::string& to, const std::string& command,
                                                      const std::string&, const std::string& data) {
      chat.push_back(to + " " + command + " " + data);
    };
    gps->playerLevelIndex = 19;
    gps->playerMoney = 3000;
  }
  void TearDown() override {
    MenuHooks::Reset();
    data::Clans::Reset();
  }
  // The client becomes `name`'s, with what its own profile held.
  void Become(const std::string& name, std::shared_ptr<data::ClanInfo> clan) {
    playerId = players[name].first;
    gps->playerId = playerId;
    ss->secret_token = players[name].second;
    gps->set_clan(std::move(clan));
    gps->RequestedClan = {};
    data::Clans::ClearCache();
  }
  int Id(const std::string& name) { return players[name].first; }
};

TEST_F(ClanLoopback, ARequestAcceptedByTheOwnerAndTheRemovalReachTheApplicant) {
  engine::SceneObject& find = world.Spawn("findclan_menu");
  find.SetActive(false);
  auto& finder = FindClanMenu::Fill(find);
  engine::SceneObject& other = world.Spawn("otherclan_menuNEW");
  auto& otherClan = ClanMenu::Fill<ClanMenu>(other);
  engine::SceneObject& mine = world.Spawn("myclan_menu");
  mine.SetActive(false);
  auto& myClan = ClanMenu::Fill<MyClanMenu>(mine);

  // The owner founds a closed clan; the price comes off the silver once.
  Become("owner", nullptr);
  data::ClanInfo form;
  form.name = "Wolves";
  form.shortName = "WLF";
  form.home = "[b]hunt[/b]";
  form.clanType = 0;
  finder.createClan(form);
  Settle();
  ASSERT_NE(gps->clan(), nullptr);
  const auto founded = gps->clan();
  EXPECT_EQ(gps->playerMoney, 500);
  // The same tag in other letters is taken.
  engine::LogCapture log;
  form.shortName = "wlf";
  Become("applicant", nullptr);
  finder.createClan(form);
  Settle();
  EXPECT_EQ(gps->clan(), nullptr);

  // The applicant asks to join and waits.
  otherClan.Show(founded->id);
  Settle();
  Settle();
  EXPECT_EQ(otherClan.clanInfo->text(), "hunt");
  EXPECT_TRUE(otherClan.submitButton->activeSelf());
  otherClan.onSubmitClick();
  Settle();
  EXPECT_TRUE(otherClan._requestUnderReviewLabel->activeSelf());
  ASSERT_NE(gps->RequestedClan.Info, nullptr);

  // The owner sees the request on the own clan's request page and accepts it.
  Become("owner", founded);
  mine.SetActive(true);
  Settle();
  Settle();
  auto* requests = myClan.tabs[2]->GetComponent<RequestTab>();
  ASSERT_EQ(requests->items().size(), 1u);
  EXPECT_EQ(requests->items()[0]->id, Id("applicant"));
  myClan.onYesMember(*requests->items()[0]);
  Settle();
  Settle();
  EXPECT_EQ(chat, std::vector<std::string>{std::to_string(Id("applicant")) + " clanReqAccept " +
                                           std::to_string(founded->id)});
  EXPECT_EQ(myClan.tabs[0]->GetComponent<MemberTab>()->items().size(), 2u);
  mine.SetActive(false);

  // The applicant's check finds the clan its own.
  Become("applicant", nullptr);
  find.SetActive(true);
  Settle();
  ASSERT_NE(gps->clan(), nullptr);
  EXPECT_EQ(gps->clan()->id, founded->id);
  find.SetActive(false);

  // Removed by the owner, the applicant's own clan screen finds itself out.
  Become("owner", founded);
  myClan.changeMember(Id("applicant"), 2);
  Settle();
  Settle();
  Become("applicant", founded);
  mine.SetActive(true);
  Settle();
  EXPECT_EQ(gps->clan(), nullptr);
  mine.SetActive(false);

  // A forged accept: the applicant's check asks the back end, which holds nothing.
  finder.onCheckReq("");
  find.SetActive(true);
  Settle();
  EXPECT_EQ(gps->clan(), nullptr);
  EXPECT_EQ(gps->RequestedClan.Info, nullptr);
}

}  // namespace
}  // namespace vexel::testing
