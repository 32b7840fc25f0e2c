// Several players on one local back end, each in turn through the client's own
// back-end client and the clan screens: founding, a closed clan's request, an
// officer's accept reaching the applicant, removal, a forged accept, and the
// create and edit form, the search box and the list's selectors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <set>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/Tools.h"
#include "engine/ui/UITesting.h"
#include "game/app/Localize.h"
#include "game/data/ProfileTesting.h"
#include "game/social/clans/ClanItem.h"
#include "game/social/clans/ClanMenu.h"
#include "game/social/clans/ClansListTab.h"
#include "game/social/clans/FindClanMenu.h"
#include "game/social/clans/MyClanDialog.h"
#include "game/social/clans/MyClanMenu.h"
#include "game/social/clans/RequestTab.h"
#include "game/ui/frame/LRButton.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/ModalChild.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/UIRootBuilder.h"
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
    for (const char* name : {"owner", "applicant"}) ASSERT_TRUE(LogIn(name));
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
    Localize::Reset();
  }
  // The UI root holding the hidden form, as the UI frame builds it.
  MyClanDialog& Form() {
    Localize::createForX = "Found for {0}";
    Localize::no_money = "no money";
    Localize::ui_minclantaglength = "short tag";
    Localize::RankName = std::vector<std::string>{"r0", "r1", "r2", "r3", "r4", "last"};
    Localize::ui_clantype = std::vector<std::string>{"closed", "open", "any"};
    engine::SceneObject& root = world.Spawn("UI Root");
    root.AddComponent<Plex2UI>();
    engine::SceneObject& dialog = engine::ui::Tools::AddChild(root, "dialog_myclan");
    dialog.SetActive(false);
    dialog.AddComponent<ModalChild>();
    return MyClanDialog::Fill(dialog);
  }
  // The hidden find-clan screen of the player "owner", still without a clan.
  FindClanMenu& OwnersFindScreen() {
    engine::SceneObject& find = world.Spawn("findclan_menu");
    find.SetActive(false);
    Become("owner", nullptr);
    return FindClanMenu::Fill(find);
  }
  static void Press(const engine::Ref<engine::SceneObject>& button) {
    button->GetComponent<engine::ui::Button>()->onClick.Execute();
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
  // A player of the back end, logged in once.
  bool LogIn(const std::string& name) {
    if (players.count(name)) return true;
    const auto params = local->Login("mob@" + name);
    if (params) players[name] = {std::stoi((*params)["id"].get<std::string>()), (*params)["token"].get<std::string>()};
    return params.has_value();
  }
  // `player` founds a clan through the find-clan screen; the clan, or null.
  std::shared_ptr<data::ClanInfo> Found(FindClanMenu& finder, const std::string& player, const std::string& name,
                                        const std::string& tag, int type, int minRank = 0) {
    if (!LogIn(player)) return nullptr;
    Become(player, nullptr);
    gps->playerMoney = 3000;
    data::ClanInfo clan;
    clan.name = name;
    clan.shortName = tag;
    clan.clanType = type;
    clan.minRank = minRank;
    finder.createClan(clan);
    Settle();
    return gps->clan();
  }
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
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "ui_kicked"));
  mine.SetActive(false);

  // A forged accept: the applicant's check asks the back end, which holds nothing.
  finder.onCheckReq("");
  find.SetActive(true);
  Settle();
  EXPECT_EQ(gps->clan(), nullptr);
  EXPECT_EQ(gps->RequestedClan.Info, nullptr);
}

