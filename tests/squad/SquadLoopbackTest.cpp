// Squad members and, at the end, ten lobby players, each with its own chat connection to servers/chat on
// 127.0.0.1 (logins checked by the back end), profile, back-end client and
// online manager against the room server: readiness counted from each one's
// own join, the master's one matchmaking for all (with the squad's count and
// highest rating) followed by everyone into one room, a member turning back
// stopping it everywhere, a member's forged "play" dropped by the others and a
// member beyond the mode's squad size kicked.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/data/DataLinks.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/net/NetTesting.h"
#include "engine/prefs/Prefs.h"
#include "game/net/online/OnlineLinks.h"
#include "game/net/online/OnlineManager.h"
#include "game/net/online/OnlineTesting.h"
#include "game/net/photon/NetworkingPeer.h"
#include "game/social/chat/ChatTesting.h"
#include "game/social/chat/PlayChatAdapter.h"
#include "game/ui/frame/HomeMenu.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/play/CompetitiveLobby.h"
#include "game/ui/play/PlayInstall.h"
#include "game/social/clans/ClanMenu.h"
#include "game/social/clans/MyClanMenu.h"
#include "game/ui/play/SquadPanel.h"
#include "servers/backend/BackendTesting.h"
#include "servers/backend/FormBody.h"
#include "servers/backend/ProfileRules.h"
#include "servers/backend/TokenCheck.h"
#include "servers/chat/ChatEnetRunner.h"
#include "servers/room/TestWorld.h"

namespace vexel {
namespace {

using online::OnlineManager;

struct Member {
  Member(int id, const std::string& token, const std::string& backendUrl)
      : chat(id, token),
        play(chat::MakePlayChat([this] { return static_cast<chat::IChatManager*>(chat.chat); })),
        net(backendUrl, id) {
    InstallDataLinks();
    net.ss->secret_token = token;
    engine::SceneObject& root = net.world.Spawn("profile");
    root.AddComponent<InventoryScript>();
    gps = &root.AddComponent<GameParamsScript>();
    gps->Init();
    gps->playerId = id;
    gps->_playerRating.assign(20, 0);  // one per game type, as a login gives
    manager = net.manager;
    root_ = &net.world.Spawn("app root").AddComponent<ObjectsHolderScript>();  // the room's map
    MakeCurrent();
    panel = &SquadPanel::Build(net.world.Spawn("squad_panel"));
    // The home screen that holds the panel, for the squad's member list.
    engine::SceneObject& homeObject = net.world.Spawn("home");
    homeObject.SetActive(false);
    home = &homeObject.AddComponent<HomeMenu>();
    home->squadPanel = engine::Ref<engine::SceneObject>(&panel->gameObject());
  }
  ~Member() { MakeCurrent(); }
  void MakeCurrent() {
    net.MakeCurrent();
    Vexel::GPS = engine::Ref<GameParamsScript>(gps);
    Vexel::OH = engine::Ref<ObjectsHolderScript>(root_);
    OnlineManager::Instance = engine::Ref<OnlineManager>(manager);
    HomeMenu::Instance = engine::Ref<HomeMenu>(home);
    PlayChat::Install([p = play.get()] { return p; });
  }
  void Frame(float seconds = 0.02f) {
    MakeCurrent();
    chat.Frame();
    if (panel->replayGuardOpen()) panel->MainUpdate();
    net.world.Step(seconds);
  }
  bool Following() const { return manager->currentProcess() && manager->currentProcess()->Alive(); }
  size_t Members() { return play->GetMembers(PlayChat::kSquadSlot).value_or(std::vector<std::string>{}).size(); }
  Room* room() { return net.room(); }

