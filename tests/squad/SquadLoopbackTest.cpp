// Three squad members, each with its own chat connection to servers/chat on
// 127.0.0.1 (logins checked by the back end), profile and online manager:
// readiness counted from each one's own join, the master's one matchmaking for
// all (with the squad's count), a member turning back stopping it everywhere, and a member's forged
// "play" dropped by the others.
#include <gtest/gtest.h>

#include <memory>

#include "engine/base/Log.h"
#include "game/app/Vexel.h"
#include "game/data/DataLinks.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/net/NetTesting.h"
#include "game/net/online/OnlineManager.h"
#include "game/social/chat/ChatTesting.h"
#include "game/social/chat/PlayChatAdapter.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/play/SquadPanel.h"
#include "servers/backend/BackendTesting.h"
#include "servers/backend/TokenCheck.h"
#include "servers/chat/ChatEnetRunner.h"

namespace vexel {
namespace {

using online::OnlineManager;

struct Member {
  Member(int id, const std::string& token)
      : chat(id, token), play(chat::MakePlayChat([this] { return static_cast<chat::IChatManager*>(chat.chat); })) {
    InstallDataLinks();
    engine::SceneObject& root = net.world.Spawn("root");
    root.AddComponent<InventoryScript>();
    gps = &root.AddComponent<GameParamsScript>();
    gps->Init();
    gps->playerId = id;
    manager = &net.world.Spawn("online").AddComponent<OnlineManager>();
    manager->popup = engine::Ref<engine::SceneObject>(&net.world.Spawn("popup"));
    manager->popup->SetActive(false);
    MakeCurrent();
    panel = &net.world.Spawn("squad_panel").AddComponent<SquadPanel>();
  }
  ~Member() { MakeCurrent(); }
  void MakeCurrent() {
    net.MakeCurrent();
    Vexel::GPS = engine::Ref<GameParamsScript>(gps);
    OnlineManager::Instance = engine::Ref<OnlineManager>(manager);
    PlayChat::Install([p = play.get()] { return p; });
  }
  void Frame() {
    MakeCurrent();
    chat.Frame();
    if (panel->replayGuardOpen()) panel->MainUpdate();
    net.world.Step(0.02f);
  }
  bool Following() const { return manager->currentProcess() && manager->currentProcess()->Alive(); }
  size_t Members() { return play->GetMembers(PlayChat::kSquadSlot).value_or(std::vector<std::string>{}).size(); }

  // The chat and its adapter outlive the world that holds the panel.
  chat::testing::ChatClient chat;
  std::unique_ptr<PlayChat> play;
  vexel::testing::Client net;
  GameParamsScript* gps = nullptr;
  OnlineManager* manager = nullptr;
  SquadPanel* panel = nullptr;
};

class SquadLoopback : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(backend.started());
    servers::chat::ChatServerConfig config;
    const std::string url = backend.server().Url();
    config.auth = servers::room::MakeUrlProvider(url.substr(0, url.size() - 1) + servers::backend::kTokenCheckPath);
    server = std::make_unique<servers::chat::ChatEnetRunner>(config);
    ASSERT_TRUE(server->StartThread());
    chat::ChatSettings settings;
    settings.address = server->Address();
    chat::ChatSettings::Override(settings);
    OnlineManager::EnabledRegions = (1 << 14) - 1;
    OnlineManager::links().isSquad = [] { return MainMenu::isSquad(); };
    for (const char* uid : {"mob@aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "mob@bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
                            "mob@cccccccccccccccccccccccccccccccc"}) {
      const auto [id, token] = servers::backend::testing::LoginPlayer(backend, uid);
      ASSERT_GT(id, 0);
      members.push_back(std::make_unique<Member>(id, token));
    }
    MainMenu::SquadCode = "QWERTYU";
    MainMenu::squadMasterId = members[0]->gps->playerId;
    for (auto& m : members) m->chat.chat->LoginToService();
    ASSERT_TRUE(Pump([&] {
      for (auto& m : members)
        if (!m->chat.connected()) return false;
      return true;
    }));
  }
  void TearDown() override {
    members.clear();
    server.reset();
    PlayChat::Install(nullptr);
    MainMenu::SquadCode.reset();
    MainMenu::squadMasterId = 0;
    OnlineManager::Instance = {};
    OnlineManager::links() = {};
    Vexel::GPS = {};
    chat::ChatManager::links() = {};
    chat::ChatManager::Reset();
  }
  bool Pump(const std::function<bool()>& done, int ms = 8000) {
    return vexel::testing::FrameUntil([&] {
      for (auto& m : members) m->Frame();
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

  servers::backend::testing::TestBackend backend;
  std::unique_ptr<servers::chat::ChatEnetRunner> server;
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

}  // namespace
}  // namespace vexel