TEST_F(ClanLoopback, TheFormFoundsAClanAndItsSettingsButtonChangesIt) {
  MyClanDialog& form = Form();
  FindClanMenu& finder = OwnersFindScreen();
  Press(finder.createClanButton);
  Frame();
  ASSERT_TRUE(form.gameObject().activeSelf());
  EXPECT_TRUE(form.create->activeSelf());
  EXPECT_FALSE(form.save->activeSelf());
  EXPECT_EQ(form.create->GetComponentInChildren<engine::ui::Label>(true)->text(), "Found for 2500");
  EXPECT_EQ(form.needRang->states(), (std::vector<std::string>{"ui_any", "r1", "r2", "r3", "r4"}));
  EXPECT_EQ(form.typeClan->index(), 1);
  // What typing leaves: the hyphens, the leading blank, one blank of the pair and the mark go.
  form._tagInput->set_value("w-l-f");
  form._nameInput->set_value(" Wolf  pack!");
  form._infoInput->set_value("we hunt ");
  EXPECT_EQ(form._tagInput->value(), "wlf");
  EXPECT_EQ(form._nameInput->value(), "Wolf pack");
  Press(form.create);
  Settle();
  ASSERT_NE(gps->clan(), nullptr);
  const auto founded = gps->clan();
  EXPECT_EQ(founded->shortName, "WLF");
  EXPECT_EQ(founded->name, "Wolf pack");
  EXPECT_EQ(founded->home, "we hunt");
  EXPECT_EQ(founded->clanType, 1);
  EXPECT_EQ(gps->playerMoney, 500);
  EXPECT_FALSE(form.gameObject().activeSelf());

  // The own clan's settings button opens the form on the clan; saving sends 834.
  engine::SceneObject& mine = world.Spawn("myclan_menu");
  auto& myClan = ClanMenu::Fill<MyClanMenu>(mine);
  Settle();
  Settle();
  ASSERT_TRUE(myClan.settingsButton->activeSelf());
  Press(myClan.settingsButton);
  Frame();
  ASSERT_TRUE(form.gameObject().activeSelf());
  EXPECT_TRUE(form.save->activeSelf());
  EXPECT_FALSE(form.create->activeSelf());
  EXPECT_EQ(form._nameInput->value(), "Wolf pack");
  EXPECT_EQ(form._tagInput->value(), "WLF");
  form._nameInput->set_value("Grey wolves");
  form.typeClan->set_index(0);
  form.needRang->set_index(3);
  Press(form.save);
  Settle();
  EXPECT_FALSE(form.gameObject().activeSelf());
  auto sent = LastForm();
  EXPECT_EQ(sent["clan"], std::to_string(founded->id));
  EXPECT_EQ(sent["name"], "Grey wolves");
  EXPECT_EQ(sent["sname"], "WLF");
  EXPECT_EQ(sent["type"], "0");
  EXPECT_EQ(sent["minrank"], "3");
  EXPECT_EQ(myClan._info->name, "Grey wolves");  // shown at once
  mine.SetActive(false);

  // Another player loading the clan gets the change from the back end.
  engine::SceneObject& other = world.Spawn("otherclan_menuNEW");
  auto& otherClan = ClanMenu::Fill<ClanMenu>(other);
  Become("applicant", nullptr);
  otherClan.Show(founded->id);
  Settle();
  Settle();
  EXPECT_EQ(otherClan._info->name, "Grey wolves");
  EXPECT_EQ(otherClan._info->clanType, 0);
  EXPECT_EQ(otherClan._info->minRank, 3);
}

TEST_F(ClanLoopback, AFailedFormCheckSendsNothingAndKeepsTheFormOpen) {
  MyClanDialog& form = Form();
  FindClanMenu& finder = OwnersFindScreen();
  {
    // Below the founding level the button tells the level and the form stays shut.
    LocalizeUtils::load("key;en\nui_createclanlvlerror;From level {0}\n");
    gps->playerLevelIndex = 13;
    engine::LogCapture log;
    Press(finder.createClanButton);
    Frame();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "From level 15"));
    EXPECT_FALSE(form.gameObject().activeSelf());
    gps->playerLevelIndex = 19;
  }
  struct Case {
    int money;
    const char* tag;
    const char* box;
  } cases[] = {{100, "WLF", "no money"}, {3000, "W", "short tag"}};
  for (const Case& c : cases) {
    gps->playerMoney = c.money;
    ASSERT_TRUE(finder.onCreateClanClick());
    Frame();
    form._tagInput->set_value(c.tag);
    form._nameInput->set_value("Wolf pack");
    const size_t posts = backend.Count("POST");
    engine::LogCapture log;
    Press(form.create);
    Settle();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.box)) << c.box;
    EXPECT_EQ(backend.Count("POST"), posts) << c.box;
    EXPECT_TRUE(form.gameObject().activeSelf()) << c.box;
    EXPECT_EQ(gps->clan(), nullptr);
  }
}

