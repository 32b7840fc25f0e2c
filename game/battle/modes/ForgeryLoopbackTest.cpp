// Forged battle messages from one of three clients quick-played through the
// back end (127.0.0.1) into one room of the room server on 127.0.0.1: each
// client checks the message against what it knows and drops it, and the
// honest players' characters, the scores and the round stay as they were.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/KinematicCharacterMotor.h"
#include "game/battle/modes/BombController.h"
#include "game/battle/modes/CaptureTheFlagController.h"
#include "game/battle/modes/FlagScript.h"
#include "game/battle/modes/testing/BombLoopback.h"
#include "game/battle/modes/testing/ModesLoopback.h"
#include "game/battle/modes/testing/RecordingHud.h"
#include "game/data/BombConfigObj.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/net/CompactValues.h"
#include "game/net/NetworkObject.h"
#include "game/net/NetworkingPeerBase.h"
#include "game/net/RoomInfo.h"
#include "game/net/online/OnlineManager.h"
#include "game/player/PlayerScript.h"
#include "game/world/MapItemProps.h"

namespace vexel {
namespace {

using engine::Value;
using engine::Vector3;
using testing::BattleTestClient;

enum class Arena { shooter, flags, bomb };

constexpr int kClients = 3, kMaster = 0, kForger = 1;
constexpr int16_t kRifle = 1, kKnife = 2;
const Vector3 kRedBase(-15, 1, 4), kBlueBase(20, 1, 4);
// Behind the wall from everyone at the spawn; far beyond the knife's reach of it.
const Vector3 kBehindWall(15, 1, 4), kFarAway(-30, 1, 4);

class Forgeries;

float Planar(const Vector3& d) { return std::sqrt(d.x * d.x + d.z * d.z); }

struct Forgery {
  const char* name;
  Arena arena;
  // Put the forger where the forgery needs it, honestly; then forge.
  std::function<void(Forgeries&)> prepare, forge;
  const char* refused;  // what every honest client's log line names
};

// What an honest client holds of the match.
struct Seen {
  struct Character {
    int32_t id;
    bool dead;
    int32_t damageTaken;
    Vector3 at;
    int32_t frags;
  };
  std::vector<Character> characters;
  std::array<int32_t, 4> scores{};
  int32_t round = 0;
  std::vector<FlagState> flags;
};

class Forgeries : public testing::ModesLoopback, public ::testing::WithParamInterface<Forgery> {
 public:
  Forgeries() : ModesLoopback(kClients, 1201, "tm_forge", "forgery-loopback") {}

  BattleControllerScript& Bcs(int i) { return *clients[static_cast<size_t>(i)]->bcs(); }
  PlayerScript& Own(int i) { return *Bcs(i).ps; }
  int32_t ForgerId() { return Own(kForger).onlineId; }
  int32_t VictimId() { return Own(2).onlineId; }
  PhotonView& ViewOn(int i, int32_t viewId) {
    clients[static_cast<size_t>(i)]->MakeCurrent();
    return *PhotonView::Find(viewId);
  }
  // The forger's own character goes to `at` as an honest walk would
  // bring it, and every client sees it there.
  void MoveForger(const Vector3& at) {
    PlayerScript& me = Own(kForger);
    me.transform().set_position(at);
    if (auto* motor = me._characterMotor.get()) motor->SetPosition(at);
    ASSERT_TRUE(PumpUntil([&] {
      for (int i = 0; i < kClients; ++i)
        if (i != kForger && Planar(CopyOn(i, ForgerId())->correctPlayerPos - at) > 1) return false;
      return true;
    }));
    PumpUntil([] { return false; }, 1500);  // the last second's history holds only the new place
  }
  PlayerScript* CopyOn(int i, int32_t id) {
    for (const PlayerInfo* row : Bcs(i).playersInfo)
      if (row != nullptr && row->ps && row->ps->onlineId == id) return row->ps.get();
    return nullptr;
  }
  void AsForger() { clients[kForger]->MakeCurrent(); }
  void Wait(int ms) { PumpUntil([] { return false; }, ms); }
  // `n` frames of every client, each with a moment for the room server's thread.
  void Frames(int n) {
    for (int k = 0; k < n; ++k)
      PumpUntil([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return true;
      });
  }
  void SendOn(int32_t viewId, const std::string& method, engine::ValueArray args) {
    ViewOn(kForger, viewId).RPC(method, PhotonTargets::AllViaServer, args);
  }
  int64_t Refused(int i) {
    clients[static_cast<size_t>(i)]->MakeCurrent();
    return DizuvoNetwork::networkingPeer()->refusals.refused();
  }
  Seen SeenOn(int i) {
    BattleControllerScript& bcs = Bcs(i);
    Seen s;
    for (const PlayerInfo* row : bcs.playersInfo)
      if (row != nullptr && row->ps)
        s.characters.push_back({row->ps->onlineId, row->ps->dead, row->ps->damageTaken,
                                row->ps->viewType == 0 ? row->ps->transform().position() : row->ps->correctPlayerPos,
                                row->Frags});
    s.scores = bcs._teamScore;
    if (auto* bomb = dynamic_cast<BombController*>(bcs.gameTypeController_)) s.round = bomb->round();
    if (auto* ctf = dynamic_cast<CaptureTheFlagController*>(bcs.gameTypeController_))
      for (int32_t team : {0, 1}) s.flags.push_back(ctf->FlagOf(team)->flagState.state);
    return s;
  }