  // The chat and its adapter outlive the world that holds the panel.
  chat::testing::ChatClient chat;
  std::unique_ptr<PlayChat> play;
  online::testing::OnlineClient net;
  GameParamsScript* gps = nullptr;
  OnlineManager* manager = nullptr;
  SquadPanel* panel = nullptr;
  HomeMenu* home = nullptr;
  ObjectsHolderScript* root_ = nullptr;
};

class SquadLoopback : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { photon::InstallPhotonPeer(); }
  virtual int Players() const { return 3; }
  virtual bool InSquad() const { return true; }
  void SetUp() override {
    ASSERT_TRUE(backend.started());
    ASSERT_TRUE(rooms.started());
    photon::NetworkingPeer::NameServerHost = rooms.name();
    prefsPath = ::testing::TempDir() + std::string("squad-") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite";
    std::remove(prefsPath.c_str());
    engine::Prefs::Open(prefsPath);
    online::testing::ResetRegions();
    online::InstallOnlineLinks();
    servers::chat::ChatServerConfig config;
    const std::string url = backend.server().Url();
    config.auth = servers::room::MakeUrlProvider(url.substr(0, url.size() - 1) + servers::backend::kTokenCheckPath);
    server = std::make_unique<servers::chat::ChatEnetRunner>(config);
    ASSERT_TRUE(server->StartThread());
    chat::ChatSettings settings;
    settings.address = server->Address();
    chat::ChatSettings::Override(settings);
    OnlineManager::links().isSquad = [] { return MainMenu::isSquad(); };
    for (int i = 0; i < Players(); ++i) AddMember(static_cast<char>('a' + i));
    // One map for teams (4), for the room the master makes (after the data links' own), and one for bomb (8).
    ObjectsHolderScript::links().builtInMaps = [] {
      static std::vector<BuiltInMap> maps(2);
      for (size_t i = 0; i < maps.size(); ++i) {
        maps[i].sceneName = "arena";
        maps[i].gameTypesFlags = 1 << (i == 0 ? 4 : 8);
        maps[i].AvailableLevelFlags = -1;
      }
      return &maps;
    };
    if (InSquad()) {
      MainMenu::SquadCode = "QWERTYU";
      MainMenu::squadMasterId = members[0]->gps->playerId;
    }
    for (auto& m : members) m->chat.chat->LoginToService();
    ASSERT_TRUE(Pump([&] {
      for (auto& m : members)
        if (!m->chat.connected()) return false;
      return true;
    }));
  }
  // A member logged in at the back end, not yet on the chat service.
  Member& AddMember(char letter) {
    const auto [id, token] = servers::backend::testing::LoginPlayer(backend, "mob@" + std::string(32, letter));
    EXPECT_GT(id, 0);
    tokens[id] = token;
    // The squad's channel is theirs whom the back end knows joined it, the first member making it.
    if (InSquad()) {
      EXPECT_NE(servers::backend::testing::JoinSquad(backend, id, token, "QWERTYU", members.empty()), "0");
    }
    members.push_back(std::make_unique<Member>(id, token, backend.server().Url()));
    return *members.back();
  }
  // A won match of teams for `m` at the back end, moving its rating there by `by`.
  void WinRating(const Member& m, int by) {
    backend.Post({{"gt", "4"}, {"id", std::to_string(m.gps->playerId)}, {"requestCode", "14"}, {"room", "r1"},
                  {"token", tokens[m.gps->playerId]}});  // the match's start report
    const std::string answer = backend.Post(
        {{"bonuses", ""}, {"crc", "36"}, {"dead", "2"}, {"deltaexp", "0"}, {"deltafrags", "3"}, {"deltakills", "3"},
         {"deltamoney", "0"}, {"egt", "2"}, {"game", "4"}, {"id", std::to_string(m.gps->playerId)},
         {"mission", "0"}, {"newlevel", "0"}, {"oldexp", "0"}, {"rating", std::to_string(by)},
         {"requestCode", "15"}, {"room", "r1"}, {"timestamp", "1"}, {"token", tokens[m.gps->playerId]},
         {"win", "1"}});
    EXPECT_TRUE(answer.starts_with("0^")) << answer;
  }
  // The matchmaking requests the back end received (drop reports left out).
  std::vector<servers::backend::FormBody> Matchmaking() {
    std::lock_guard lock(mutex);
    return matchmaking;
  }
  // The drop reports received: "<player id> <reason>".
  std::vector<std::string> Drops() {
    std::lock_guard lock(mutex);
    return drops;
  }
  servers::backend::BackendConfig Observed() {
    servers::backend::BackendConfig c;
    if (!startFixture.empty()) c.fixturePath = startFixture;
    c.onRequest = [this](const std::string& body) {
      auto form = servers::backend::ParseFormBody(body);
      const std::string* code = form ? form->Find("requestCode") : nullptr;
      if (code == nullptr || *code != "1401") return;
      std::lock_guard lock(mutex);
      if (const std::string* drop = form->Find("drop")) drops.push_back(*form->Find("id") + " " + *drop);
      else matchmaking.push_back(std::move(*form));
    };
    return c;
  }
  void TearDown() override {
    members.clear();
    MenuHooks::Reset();
    server.reset();
    PlayChat::Install(nullptr);
    MainMenu::SquadCode.reset();
    MainMenu::squadMasterId = 0;
    HomeMenu::Instance = {};
    Vexel::OH = {};
    OnlineManager::Instance = {};
    OnlineManager::links() = {};
    Vexel::GPS = {};
    chat::ChatManager::links() = {};
    chat::ChatManager::Reset();
    ObjectsHolderScript::links() = {};
    DizuvoNetwork::Use(nullptr);
    engine::Prefs::Close();
    std::remove(prefsPath.c_str());
  }
  bool Pump(const std::function<bool()>& done, int ms = 8000) {
    return vexel::testing::FrameUntil([&] {
      for (auto& m : members) m->Frame(step);
      // Paced, a frame of game time takes at least as long in real time, so a
      // line on the loopback reaches every client in about the same frame.
      if (paced) std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(step * 1000)));
    }, done, ms);
  }
  void JoinSquad(Member& m) {
    m.MakeCurrent();
    m.panel->OnLocalPlayerJoinSquad();
    ASSERT_TRUE(Pump([&] { return m.panel->replayGuardOpen(); }));
  }
  void Ready(Member& m, bool on) {
    m.MakeCurrent();
    m.panel->set_ready(on);
  }

  float step = 0.02f;  // game seconds a frame
  bool paced = false;
  // Another start configuration of the back end, set by a suite before its tests.
  static inline std::string startFixture;
  std::mutex mutex;
  std::vector<servers::backend::FormBody> matchmaking;
  std::vector<std::string> drops;
  servers::backend::testing::TestBackend backend{Observed()};
  servers::room::testing::EnetWorld rooms;
  std::string prefsPath;
  std::unique_ptr<servers::chat::ChatEnetRunner> server;
  std::map<int, std::string> tokens;
  std::vector<std::unique_ptr<Member>> members;
  engine::LogCapture log;
};

TEST_F(SquadLoopback, AllReadyStartOneMatchmakingAndATurnBackStopsIt) {
  Member& master = *members[0];
  Member& b = *members[1];
  Member& c = *members[2];
  JoinSquad(master);
  JoinSquad(b);
  ASSERT_TRUE(Pump([&] { return master.Members() == 2 && b.Members() == 2; }));
  Ready(master, true);
  Ready(b, true);
  ASSERT_TRUE(Pump([&] { return master.panel->readyMask().count(b.gps->playerId) && b.panel->readyMask().size() >= 2; }));

  // The third member hears those lines as history and counts none of them;
  // its join resets the others.
  JoinSquad(c);
  ASSERT_TRUE(Pump([&] { return master.Members() == 3 && b.Members() == 3 && c.Members() == 3; }));
  for (auto* m : {&master, &b, &c}) {
    for (const auto& [id, flag] : m->panel->readyMask()) EXPECT_FALSE(flag) << id;
    EXPECT_FALSE(m->panel->ready());
    EXPECT_FALSE(m->Following());
  }

  log.Clear();
  for (auto* m : {&master, &b, &c}) Ready(*m, true);
  ASSERT_TRUE(Pump([&] {
    return b.Following() && c.Following() && log.Contains("START SQUAD MATCHMAKE. PLAYERS COUNT: 3");
  }));
  const engine::ValueArray& args = master.manager->processArguments();
  ASSERT_GE(args.size(), 4u);
  EXPECT_EQ(args[2].AsInteger(), 3);
  EXPECT_EQ(b.manager->currentProcess()->alias(), "_FakeLoop");  // the popup only

  // A member's forged "play" is dropped by everyone else.
  b.MakeCurrent();
  b.play->SendTextMessage(PlayChat::kSquadSlot, "play", "play", "0abcdefghij");
  const std::string forged = "dropped \"play\" from " + std::to_string(b.gps->playerId) + ": not the master";
  ASSERT_TRUE(Pump([&] { return log.Contains(engine::LogLevel::Warning, forged); }));

  // A member turning back stops the matchmaking on every client.
  Ready(c, false);
  ASSERT_TRUE(Pump([&] { return !b.Following() && !c.Following(); }));
}

TEST_F(SquadLoopback, TheMastersOneMatchmakingTakesTheSquadIntoOneRoom) {
  Member& master = *members[0];
  Member& b = *members[1];
  Member& c = *members[2];
  WinRating(c, 20);  // the squad's highest rating in teams
  for (auto* m : {&master, &b, &c}) JoinSquad(*m);
  ASSERT_TRUE(Pump([&] {
    const auto& stats = master.panel->memberStats();
    return master.Members() == 3 && b.Members() == 3 && c.Members() == 3 && stats.count(c.gps->playerId) &&
           stats.at(c.gps->playerId).playerRating.size() > 4;
  }));
  const int highest = master.panel->memberStats().at(c.gps->playerId).playerRating[4];
  ASSERT_GT(highest, master.gps->playerRating()[4]);

  for (auto* m : {&master, &b, &c}) Ready(*m, true);
  ASSERT_TRUE(Pump([&] {
    for (auto* m : {&master, &b, &c})
      if (m->room() == nullptr) return false;
    master.MakeCurrent();
    return DizuvoNetwork::playerList().size() == 3;
  }, 20000));
  for (auto* m : {&b, &c}) EXPECT_EQ(m->room()->Name(), master.room()->Name());

  // One request, from the master, for three players at the highest rating; its key named the room.
  const auto asked = Matchmaking();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(*asked[0].Find("id"), std::to_string(master.gps->playerId));
  EXPECT_EQ(*asked[0].Find("cnt"), "3");
  EXPECT_EQ(*asked[0].Find("rank"), std::to_string(highest));
  for (auto* m : {&b, &c}) EXPECT_EQ(m->manager->GetRoomKey(), *asked[0].Find("key")) << "from \"setRoomKey\"";
}

// The chat service holds five on a squad channel, so the master's kick is
// shown on a mode whose squads are three: the fourth joiner is kicked.
TEST_F(SquadLoopback, AJoinerBeyondTheModesSquadSizeIsKickedByTheMaster) {
  Member& late = AddMember('d');
  late.chat.chat->LoginToService();
  for (auto& m : members) {
    GameTypeConfig teams;
    teams.gametype = static_cast<GameType>(4);
    teams.maxPlayrsSquad = 3;
    m->gps->gameTypeConfig.push_back(teams);
  }
  ASSERT_TRUE(Pump([&] { return late.chat.connected(); }));
  for (size_t i = 0; i < 3; ++i) JoinSquad(*members[i]);
  ASSERT_TRUE(Pump([&] { return members[0]->Members() == 3; }));
  JoinSquad(late);
  const std::string master = std::to_string(members[0]->gps->playerId);
  auto kicked = [&](Member& m) {
    for (const auto& [sender, message] : m.chat.heard.privates)
      if (sender == master && message.size() >= 3 && message[2] == "kick") return true;
    return false;
  };
  ASSERT_TRUE(Pump([&] { return kicked(late); }));
  for (size_t i = 1; i < 3; ++i) EXPECT_FALSE(kicked(*members[i])) << "only the late joiner";
}