TEST_F(ClanLoopback, AnOpenClanTakesAJoinerAtOnceAndARenewedRequestIsRefused) {
  engine::Input::System().SetScreenSize(1000, 600);
  UIRootBuilder::Build();
  Frame();
  engine::SceneObject& find = world.Spawn("findclan_menu");
  find.SetActive(false);
  FindClanMenu& finder = FindClanMenu::Fill(find);
  const auto open = Found(finder, "owner", "Open house", "OPN", 1);
  const auto bears = Found(finder, "bear", "Bears", "BRS", 0);
  const auto foxes = Found(finder, "fox", "Foxes", "FOX", 0);
  ASSERT_TRUE(open && bears && foxes);
  engine::SceneObject& other = world.Spawn("otherclan_menuNEW");
  auto& otherClan = ClanMenu::Fill<ClanMenu>(other);
  const auto submit = [&](int clan) {
    otherClan.Show(clan);
    Settle();
    Settle();
    otherClan.onSubmitClick();
    Settle();
  };

  // The open clan: a member at once.
  Become("applicant", nullptr);
  submit(open->id);
  ASSERT_NE(gps->clan(), nullptr);
  EXPECT_EQ(gps->clan()->id, open->id);

  // A closed clan: a request; asking another closed clan renews it once confirmed.
  ASSERT_TRUE(LogIn("seeker"));
  Become("seeker", nullptr);
  submit(bears->id);
  ASSERT_NE(gps->RequestedClan.Info, nullptr);
  EXPECT_EQ(gps->RequestedClan.Info->id, bears->id);
  submit(foxes->id);
  EXPECT_EQ(gps->RequestedClan.Info->id, bears->id);  // nothing before the answer
  ASSERT_TRUE(engine::ui::testing::Click(world, Plex2UI::instance->gameObject(), "dialog_confirmation_ok"));
  Settle();
  EXPECT_EQ(LastForm()["rewrite"], "1");
  EXPECT_EQ(gps->RequestedClan.Info->id, foxes->id);

  // The fox's leader refuses it; the seeker's next check holds the refusal, still without a clan.
  engine::SceneObject& mine = world.Spawn("myclan_menu");
  mine.SetActive(false);
  auto& myClan = ClanMenu::Fill<MyClanMenu>(mine);
  Become("fox", foxes);
  mine.SetActive(true);
  Settle();
  Settle();
  auto* requests = myClan.tabs[2]->GetComponent<RequestTab>();
  ASSERT_EQ(requests->items().size(), 1u);
  myClan.onNoMember(*requests->items()[0]);
  Settle();
  mine.SetActive(false);
  Become("seeker", nullptr);
  find.SetActive(true);
  Settle();
  EXPECT_EQ(gps->clan(), nullptr);
  EXPECT_EQ(gps->RequestedClan.Status, 2);
}