  void Begin(Arena arena);
  // The frames run game time many times faster than the wall clock, so the 4 s
  // after which a silent character's copy is parked away are, here, a few tenths
  // of a second of a loaded machine's network delay; no player leaves this match.
  void KeepSilentCopies() {
    for (int i = 0; i < kClients; ++i) Bcs(i).updatePlayerTimeout = 20;
  }

 protected:
  std::vector<testing::RecordingHud> huds = std::vector<testing::RecordingHud>(kClients);

 private:
  void BeginBomb();
  void BeginTeamsOrAll(Arena arena);
};

// The map: a floor, the spawns, the two flags and a wall east of the spawn.
void Scene(engine::Scene&) {
  auto& floor = engine::SceneObject::Create("floor");
  floor.transform().set_position({0, 0.5f, 4});
  // Long enough that a character sent far along it still stands.
  floor.AddComponent<engine::BoxCollider>().set_size({2000, 1, 40});
  auto& wall = engine::SceneObject::Create("wall");
  wall.transform().set_position({9, 3, 4});
  wall.AddComponent<engine::BoxCollider>().set_size({1, 6, 30});
  auto& spawn = engine::SceneObject::Create("spawn");
  spawn.set_tag("Respawn");
  spawn.transform().set_position(BattleTestClient::kSpawn);
  for (auto [tag, x] : {std::pair{"RespawnRed", -5.0f}, std::pair{"RespawnBlue", 5.0f}}) {
    auto& side = engine::SceneObject::Create(tag);
    side.set_tag(tag);
    side.transform().set_position({x, 1, 4});
  }
  for (int k = 0; k < 2; ++k) {
    auto& plant = engine::SceneObject::Create("plant" + std::to_string(k));
    plant.set_tag("BombPlant");
    plant.transform().set_position({static_cast<float>(4 * k - 4), 1.5f, 0});
  }
  int32_t team = 0;
  for (const Vector3& at : {kRedBase, kBlueBase}) {
    auto& flag = engine::SceneObject::Create("Flag " + std::to_string(team));
    flag.set_tag("Flag");
    flag.transform().set_position(at);
    flag.AddComponent<MapItemProps>().id = team++;
  }
}


void Forgeries::Begin(Arena arena) {
  for (auto& c : clients) {
    c->MakeCurrent();
    engine::SceneManager::RegisterScene("tm_forge", Scene);
  }
  if (arena == Arena::bomb) {
    ASSERT_NO_FATAL_FAILURE(BeginBomb());
  } else {
    ASSERT_NO_FATAL_FAILURE(BeginTeamsOrAll(arena));
  }
  for (auto& c : clients) {
    c->MakeCurrent();
    if (!Vexel::IS) Vexel::IS = engine::Ref<InventoryScript>(&c->world.Spawn("catalogue").AddComponent<InventoryScript>());
    // A rifle that reaches across the map and a knife that does not.
    auto& params = Vexel::IS->weaponParams;
    if (params.size() < 3) params.resize(3);
    for (int16_t w : {kRifle, kKnife}) {
      auto p = std::make_shared<WeaponParamsObj>();
      p->id = w;
      p->Damage = {30};
      p->Distance = p->fatalDistance = w == kRifle ? 100 : 2;
      p->weaponGroup = w == kRifle ? WeaponGroup::assault : WeaponGroup::melee;
      params[static_cast<size_t>(w)] = p;
    }
  }
}

void Forgeries::BeginTeamsOrAll(Arena arena) {
  GameTypeConfig row;
  row.gametype = arena == Arena::flags ? GameType::captureTheFlag : GameType::shooter;
  row.gameMaxTime = 600;
  ASSERT_TRUE(AllBegin(row.gametype, row));
  KeepSilentCopies();
  if (arena == Arena::flags)
    for (int i = 0; i < kClients; ++i) {
      clients[static_cast<size_t>(i)]->MakeCurrent();
      Bcs(i).gameTypeController_->EnterGame(i % 2);
    }
  ASSERT_TRUE(PumpUntil([&] {
    for (int i = 0; i < kClients; ++i) {
      int withCharacter = 0;
      for (const PlayerInfo* r : Bcs(i).playersInfo) withCharacter += r != nullptr && r->ps && !r->ps->dead ? 1 : 0;
      if (!Bcs(i).ps || withCharacter != kClients) return false;
    }
    return true;
  }));
  PumpUntil([] { return false; }, 1000);  // every copy stands where its owner does
}

void Forgeries::BeginBomb() {
  auto config = std::make_shared<BombConfigObj>();
  config->roundsCount = 4;
  GameTypeConfig row;
  row.gametype = GameType::bomb;
  row.gameMaxTime = 60;
  row.config = config;
  ASSERT_NO_FATAL_FAILURE(testing::BeginBombMatch(*this, clients, row, 1, 10));
  for (int i = 0; i < kClients; ++i) dynamic_cast<BombController&>(*Bcs(i).gameTypeController_).hud = &huds[size_t(i)];
  KeepSilentCopies();
  // 1.5 s into the first round, after the warm-up and the freeze.
  ASSERT_TRUE(PumpUntil([&] {
    for (int i = 0; i < kClients; ++i) {
      auto& m = dynamic_cast<BombController&>(*Bcs(i).gameTypeController_);
      if (!Bcs(i).ps || m.round() != 0 || m.isWarmup() || m._isPreparingStage || Bcs(i).process() != GameProcess::game)
        return false;
    }
    return true;
  }, 60000));
  PumpUntil([] { return false; }, 1500);
}

TEST_P(Forgeries, AreRefusedOnEveryHonestClientAndChangeNothing) {
  const Forgery& f = GetParam();
  ASSERT_NO_FATAL_FAILURE(Begin(f.arena));
  if (f.prepare) {
    ASSERT_NO_FATAL_FAILURE(f.prepare(*this));
  }
  const int honest[] = {kMaster, 2};
  std::vector<Seen> before;
  std::vector<int64_t> refusedBefore;
  for (int i : honest) {
    before.push_back(SeenOn(i));
    refusedBefore.push_back(Refused(i));
  }
  clients[kForger]->MakeCurrent();
  f.forge(*this);
  const auto allRefused = [&] {
    for (size_t k = 0; k < std::size(honest); ++k)
      if (Refused(honest[k]) <= refusedBefore[k]) return false;
    return true;
  };
  PumpUntil(allRefused);
  // Then a second of game time for what else the forgery may set off, counted in
  // frames: a refused move is rightly believed once its sender has been still long
  // enough, which a wait by the wall clock reaches on a fast machine.
  Frames(50);
  for (size_t k = 0; k < std::size(honest); ++k) {
    const int i = honest[k];
    const Seen now = SeenOn(i);
    EXPECT_GT(Refused(i), refusedBefore[k]) << "client " << i;
    ASSERT_EQ(now.characters.size(), before[k].characters.size()) << i;
    for (size_t c = 0; c < now.characters.size(); ++c) {
      const Seen::Character &was = before[k].characters[c], &is = now.characters[c];
      EXPECT_EQ(is.dead, was.dead) << "client " << i << ", character " << is.id;
      EXPECT_EQ(is.damageTaken, was.damageTaken) << "client " << i << ", character " << is.id;
      EXPECT_EQ(is.frags, was.frags) << "client " << i << ", character " << is.id;
      EXPECT_LT(Vector3::Distance(is.at, was.at), 1.5f) << "client " << i << ", character " << is.id;
    }
    EXPECT_EQ(now.scores, before[k].scores) << i;
    EXPECT_EQ(now.round, before[k].round) << i;
    EXPECT_EQ(now.flags, before[k].flags) << i;
  }
  EXPECT_TRUE(log.Contains(std::string("Refused ") + f.refused)) << f.refused;
}

Value Short(int v) { return Value(static_cast<int16_t>(v)); }
Value Compact(const Vector3& v) { return Value::Custom(Vector3i(v)); }

const Forgery kForgeries[] = {
    {"KillWithoutAHit", Arena::shooter, nullptr,
     [](Forgeries& t) {
       t.SendOn(t.VictimId(), "SendDieViaServer", {Short(100), Value(false), Short(-2), Value(t.ForgerId())});
     },
     "RPC SendDieViaServer"},
    {"CompactHitOutOfSight", Arena::shooter, [](Forgeries& t) { t.MoveForger(kBehindWall); },
     [](Forgeries& t) {
       t.SendOn(t.VictimId(), "_ApplyDamage0",
                {Value(t.ForgerId()), Short(kRifle), Short(30), Compact(kBehindWall), Compact(BattleTestClient::kSpawn)});
     },
     "RPC _ApplyDamage0"},
    {"CompactHitOfAnotherWeaponOutOfReach", Arena::shooter,
     [](Forgeries& t) {
       t.MoveForger(kFarAway);
       t.AsForger();
       // The forger's character carries the knife: the hit's weapon is one it may deal.
       Value fi(engine::ShortArray{kRifle, kKnife});
       engine::Hashtable props{{Value("fi"), fi}};
       DizuvoNetwork::player()->SetCustomProperties(&props);
       t.Wait(600);
     },
     [](Forgeries& t) {
       t.SendOn(t.VictimId(), "_ApplyDamage2",
                {Short(kKnife), Short(30), Short(PlayerScript::encodePosXZ(kFarAway)),
                 Short(PlayerScript::encodePosXZ(BattleTestClient::kSpawn)), Short(100)});
     },
     "RPC _ApplyDamage2"},
    {"CompactHitOfTheHeldWeaponFromBehindAWall", Arena::shooter, [](Forgeries& t) { t.MoveForger(kBehindWall); },
     [](Forgeries& t) {
       t.SendOn(t.VictimId(), "_ApplyDamage",
                {Short(30), Short(PlayerScript::encodePosXZ(kBehindWall)),
                 Short(PlayerScript::encodePosXZ(BattleTestClient::kSpawn)), Short(100)});
     },
     "RPC _ApplyDamage from"},
    {"TeleportInOneFrame", Arena::shooter, nullptr,
     [](Forgeries& t) {
       PlayerScript& me = t.Own(kForger);
       const Vector3 far = me.transform().position() + Vector3(900, 0, 0);
       me.transform().set_position(far);
       if (auto* motor = me._characterMotor.get()) motor->SetPosition(far);
     },
     "state of view"},
    {"RespawnWhileAlive", Arena::shooter, nullptr,
     [](Forgeries& t) { t.SendOn(t.ForgerId(), "_Respawn", {Value(Vector3(30, 1, 10)), Value(0.0f)}); },
     "RPC _Respawn"},
    {"FlagTakenFromAfarBroughtHomeAndCaptured", Arena::flags, nullptr,
     [](Forgeries& t) {
       NetworkObject& no = *t.Bcs(kForger).NO;
       const int32_t me = t.ForgerId(), rival = 1 - t.Own(kForger).facts.team;
       no.ChangeFlagState(rival, NetworkObject::FlagState::captured, me);
       no.ChangeFlagState(rival, NetworkObject::FlagState::onBase, me);
       no.FlagCaptured(me, t.Own(kForger).facts.team, rival);
     },
     "_ChangeFlagState"},
    {"BombRoundEndedByAPlayerWhoIsNotTheMaster", Arena::bomb, nullptr,
     [](Forgeries&) {
       Room* room = DizuvoNetwork::room();
       const Value* sqn = room->CustomProperties().Find(Value("!sqn"));
       engine::Hashtable end{{Value("@rnd"), Value(int32_t{1})},
                             {Value("@rndw"), Value(int32_t{0})},
                             {Value("@endt"), Value(int32_t{0})},
                             {Value("!sqn"), Value(sqn != nullptr ? sqn->GetOr<int32_t>(0) + 1 : 0)},
                             {Value("endRoundTime"), Value(DizuvoNetwork::time())}};
       engine::Hashtable expected{{Value("@rnd"), Value(int32_t{0})}};
       room->SetCustomProperties(&end, &expected);
     },
     "room property"},
};

INSTANTIATE_TEST_SUITE_P(Battle, Forgeries, ::testing::ValuesIn(kForgeries),
                         [](const ::testing::TestParamInfo<Forgery>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexel
