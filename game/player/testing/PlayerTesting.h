/*
 * Runs two complete clients in one process and one thread, taking turns. The `current` pointers of
 * the game's views are global, so a Player first points them at its own fakes, then steps its
 * world or touches the network. The fixture connects both clients, spawns the characters and waits
 * until each side holds copies of the other's; tests then act on one client, pump frames and look
 * at the copies or at what the fakes recorded. The armed fixture adds weapons and models on top,
 * and undoes its hooks before the clients go.
 */
#pragma once
// Clients in one room of the room server on 127.0.0.1, each with its own
// player character, the first also running a bot; the fakes of the battle,
// mode, brain, HUD and moves the characters ask; a shared catalogue and
// weapon pack for armed characters.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "engine/assets/PackTesting.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/KinematicCharacterMotor.h"
#include "game/app/PackPrefab.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/PlayerConfig.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/combat/CombatLinks.h"
#include "game/combat/WeaponScript.h"
#include "game/data/DataLinks.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/DressDescObj.h"
#include "game/data/SkinDescObj.h"
#include "game/data/WeaponSkins.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetTesting.h"
#include "game/net/PhotonStream.h"
#include "game/net/photon/NetworkingPeer.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerMoveLinks.h"
#include "game/player/PlayerScript.h"
#include "game/ui/arsenal/dressing/DressScript.h"
#include "servers/room/TestWorld.h"

namespace vexel::player_testing {

using engine::Value;
using engine::Vector3;

// Answers come from public fields that a test sets beforehand, and notifications are appended to
// vectors that it reads afterwards. Each Player owns one, so the two clients' records stay apart.
class FakeBattle : public PlayerBattleView {
 public:
  std::map<std::string, PlayerPtr> bots;
  bool restart = false;
  int tutorialZooms = 0;
  void TutorialZoomActive() override { ++tutorialZooms; }
  GameType type = GameType::shooter;
  PlayerScript* local = nullptr;
  PlayerScript* viewer_ = nullptr;
  int turns = 0;

  struct Frag {
    PlayerScript* killer;
    PlayerScript* victim;
    int32_t weaponType;
    bool headHit;
  };
  std::vector<Frag> frags;
  GameMode mode = GameMode::shooter;
  engine::SceneObject* controller = nullptr;  // the battle controller's object
  engine::SceneObject* controllerObject() const override { return controller; }
  std::vector<TableRow> table;
  std::vector<TableRow> playersTable() const override { return table; }
  // What monsters hunt.
  std::vector<Pawn*> pawns;
  std::vector<Pawn*> ListPawns() override { return pawns; }

