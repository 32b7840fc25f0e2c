/*
 * Loads the menu scene in a test world and checks what comes of it: dialogs shown, analytics
 * events, hook calls, stored prefs and the look of the models. Prefs, battle data and names are
 * set before the load, because start-up acts on them; squad, link and model tests act on a loaded
 * menu and then run frames so that its routines can advance. The link tests build on the squad
 * fixture and record room joins instead of making them. Several values used here are static or
 * global, so tests that fill the shared resource caches empty them again.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/app/Localize.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/combat/ShaderColorChanger.h"
#include "game/combat/WSkinMeshResources.h"
#include "game/combat/WeaponScript.h"
#include "game/data/DressDescObj.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponSkins.h"
#include "game/data/SkinDescObj.h"
#include "game/net/DizuvoNetwork.h"
#include "game/ui/frame/MessageBox.h"
#include "game/ui/frame/MenuTesting.h"

namespace vexel {
namespace {

using testing::MenuWorld;

// A missing key and a value that is not a string both give an empty string, so a wrong event fails
// the comparison instead of crashing the test.
std::string Text(const sdk::AnalyticsEvent& e, const std::string& key) {
  const auto it = e.values.find(key);
  const std::string* s = it == e.values.end() ? nullptr : it->second.AsString();
  return s ? *s : std::string();
}

// ---- start-up

struct PostBattle {
  const char* name;
  int gamesPlayed;
  int64_t mapId;
  const char* mapName;
  // Dereferenced for each row below, so a new row must hold a value here.
  std::optional<EndGameType> result;
  bool rateApp, video, offers;
};

TEST(MainMenuStartup, PostBattleDialogsFollowTheLastBattle) {
  // Each later row changes one input of the first or second, so a failure points at one condition.
  // The tutorial and "no map" rows are the first without its rate-app dialog; the exit row is the
  // second without its video dialog.
  const PostBattle cases[] = {
      {"third game: rate-app instead of offers", 3, 1, "arena", EndGameType::lose, true, false, false},
      {"fourth game: no rate-app", 4, 1, "arena", EndGameType::lose, false, true, true},
      {"tutorial", 3, 1, "m_sr_tutorial", EndGameType::lose, false, false, true},
      {"no map", 3, INT64_MAX, "arena", EndGameType::lose, false, false, true},
      {"left by exit", 4, 1, "arena", EndGameType::exit, false, false, true},
  };
  for (const PostBattle& c : cases) {
    MenuWorld w;
    // Pins the server clock to a known value, so the time stored with the rate-app dialog can be
    // checked.
    w.ss->SetServerTime(1.8e9, engine::Time::realtimeSinceStartup());
    engine::Prefs::SetInt("games_played", c.gamesPlayed);
    TempMap last;
    last.Id = c.mapId;
    last.mapName = c.mapName;
    w.oh->tempMap = last;  // the battle just left becomes the last one when the menu loads
    EndGameStats stats;
    stats.endGameType = *c.result;
    // Has to be in place before the load, which picks the dialogs from it.
    w.gps->lastBattleStats = stats;
    w.Load("MainMenu");
    EXPECT_EQ(w.Shown("dialog_rateapp"), c.rateApp) << c.name;
    EXPECT_EQ(w.Shown("dialog_video2"), c.video) << c.name;
    EXPECT_EQ(w.Shown("OffersPopup"), c.offers) << c.name;
    if (c.rateApp) {
      // The tolerance of 5 allows for seconds that pass while the menu loads.
      EXPECT_NEAR(engine::Prefs::GetInt("rateappt", 0), 1.8e9, 5);
      // Called directly, without closing the dialog: the offers held back during the load must
      // come up now.
      MainMenu::meinMenu()->ShowOffers();
      EXPECT_TRUE(w.Shown("OffersPopup")) << "owed until the rate-app dialog closes";
    }
  }
}

TEST(MainMenuStartup, FirstEntryNamelessPlayerAndTheInterruptedBattleReport) {
  MenuWorld w;
  w.gps->set_playerName("");
  // Five fields parted by semicolons, sent in this order as game_mode, level_name, level_count,
  // result and time; the last one, 95, is the time.
  engine::Prefs::SetString("game_closed", "teams;arena;12;game_closed;95");
  engine::Prefs::SetInt("battleCount", 12);
  w.Load("MainMenu");
  EXPECT_TRUE(w.Shown("dialog_name"));
  EXPECT_FALSE(w.Shown("OffersPopup"));
  ASSERT_EQ(w.Events("custom").size(), 1u);
  EXPECT_EQ(Text(w.Events("custom")[0], "main_menu"), "first_enter");
  ASSERT_EQ(w.Events("level_finish").size(), 1u);
  const auto closed = w.Events("level_finish")[0];
  EXPECT_EQ(Text(closed, "game_mode"), "teams");
  EXPECT_EQ(Text(closed, "level_name"), "arena");
  EXPECT_EQ(Text(closed, "level_count"), "12");
  EXPECT_EQ(Text(closed, "result"), "game_closed");
  EXPECT_EQ(Text(closed, "time"), "95");
  // The default differs from the expected value, so a removed key would fail: the sent report is
  // overwritten, not deleted.
  EXPECT_EQ(engine::Prefs::GetString("game_closed", "x"), "");
  EXPECT_EQ(w.gps->battleCount, 12);

  // A later entry: no first-visit event; a short report stays for the next start.
  engine::LogCapture log;
  engine::Prefs::SetString("game_closed", "teams;arena;12");
  w.Load("MainMenu");
  // Events of both loads add up in this world, so a count still at one means that the second load
  // sent none.
  EXPECT_EQ(w.Events("custom").size(), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Error: game_closed length not correct"));
  EXPECT_EQ(engine::Prefs::GetString("game_closed", ""), "teams;arena;12");
}

// ---- squads

class Squad : public ::testing::Test {
 protected:
  MenuWorld w;
  // Belongs to the scene loaded in SetUp; another Load would bring a new MainMenu and leave this
  // pointer stale.
  MainMenu* menu = nullptr;
  void SetUp() override {
    w.Load("MainMenu");
    menu = MainMenu::meinMenu();
    // A fatal failure here keeps gtest from running the test body, so the tests use the pointer
    // without checking it.
    ASSERT_NE(menu, nullptr);
  }
};

TEST_F(Squad, JoinSendsTheCodeAndAnAnswerOfNoOwnerLeavesWithAMessage) {
  // With the texts reset, a message shows its own key, which the label is compared with below.
  Localize::Reset();
  w.backend.AnswerWith("0");
  menu->JoinSquad("abcdefg", false);
  EXPECT_EQ(MainMenu::SquadCode, "ABCDEFG");
  // The code is set at once, but the server's answer arrives some frames later and only then
  // clears it.
  ASSERT_TRUE(w.RunUntil([&] { return !MainMenu::isSquad(); }));
  const auto sent = w.Requests(2100);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].find("key=ABCDEFG"), std::string::npos);
  EXPECT_NE(sent[0].find("master=0"), std::string::npos);
  EXPECT_TRUE(w.Shown("dialog_message"));
  EXPECT_EQ(Plex2UI::FindDialog<MessageBox>("dialog_message")->label->text(), "ui_nosquaderror");
  EXPECT_EQ(w.hooks.Count("chatDisconnectChannel(2)"), 1);
}

TEST_F(Squad, AnOwnerAnswerStaysAndAChannelUnusableForFiveSecondsLeaves) {
  w.backend.AnswerWith("9");
  menu->JoinSquad("QWERTYU", true);
  EXPECT_EQ(MainMenu::squadOwnerId, 7) << "the master owns it until the answer";
  ASSERT_TRUE(w.RunUntil([&] { return MainMenu::squadOwnerId == 9; }));
  EXPECT_TRUE(MainMenu::isSquad());
  EXPECT_GE(w.hooks.Count("chatJoinChannel(2,sqQWERTYU)"), 1);
  // At 0.02 s a frame this is 240 frames. The squad must stand after 220 (4.4 s) and be gone after
  // 260 (5.2 s), which brackets the five seconds and leaves room for frames already spent waiting
  // for the answer.
  const int frames = static_cast<int>(4.8 / 0.02);
  w.Frames(frames - 20);
  EXPECT_TRUE(MainMenu::isSquad());
  w.Frames(40);
  EXPECT_FALSE(MainMenu::isSquad());
}

TEST_F(Squad, TheMasterIsTheOwnerAmongTheMembersElseTheSmallestIdAndEachChangeIsAnnounced) {
  w.backend.AnswerWith("9");
  w.hooks.memberIds = {"5", "9"};
  int announced = 0;
  struct Listener : engine::Behaviour {
    int* count = nullptr;
    void MasterSquad() { ++*count; }
    ENGINE_MESSAGES_INLINE(Listener, MasterSquad)
  };
  w.world.Spawn("listener").AddComponent<Listener>().count = &announced;
  menu->JoinSquad("QWERTYU", false);
  ASSERT_TRUE(w.RunUntil([&] { return MainMenu::squadOwnerId == 9; }));
  // An unusable channel would end the squad after five seconds, as the test above shows.
  w.hooks.canChat = true;
  w.Frames(3);
  EXPECT_EQ(MainMenu::squadMasterId, 9);
  // Owner 3 is not among members 5 and 9, so the smaller id, 5, becomes master.
  MainMenu::squadOwnerId = 3;
  w.Frames(3);
  EXPECT_EQ(MainMenu::squadMasterId, 5);
  // Three frames ran after each change, so an announcement made every frame would give more than
  // two.
  EXPECT_EQ(announced, 2) << "once per change";
}

TEST_F(Squad, AnInvitationOfAMemberIsOnlyLogged) {
  w.hooks.memberPlayerIds = {12};
  menu->InviteUserToSquad("12", "QWERTYU");
  menu->InviteUserToSquad("13", "QWERTYU");
  EXPECT_EQ(w.hooks.Count("chatSendSystemMessage(13,inviteSq,QWERTYU,7)"), 1);
  EXPECT_EQ(w.hooks.Count("chatOnSendSquadInvite(13,QWERTYU)"), 1);
  // Compares by prefix, so a message to player 12 fails the test whatever its command and data.
  // With no match find_if returns the end and the difference is zero.
  EXPECT_EQ(w.hooks.calls.end() - std::find_if(w.hooks.calls.begin(), w.hooks.calls.end(),
                                               [](const std::string& c) { return c.starts_with("chatSendSystemMessage(12"); }),
            0);
}

// ---- links

class DeepLinks : public Squad {
 protected:
  std::vector<online::RoomCreateOptions> joins;
  void SetUp() override {
    Squad::SetUp();
    // Keeps the options of each requested join, so a test can inspect them without a room being
    // made.
    MainMenu::ensureJoinOrCreate = [this](online::RoomCreateOptions rco) { joins.push_back(std::move(rco)); };
    DizuvoNetwork::set_offlineMode(true);  // offline counts as connected and ready
  }
  // Offline mode is static and would otherwise carry over into later tests.
  void TearDown() override { DizuvoNetwork::set_offlineMode(false); }
  void Open(std::vector<std::string> links) {
    // All links are handed over before a frame runs, so the menu meets them as one batch.
    for (auto& link : links) w.oh->onDeepLinkActivated(link);
    w.Frames(4);
  }
};

TEST_F(DeepLinks, AConfirmedRoomLinkLeavesTheSquadAndJoinsWithTheExpectedTeam) {
  MainMenu::SquadCode = "QWERTYU";
  // Game type 4 ("4"), "q", the room letters, then c = 13 ("r"): team 1, 6 players.
  Open({"vexel://open/room/?name=4qabcr"});
  ASSERT_TRUE(w.Shown("dialog_confirmation"));
  EXPECT_TRUE(joins.empty()) << "nothing before the player agrees";
  // No frames run before the checks below, so the join has to be requested within the click
  // itself.
  EXPECT_TRUE(w.Click("dialog_confirmation_ok"));
  ASSERT_EQ(joins.size(), 1u);
  // The last letter is cut from the name: "4qabcr" leads to room "4qabc".
  EXPECT_EQ(joins[0].roomName, "4qabc");
  EXPECT_EQ(joins[0].newGameType, 4);
  EXPECT_EQ(joins[0].ExpectedPlayersCount, 6);
  EXPECT_TRUE(joins[0].warmup);
  EXPECT_EQ(joins[0].subGameType, online::SubGameType::deepLink);
  EXPECT_FALSE(MainMenu::isSquad());
  EXPECT_EQ(MainMenu::ExpectedTeamInRoomAndSquad->ExpectedTeam, 1);
  EXPECT_EQ(MainMenu::ExpectedTeamInRoomAndSquad->ExpectedRoomName, "4qabc");
}

TEST_F(DeepLinks, RefusedBadAndEarlierLinksDoNothing) {
  Open({"vexel://open/room?name=4wabcd"});  // second letter not "q"
  EXPECT_FALSE(w.Shown("dialog_confirmation"));
  Open({"vexel://open/room?name=4qabcd"});
  EXPECT_TRUE(w.Click("dialog_confirmation_cancel"));
  EXPECT_TRUE(joins.empty());

  Open({"vexel://open/squad?id=QWERTYU", "vexel://open/profile?id=1f"});
  EXPECT_FALSE(w.Shown("dialog_confirmation")) << "only the last link counts";
  // The id in a profile link is hexadecimal: 1f is 16 + 15 = 31.
  EXPECT_EQ(w.hooks.Count("openProfile(31)"), 1);
  EXPECT_TRUE(w.oh->deepLinks().empty());

  Open({"vexel://open/squad?id=asdfghj"});
  EXPECT_TRUE(w.Click("dialog_confirmation_ok"));
  // The code from the link is raised to upper case, as in a direct JoinSquad.
  EXPECT_EQ(MainMenu::SquadCode, "ASDFGHJ");
}

}  // namespace
}  // namespace vexel

namespace vexel {
namespace {

struct DressReceiver : engine::Behaviour {
  std::vector<std::string> dresses;
  // A value that is not a string is recorded as "?", so it fails the comparison.
  void DressSkin(const engine::Value& v) { dresses.push_back(v.AsString() ? *v.AsString() : "?"); }
  ENGINE_MESSAGES_INLINE(DressReceiver, DressSkin)
};

TEST(MenuRoom, TheModelWearsTheSkinsDefaultDressInItsEmptySlotsOnly) {
  MenuWorld w;
  w.Load("MainMenu");
  MainMenu& menu = *MainMenu::meinMenu();
  auto& model = w.world.Spawn("model");
  // ApplyDress looks for the model as the first child of roomCharacter.
  model.transform().SetParent(&menu.roomCharacter->transform(), false);
  auto& receiver = model.AddComponent<DressReceiver>();
  DressDescObj gloves;
  gloves.id = 40;
  gloves.group = DressGroup::hand;
  DressDescObj hat;
  hat.id = 41;
  hat.group = DressGroup::head;
  auto skin = std::make_shared<SkinDescObj>();
  skin->defaultDress = {&gloves, &hat};
  w.is->skins = {skin};
  menu.ApplyDress(9, {7, -1, 5}, 1);  // skin 9 is not in the catalogue: skin 0
  ASSERT_EQ(receiver.dresses.size(), 1u);
  // Skin, team, then the three dress slots. Skin 9 became 0 and the slot with -1 took the gloves,
  // 40; 7 and 5 stayed, and the hat, 41, was left out because its slot was taken.
  EXPECT_EQ(receiver.dresses[0], "0;1;7;40;5");
  // The skin points at gloves and hat, locals that are destroyed before w, so it leaves the
  // catalogue first.
  w.is->skins.clear();
}

TEST(MenuRoom, TheHandWeaponWearsEachSkinAndGetsItsOwnMeshesBack) {
  MenuWorld w;
  w.Load("MainMenu");
  MainMenu& menu = *MainMenu::meinMenu();
  auto mesh = [](const std::string& name) { return std::make_shared<engine::Mesh>(name); };
  // Skin 0 has its own showcase mesh and a colour effect; skin 1 only a material.
  auto meshSkin = std::make_shared<WSkinDescObj>();
  meshSkin->ShaderColorMode = SpecialColorMode::transfusion;
  w.is->weaponSkins = {meshSkin, std::make_shared<WSkinDescObj>()};
  WeaponSkins::Reset();
  ResourceManager& rm = *Vexel::RM;
  auto matA = std::make_shared<engine::Material>("A"), matB = std::make_shared<engine::Material>("B"),
       plain = std::make_shared<engine::Material>("Plain");
  rm.weaponSkins.Preset(0, matA);
  rm.weaponSkins.Preset(1, matB);
  auto res = std::make_shared<WSkinMeshResources>();
  // One mesh for two hand parts: only the first part changes its mesh under skin 0.
  res->ShopMeshes = {mesh("shop0")};
  res->DefaultShopMeshes = {mesh("own0"), mesh("own1")};
  rm.weaponsMeshRes.Preset(0, res);
  rm.charWeaponsGO.Preset(MainMenu::WEAPON_IN_HAND_ID,
                          std::make_shared<engine::Template>("Weapon4", [plain](engine::SceneObject& root) {
                            root.AddComponent<WeaponScript>().shopGoPrefab =
                                std::make_shared<engine::Template>("Shop4", [plain](engine::SceneObject& shop) {
                                  shop.AddComponent<engine::MeshRenderer>().set_sharedMaterial(plain);
                                });
                          }));
  std::vector<engine::SceneObject*> parts;
  for (int k = 0; k < 2; ++k) {
    engine::SceneObject& part = w.world.Spawn("part" + std::to_string(k), &menu.WeaponInHand->transform());
    part.AddComponent<engine::MeshFilter>().sharedMesh = mesh("editor" + std::to_string(k));
    part.AddComponent<engine::MeshRenderer>();
    parts.push_back(&part);
  }
  auto look = [&](int k) {
    const auto* f = parts[static_cast<size_t>(k)]->GetComponent<engine::MeshFilter>();
    const auto m = parts[static_cast<size_t>(k)]->GetComponent<engine::MeshRenderer>()->sharedMaterial();
    return (f->sharedMesh ? f->sharedMesh->name() : "") + "/" + (m ? m->shader : "");  // a copy keeps the shader
  };
  struct Case {
    int skin;
    const char* first;
    const char* second;
    bool colour;
  };
  // The order matters, as each case starts from the look the last one left. Skin 0 puts shop0 on
  // the first part; skin 1 has no mesh, so that part gets own0 back. Only -1 resets both parts,
  // with their own meshes and the plain material.
  for (const Case& c : {Case{1, "editor0/B", "editor1/", false}, Case{0, "shop0/A", "editor1/", true},
                        Case{1, "own0/B", "editor1/", false}, Case{-1, "own0/Plain", "own1/Plain", false}}) {
    menu.CustomizeCharWeapon(c.skin);
    w.Frames(6);
    EXPECT_EQ(look(0), c.first) << c.skin;
    EXPECT_EQ(look(1), c.second) << c.skin;
    // The colour effect must also go away again when the next skin has none.
    EXPECT_EQ(parts[0]->GetComponent<ShaderColorChanger>() != nullptr, c.colour) << c.skin;
  }
  // A skin outside the registry leaves the look as it was.
  menu.CustomizeCharWeapon(7);
  w.Frames(3);
  EXPECT_EQ(look(0), "own0/Plain");
  // These caches are reached through the global Vexel::RM, so the preset entries would outlast
  // this test.
  rm.weaponSkins.Clear();
  rm.weaponsMeshRes.Clear();
  rm.charWeaponsGO.Clear();
  w.is->weaponSkins.clear();
  WeaponSkins::Reset();
}

}  // namespace
}  // namespace vexel