// Ten players asking the back end for bomb get one lobby key and meet on the
// lobby channel of the chat server; each client runs its own lobby.
class LobbyLoopback : public SquadLoopback {
 protected:
  int Players() const override { return 10; }
  bool InSquad() const override { return false; }
  void SetUp() override {
    SquadLoopback::SetUp();
    if (HasFatalFailure()) return;
    InstallPlayLinks();
    for (auto& m : members) {
      GameTypeConfig bomb;
      bomb.gametype = GameType::bomb;
      bomb.playersMax = 10;
      m->gps->gameTypeConfig.push_back(bomb);
      m->MakeCurrent();
      m->manager->QuickPlay(static_cast<int32_t>(GameType::bomb));
    }
    ASSERT_TRUE(Pump([&] {
      for (auto& m : members)
        if (Lobby(*m) == nullptr || !Lobby(*m)->IsLobbyFull()) return false;
      return true;
    }, 60000));
    ASSERT_EQ(Matchmaking().size(), 10u);
  }
  static CompetitiveLobby* Lobby(Member& m) { return m.manager->gameObject().GetComponent<CompetitiveLobby>(); }
  void Ready(Member& m) {
    m.MakeCurrent();
    Lobby(m)->OnReady();
  }
  // Matchmaking requests asked again after the lobby, and a drop report, by then.
  // `count` members asked again (each counted once) and `drop` was reported.
  bool Rematched(size_t count, const std::string& drop) {
    const std::vector<std::string> d = Drops();
    return Rematchers().size() >= count && std::find(d.begin(), d.end(), drop) != d.end();
  }
  // Who asked again after the ten first requests (a slow answer may be asked for twice).
  std::set<std::string> Rematchers() {
    const auto asked = Matchmaking();
    std::set<std::string> ids;
    for (size_t i = 10; i < asked.size(); ++i) ids.insert(*asked[i].Find("id"));
    return ids;
  }
  // Every member's id but `out`'s.
  std::set<std::string> AllBut(const Member& out) {
    std::set<std::string> ids;
    for (const auto& m : members)
      if (m.get() != &out) ids.insert(std::to_string(m->gps->playerId));
    return ids;
  }
};

TEST_F(LobbyLoopback, AllReadyPutTheTenIntoOneRoomTheSmallestIdMakingIt) {
  for (auto& m : members) EXPECT_EQ(Lobby(*m)->playerCount(), 10);
  // The joins are staggered by 0.1 s of game time per smaller id.
  paced = true;
  for (auto& m : members) Ready(*m);
  ASSERT_TRUE(Pump([&] {
    for (auto& m : members)
      if (m->room() == nullptr) return false;
    members[0]->MakeCurrent();
    return DizuvoNetwork::playerList().size() == 10;
  }, 60000));
  for (auto& m : members) EXPECT_EQ(m->room()->Name(), members[0]->room()->Name());
  for (auto& m : members) ASSERT_LE(members[0]->gps->playerId, m->gps->playerId);
  members[0]->MakeCurrent();
  EXPECT_TRUE(DizuvoNetwork::isMasterClient()) << "the smallest id made the room";
  EXPECT_TRUE(Drops().empty());
}

TEST_F(LobbyLoopback, ACancelBansBrieflyAndTheLeaverMakesTheOthersRematch) {
  Member& quitter = *members[4];
  quitter.MakeCurrent();
  const auto cancelled = std::chrono::steady_clock::now();
  Lobby(quitter)->OnCancel();
  const std::string drop = std::to_string(quitter.gps->playerId) + " 1";  // CancelInCompetitiveRoom
  ASSERT_TRUE(Pump([&] { return Rematched(9, drop); }, 60000));
  EXPECT_EQ(Rematchers(), AllBut(quitter)) << "everyone but the canceller";
  EXPECT_TRUE(quitter.gps->competitiveIsLocked());
  // The ban runs on the clock while the others rematch, which a loaded machine makes slow.
  const int64_t passed =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - cancelled).count();
  EXPECT_LE(quitter.gps->GetBanTimeSpan().count(), 30);
  EXPECT_GT(quitter.gps->GetBanTimeSpan().count() + passed + 1, 20) << passed << " s passed";
  EXPECT_EQ(Drops().size(), 1u);
}

TEST_F(LobbyLoopback, AMissedDeadlineBansAndReportsNotReadyWhileTheReadyRematch) {
  Member& late = *members[9];
  for (int i = 0; i < 9; ++i) Ready(*members[static_cast<size_t>(i)]);
  step = 0.25f;  // the 20 s of the ready phase pass in fewer frames
  const std::string drop = std::to_string(late.gps->playerId) + " 2";  // NotReady
  ASSERT_TRUE(Pump([&] { return Rematched(9, drop); }, 60000));
  EXPECT_TRUE(late.gps->competitiveIsLocked());
  EXPECT_GT(late.gps->GetBanTimeSpan().count(), 60) << "the long ban";
  EXPECT_EQ(Rematchers(), AllBut(late));
}