  // The character of the view with that id, on this client.
  CombatCharacter* FindPlayerById(int32_t id) const override {
    // Find looks among the current client's views, so the same id gives a different object after
    // the other client's MakeCurrent. Ids of 0 and below are answered with null without a search.
    PhotonView* view = id > 0 ? PhotonView::Find(id) : nullptr;
    return view != nullptr ? view->gameObject().GetComponent<PlayerScript>() : nullptr;
  }
  Pawn* FindPawnById(int32_t id) const override {
    PhotonView* view = id > 0 ? PhotonView::Find(id) : nullptr;
    return view != nullptr ? view->gameObject().GetComponent<Pawn>() : nullptr;
  }
  // An actor's player character has one of its first view ids.
  PlayerScript* FindPlayerByPP(int32_t actor) const override {
    // For actor 2 this tries 2001 to 2019. Bots are passed over because the client that spawns a
    // bot owns its view too, so a bot's id can lie in the same range.
    for (int32_t id = actor * 1000 + 1; id < actor * 1000 + 20; ++id) {
      auto* c = static_cast<PlayerScript*>(FindPlayerById(id));
      if (c != nullptr && !c->bot) return c;
    }
    return nullptr;
  }
  void ShowFrag(PlayerScript* killer, PlayerScript& victim, int32_t w, bool head) override {
    frags.push_back({killer, &victim, w, head});
  }
  std::vector<Frag> deathScreens;
  // The call carries no head-hit flag, so headHit is false in each deathScreens entry and says
  // nothing about the shot; frags holds the real one.
  void KilledPlayerFull(PlayerScript* killer, PlayerScript& victim, int32_t w) override {
    deathScreens.push_back({killer, &victim, w, false});
  }
  std::vector<BonusVariableType> bonuses;
  void AddBonus(BonusVariableType counter) override { bonuses.push_back(counter); }
  CombatCharacter* localPlayer() const override { return local; }
  GameMode gameMode() const override { return mode; }
  GameType gameType() const override { return type; }
  PlayerPtr FindBot(const std::string& index) const override {
    auto it = bots.find(index);
    return it == bots.end() ? nullptr : it->second;
  }
  bool inRestartState() const override { return restart; }
  bool rejoining = false;
  bool rejoin() const override { return rejoining; }
  // A bomb mode whose sites take a plant anywhere, and the weapon id of its bomb.
  bool bomb = false;
  int bombWeapon = -1;
  bool bombMode() const override { return bomb; }
  bool canPlant(const engine::Vector3&) const override { return bomb; }
  int defaultBomb() const override { return bombWeapon; }
  // Hands out 0, 1, 2 and so on in call order, counted separately on each client.
  int TakeTurnIndex() override { return turns++; }
  // localPlayer returns what was stored here, so it is null until a character reports itself.
  void SetLocalCharacter(PlayerScript* p) override { local = p; }
  void SetViewer(PlayerScript* p) override { viewer_ = p; }
  PlayerScript* viewer() const override { return viewer_; }
};

class FakeMode : public PlayerModeView {
 public:
  Vector3 place{20, 3, 20};
  // Each slot starts as NONE, so characters get no weapons from the mode unless a test fills this
  // before the inventory is asked for.
  FastInventory inventory = [] {
    FastInventory inv;
    inv.fill(FastInventar::NONE);
    return inv;
  }();
  bool clearSlot = false;
  bool canDrop = false;
  int dropLimit = 0;
  bool CanDropWeapon(int32_t) override { return canDrop; }
  int weaponDropLimit() override { return dropLimit; }
  FastInventory MakeInventory() override { return inventory; }
  bool shouldClearInventorySlot() override { return clearSlot; }
  // The argument is ignored and each respawn lands on `place`. Its default lies well away from the
  // fixture's spawn points, between 2 and 6 on x and z, so a respawn shows as a clear jump.
  std::pair<Vector3, float> respawnPlace(int32_t) override { return {place, 90.0f}; }
  struct Kill {
    PlayerScript* victim;
    PlayerScript* killer;
    int32_t weaponType;
    bool headHit;
  };
  std::vector<Kill> kills;
  void PlayerKilled(PlayerScript& victim, PlayerScript* killer, int32_t w, bool head, double) override {
    kills.push_back({&victim, killer, w, head});
  }
  std::vector<PlayerScript*> stuffDropped;
  // Only the character is noted; the map of dropped things is not kept, so a test can check who
  // dropped but not what.
  void DropStuff(PlayerScript& character, const std::map<int, std::string>&) override {
    stuffDropped.push_back(&character);
  }
  std::vector<int32_t> flagsLost;  // the states asked for
  void LoseFlag(PlayerScript&, int32_t state) override { flagsLost.push_back(state); }
};

// Does nothing but count respawns. The fixture hands the same brain to each character that asks
// for one, so the count is a sum over them.
class FakeBrain : public PlayerBotBrain {
 public:
  int respawns = 0;
  void Respawn() override { ++respawns; }
  void SetPos(const Vector3&) override {}
  FastInventory MakeInventory() override {
    FastInventory inv;
    inv.fill(FastInventar::NONE);
    return inv;
  }
  std::array<int, 8> MakeWeaponSetup(int) override { return {}; }
  void GetNewWeapon(int) override {}
};

// Keeps the calls' arguments in order instead of drawing, so a test can check a whole sequence,
// such as successive pain alphas, and not just the last value.
class FakeHud : public PlayerHud {
 public:
  std::vector<std::string> lines;
  std::vector<int32_t> teams;
  bool isChat() const override { return false; }
  void ChatAdd(const std::string& line) override { lines.push_back(line); }
  void SetTeam(int32_t team) override { teams.push_back(team); }
  int flashes = 0;
  void ApplyFlash(const engine::Transform&, const Vector3&) override { ++flashes; }
  int crosshairHidden = 0;
  void HideCrosshair() override { ++crosshairHidden; }
  std::vector<float> painAlphas;
  void SetPainAlpha(float alpha) override { painAlphas.push_back(alpha); }
  int killStreakUpdates = 0;
  void UpdateKillStreakState() override { ++killStreakUpdates; }
  struct Aim {
    bool aiming, sniper;
    float spread;
  };
  std::vector<Aim> aims;
  void AimChanged(bool aiming, bool sniper, float spread) override { aims.push_back({aiming, sniper, spread}); }
  std::vector<float> spreads;
  void SetCrosshairSpread(float target) override { spreads.push_back(target); }
  std::vector<bool> leftHanded;
  void SetLeftHandedMode(bool lefthanded) override { leftHanded.push_back(lefthanded); }
  int shopCloses = 0, weaponBars = 0;
  void CloseShop() override { ++shopCloses; }
  void ShowWeaponsSelect() override { ++weaponBars; }
};

class FakeMoves : public PlayerBattleMoves {
 public:
  bool teams = false;
  std::vector<std::string> log;
  bool isTeamMode() const override { return teams; }
  void SaveMessage(const std::string& line) override { log.push_back(line); }
};

struct Player : testing::Client {
  explicit Player(const std::string& name) {
    DizuvoNetwork::set_autoJoinLobby(true);
    DizuvoNetwork::set_playerName(name);
    // The key "7" is the index that the fixture puts in the bot's spawn data, so FindBot can
    // resolve that bot on either client. Its id is negative, apart from the positive numbers of
    // real actors.
    battle.bots["7"] = std::make_shared<PhotonPlayer>(false, -7, "Bot7");
    MakeCurrent();
    InstallPlayerLinks();  // the templates are the world's, the networked names the client's
  }
  // The fakes are members and die before the Client base, so the globals are cleared first and
  // nothing torn down later can reach a dead fake through them. This is unconditional: after one
  // Player is destroyed, the other needs MakeCurrent before its fakes are found again.
  ~Player() {
    PlayerBattleView::current = nullptr;
    CombatBattleView::current = nullptr;
    PlayerModeView::current = nullptr;
    PlayerHud::current = nullptr;
    PlayerBattleMoves::current = nullptr;
  }
  // Only one client can be current at a time, so the helpers below start with this call. Both
  // battle pointers go to the same object, which keeps the combat code and the character code in
  // agreement about the state.
  void MakeCurrent() {
    testing::Client::MakeCurrent();
    PlayerBattleView::current = &battle;
    CombatBattleView::current = &battle;
    PlayerModeView::current = &mode;
    PlayerHud::current = &hud;
    PlayerBattleMoves::current = &moves;
  }
  // The step is fixed at 0.02, so 50 frames make one second of game time however long they really
  // take.
  void Frame() {
    MakeCurrent();
    world.Step(0.02f);
  }
  ClientStateValue state() {
    MakeCurrent();
    return DizuvoNetwork::connectionStateDetailed();
  }
  // Gives the owner's character, already initialised, or null when the network refuses to
  // instantiate. The other client's copy does not pass through here: it appears there after some
  // pumping.
  PlayerScript* Spawn(const Vector3& at, const engine::ValueArray* data = nullptr) {
    MakeCurrent();
    engine::SceneObject* o =
        DizuvoNetwork::Instantiate(PlayerScript::kTemplate, at, engine::Quaternion::identity, 0, data);
    if (o == nullptr) return nullptr;
    PlayerScript* p = o->GetComponent<PlayerScript>();
    p->Init();
    return p;
  }
  // This client's copy of the character with that view id.
  PlayerScript* Copy(int32_t viewId) {
    MakeCurrent();
    // Null until the spawn message has reached this client, which is why the fixture polls this
    // before a test begins.
    PhotonView* v = PhotonView::Find(viewId);
    return v != nullptr ? v->gameObject().GetComponent<PlayerScript>() : nullptr;
  }
  // The view must already exist on this client, so wait for Copy first. With AllViaServer the
  // sender too runs the method only when the server sends it back, so pump frames before checking
  // either side.
  void SendOn(int32_t viewId, const std::string& method, engine::ValueArray args) {
    MakeCurrent();
    PhotonView::Find(viewId)->RPC(method, PhotonTargets::AllViaServer, args);
  }
  FakeBattle battle;
  FakeMode mode;
  FakeHud hud;
  FakeMoves moves;
};

class CharactersOnTheRoomServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { photon::InstallPhotonPeer(); }
  void SetUp() override {
    ASSERT_TRUE(server.started());
    // Must be set before the first connection, as it sends the clients to the test's own server.
    photon::NetworkingPeer::NameServerHost = server.name();
    a = std::make_unique<Player>("alice");
    b = std::make_unique<Player>("bob");
    playerLinks().attachBot = [this](PlayerScript&) -> PlayerBotBrain* { return &brain; };
    // Pumping frames both clients even while only one connects, so both Players have to exist
    // before the first use.
    auto pump = [this](const std::function<bool()>& done) { return PumpUntil(done); };
    ASSERT_TRUE(testing::ConnectToLobby(*a, pump));
    ASSERT_TRUE(testing::ConnectToLobby(*b, pump));
    auto options = std::make_shared<RoomOptions>();
    options->MaxPlayers = 4;
    ASSERT_TRUE(testing::BothInRoom(*a, *b, "player-room", options, pump));

    alice = a->Spawn({2, 1, 2});
    bobs = b->Spawn({6, 1, 6});
    // The second value has to match the key under which Player registered the bot; the third is
    // the name it was registered with.
    const engine::ValueArray botData{Value(int32_t{1}), Value(std::string("7")), Value(std::string("Bot7"))};
    bot = a->Spawn({4, 1, 4}, &botData);
    ASSERT_TRUE(alice && bobs && bot);
    // No ground here: the local players' motors would let them fall away.
    for (PlayerScript* p : {alice, bobs}) p->_characterMotor->set_enabled(false);
    aliceId = alice->photonView()->viewID();
    bobId = bobs->photonView()->viewID();
    botId = bot->photonView()->viewID();
    // Each client must hold the other's characters before a test sends on their ids, since SendOn
    // uses the view it finds without a check.
    ASSERT_TRUE(PumpUntil([&] { return b->Copy(aliceId) && b->Copy(botId) && a->Copy(bobId); }));
    a->Frame();
    // Leaves bob's client current, so a test that uses the globals directly for alice has to call
    // a->MakeCurrent() first.
    b->Frame();
  }
  // The hook goes first because it captures the fixture. The clients go next, while the server
  // member is still alive, and last the network is told to use no client, as those it knew are
  // gone.
  void TearDown() override {
    playerLinks().attachBot = nullptr;
    a.reset();
    b.reset();
    DizuvoNetwork::Use(nullptr);
  }
  bool PumpUntil(const std::function<bool()>& done, int ms = 30000) {  // generous: a loaded sanitizer build is slow
    return testing::FrameUntil([&] { a->Frame(); b->Frame(); }, done, ms);
  }
  void PumpFor(int ms) {
    // The condition is never true, so this always runs for the whole time. It suits checks that
    // something does not happen.
    testing::FrameUntil([&] { a->Frame(); b->Frame(); }, [] { return false; }, ms);
  }
  // Frames of both clients for that much game time.
  void PumpSeconds(float seconds) {
    // The frame count is cut to a whole number: 2 seconds give 100 frames, but 0.05 gives 2 and
    // not 3.
    for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) PaceFrame();
  }
  // One frame of both clients, then a moment for the room server's thread: frames
  // alone run far faster than real time, so on a loaded machine a message sent on
  // the loopback would otherwise still be in flight when a game-time wait ends.
  void PaceFrame() {
    a->Frame();
    b->Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  servers::room::testing::EnetWorld server;
  std::unique_ptr<Player> a, b;
  FakeBrain brain;
  // These are the owners' objects: alice and bot live in a's world, bobs in b's. The worlds own
  // them, so the pointers are dead after TearDown; the copies on the other side are reached by id
  // through Copy.
  PlayerScript *alice = nullptr, *bobs = nullptr, *bot = nullptr;
  int32_t aliceId = 0, bobId = 0, botId = 0;
  engine::LogCapture log;
};