TEST_F(ClanLoopback, TheSearchBoxAndTheSelectorsListTheMatchingClans) {
  Localize::RankName = std::vector<std::string>{"r0", "r1", "r2", "r3", "r4", "last"};
  Localize::ui_clantype = std::vector<std::string>{"closed", "open", "any"};
  engine::SceneObject& find = world.Spawn("findclan_menu");
  find.SetActive(false);
  FindClanMenu& finder = FindClanMenu::Fill(find);
  struct Founded {
    const char* player;
    const char* name;
    const char* tag;
    int type, minRank;
  } founded[] = {{"owner", "Wolf pack", "WLF", 1, 0},
                 {"applicant", "Lone wolf", "GRW", 0, 0},
                 {"bear", "Bears", "BRS", 1, 3},
                 {"fox", "Foxes", "FOX", 1, 0}};
  for (const Founded& f : founded)
    ASSERT_NE(Found(finder, f.player, f.name, f.tag, f.type, f.minRank), nullptr) << f.name;
  ASSERT_TRUE(LogIn("seeker"));
  Become("seeker", nullptr);
  const auto shown = [&] {
    std::set<std::string> tags;
    for (engine::SceneObject* row : finder.clansTab->ShownRows())
      tags.insert(row->GetComponent<ClanItem>()->_info->shortName);
    return tags;
  };
  using Tags = std::set<std::string>;

  // Opened: every type and rank of the clans with room; the rank selector shows the player's best rank.
  find.SetActive(true);
  Settle();
  EXPECT_EQ(shown(), (Tags{"WLF", "GRW", "BRS", "FOX"}));
  EXPECT_EQ(finder.typeFilter->value(), "any");
  EXPECT_EQ(finder.rangFilter->states(), (std::vector<std::string>{"ui_any", "r1", "r2", "r3", "r4"}));
  EXPECT_EQ(finder.rangFilter->index(), gps->MyMaxRank());
  auto sent = LastForm();
  EXPECT_EQ(sent["type"], "-1");
  EXPECT_EQ(sent.count("rank"), 0u);
  EXPECT_EQ(sent["accept"], "1");

  // Typed text is cleaned as names are, cut at 32 characters, and the find button sends it alone.
  struct Search {
    const char* typed;
    const char* sent;
    Tags tags;
  } searches[] = {
      {"wolf", "wolf", {"WLF", "GRW"}},
      {"<wolf>", "wolf", {"WLF", "GRW"}},
      {"foxes foxes foxes foxes foxes foxes", "foxes foxes foxes foxes foxes fo", {}},
      {"fOx", "fOx", {"FOX"}},
  };
  for (const Search& s : searches) {
    finder.findInput->set_value("");
    finder.findInput->Insert(s.typed);
    EXPECT_EQ(finder.findInput->value(), s.sent) << s.typed;
    Press(finder.findButton);
    Settle();
    sent = LastForm();
    EXPECT_EQ(sent["find"], s.sent) << s.typed;
    EXPECT_EQ(sent.count("type") + sent.count("rank") + sent.count("accept"), 0u) << s.typed;
    EXPECT_EQ(shown(), s.tags) << s.typed;
  }

  // The selectors filter the list: the type's last entry and the first rank send no filter.
  struct Step {
    LRButton* selector;
    int index;
    const char* type;
    const char* rank;  // none: not sent
    Tags tags;
  } steps[] = {
      {finder.typeFilter.get(), 1, "1", nullptr, {"WLF", "BRS", "FOX"}},
      {finder.rangFilter.get(), 2, "1", "2", {"WLF", "FOX"}},
      {finder.typeFilter.get(), 0, "0", "2", {"GRW"}},
      {finder.typeFilter.get(), 2, "-1", "2", {"WLF", "GRW", "FOX"}},
      {finder.rangFilter.get(), 0, "-1", nullptr, {"WLF", "GRW", "BRS", "FOX"}},
  };
  for (const Step& s : steps) {
    s.selector->set_index(s.index);
    Settle();
    sent = LastForm();
    EXPECT_EQ(sent["type"], s.type) << s.type << " " << (s.rank ? s.rank : "-");
    EXPECT_EQ(sent.count("rank") ? sent["rank"] : std::string("-"), s.rank ? s.rank : "-");
    EXPECT_EQ(sent["accept"], "1");
    EXPECT_EQ(shown(), s.tags) << s.type << " " << (s.rank ? s.rank : "-");
  }
}

}  // namespace
}  // namespace vexel::testing