// Players old and rich enough to found and join clans.
class ClanWarLoopback : public SquadLoopback {
 protected:
  static void SetUpTestSuite() {
    SquadLoopback::SetUpTestSuite();
    std::ifstream in(servers::backend::FixtureFile("start.json"));
    auto fixture = engine::ParseJson(std::string(std::istreambuf_iterator<char>(in), {}), nullptr, {.comments = true});
    ASSERT_TRUE(fixture);
    (*fixture)["profile"]["exp"] = servers::backend::ExpForLevel(19);
    (*fixture)["profile"]["money"] = 5000;
    startFixture = (std::filesystem::temp_directory_path() / ("vexel-clanwar-" + std::to_string(::getpid()) + ".json")).string();
    std::ofstream(startFixture) << fixture->dump();
  }
  static void TearDownTestSuite() {
    std::filesystem::remove(startFixture);
    startFixture.clear();
  }
  std::string Ask(const Member& m, const std::string& code, servers::backend::testing::Fields fields) {
    fields.emplace_back("id", std::to_string(m.gps->playerId));
    fields.emplace_back("requestCode", code);
    fields.emplace_back("token", tokens[m.gps->playerId]);
    std::sort(fields.begin(), fields.end(), [](auto& x, auto& y) { return x.first < y.first; });
    return backend.Post(fields);
  }
};

TEST_F(ClanWarLoopback, TheMasterOfASquadOfOneClanSearchesAClanWarAndTheSquadFollows) {
  Member& master = *members[0];
  Member& b = *members[1];
  Member& c = *members[2];
  const auto founded = engine::ParseJson(
      Ask(master, "831", {{"home", ""}, {"minrank", "0"}, {"name", "Clan WAR"}, {"sname", "WAR"}, {"type", "1"}}));
  ASSERT_TRUE(founded && founded->contains("cid"));
  const int clanId = (*founded)["cid"].get<int>();
  for (Member* m : {&b, &c}) EXPECT_NE(Ask(*m, "835", {{"cid", std::to_string(clanId)}}).find("\"type\":1"), std::string::npos);
  auto clan = std::make_shared<data::ClanInfo>();
  clan->id = clanId;
  clan = data::Clans::internClan(clan);
  for (Member* m : {&master, &b, &c}) {
    m->gps->set_clan(clan);
    m->gps->clanWarConfig._teamMinCount = {{GameType::clanwarBomb, 3}, {GameType::clanwarBlitz, 3}};
  }
  ObjectsHolderScript::links().builtInMaps = [] {
    static std::vector<BuiltInMap> maps(1);
    maps[0].sceneName = "arena";
    maps[0].gameTypesFlags = (1 << 4) | (1 << 8) | (1 << 18);  // clan wars play their base types' maps
    maps[0].AvailableLevelFlags = -1;
    return &maps;
  };
  for (auto* m : {&master, &b, &c}) JoinSquad(*m);
  ASSERT_TRUE(Pump([&] {
    const auto& stats = master.panel->memberStats();
    for (auto* m : {&b, &c})
      if (!stats.count(m->gps->playerId) || !stats.at(m->gps->playerId).clan) return false;
    return master.Members() == 3;
  }));

  master.MakeCurrent();
  engine::SceneObject& tab = master.net.world.Spawn("myclan_menu");
  tab.SetActive(false);
  MyClanMenu& screen = ClanMenu::Fill<MyClanMenu>(tab);
  screen.onOpenWar();
  const int type = static_cast<int>(ClanMenu::IsClanWar().mode) + 1;
  ASSERT_TRUE(Pump([&] {
    for (auto* m : {&master, &b, &c})
      if (m->room() == nullptr) return false;
    return true;
  }, 20000));
  for (auto* m : {&b, &c}) EXPECT_EQ(m->room()->Name(), master.room()->Name());
  const auto asked = Matchmaking();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(*asked[0].Find("id"), std::to_string(master.gps->playerId));
  EXPECT_EQ(*asked[0].Find("gt"), std::to_string(type));
  EXPECT_EQ(*asked[0].Find("cnt"), "3");
  data::Clans::Reset();
}

}  // namespace
}  // namespace vexel