// Both clients read one catalogue (weapons W0..W15, skins S0..S9) and one
// pack with the rifle's (weapon 12's) third- and first-person models.
class ArmedCharacters : public CharactersOnTheRoomServer {
 protected:
  static constexpr int kRifle = 12, kPistol = 3;
  // The prefab and link installers run before the base SetUp, because that already spawns
  // characters. The catalogue and the pack come after it, since they need a client's world, so the
  // characters exist before there are weapons to give them.
  void SetUp() override {
    PackPrefab::Install();
    InstallDataLinks();
    InstallCombatLinks();
    CharactersOnTheRoomServer::SetUp();
    a->MakeCurrent();
    catalogue = &a->world.Spawn("catalogue").AddComponent<InventoryScript>();
    catalogue->weaponParams.clear();
    catalogue->weaponSkins.clear();
    for (int i = 0; i < 16; ++i) {
      auto w = std::make_shared<WeaponParamsObj>();
      w->name = "W" + std::to_string(i);
      w->clipSize = {30};
      w->initialAmount = 90;
      w->weaponGroup = i == kPistol ? WeaponGroup::pistol : WeaponGroup::assault;
      // All sixteen weapons name the same two prefabs, so arming any of them loads the rifle's
      // model; only the group of weapon 3 differs.
      w->ThirdPersonGO = "Assets/Weapons/Rifle.prefab";
      w->FirstPersonGO = "Assets/Weapons/Rifle_fp.prefab";
      catalogue->weaponParams.push_back(w);
    }
    for (int i = 0; i < 10; ++i) {
      auto skin = std::make_shared<WSkinDescObj>();
      skin->name = "S" + std::to_string(i);
      catalogue->weaponSkins.push_back(skin);
    }
    catalogue->PrepareCatalogue();
    using engine::testing::Bytes;
    // The prefabs are written as JSON into a pack in memory. The thirdPersonGO field names the
    // child "Model", so the two names must stay equal.
    auto bytes = engine::testing::BuildPack({
        {"Assets/Weapons/Rifle.prefab", Bytes(R"({
           "components": [{"type": "WeaponScript", "fields": {"thirdPersonGO": "Model"}}],
           "children": [{"name": "Model", "children": [{"name": "ShootPoint"}]}]})")},
        {"Assets/Weapons/Rifle_fp.prefab", Bytes(R"({
           "children": [{"name": "weapon", "children": [{"name": "ShootPoint"}, {"name": "ShellPoint"}]}]})")},
    });
    std::string error;
    auto archive = engine::PackArchive::Open(std::move(bytes), error);
    pack = std::make_shared<engine::AssetPack>("Weapons", std::move(*archive));
    // The hook captures the fixture and hands out its pack, so it must not outlive the test;
    // TearDown removes it first.
    Vexel::RM->packs.loadedPacks = [this] { return std::vector<std::shared_ptr<engine::AssetPack>>{pack}; };
    Vexel::links().loadFromPacks = [](std::string_view path, const std::type_info& kind) {
      return ResourceManager::LoadAsset(path, kind);
    };
  }
  // Undoes SetUp backwards: first the hooks that lead to the pack, then the caches that may hold
  // things loaded from it, and the clients last. Otherwise the next test could meet this one's
  // models or skins.
  void TearDown() override {
    Vexel::RM->packs.loadedPacks = nullptr;
    Vexel::links().loadFromPacks = nullptr;
    Vexel::RM->UnloadGameResources(true);
    Vexel::RM->FPSWeaponsGO.Clear();
    WeaponSkins::Reset();
    CharactersOnTheRoomServer::TearDown();
  }

  InventoryScript* catalogue = nullptr;
  std::shared_ptr<engine::AssetPack> pack;
};

}  // namespace vexel::player_testing
