// The local player's own character on a small block map through Bullet: the
// stick through the touch controls, the input step, the movement targets of
// each block kind, landings, leaving the world, the drop and jump pads.
#include <gtest/gtest.h>

#include <optional>

#include <functional>
#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/physics/KinematicCharacterMotor.h"
#include "engine/physics/TestShapes.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UITesting.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/PlayerConfig.h"
#include "game/app/TouchController.h"
#include "game/app/TouchStick.h"
#include "game/app/TouchZone.h"
#include "game/app/VexelInput.h"
#include "game/combat/CombatTesting.h"
#include "game/combat/ItemPropsScript.h"
#include "game/player/MyCharacterController.h"
#include "game/player/PlayerMoveLinks.h"
#include "game/player/PlayerScript.h"
#include "game/player/Spectator.h"
#include "game/world/WorldPickup.h"

namespace vexel {
namespace {

using engine::Vector2;
using testing::HitRecorder;
using engine::Vector3;

// The frame length of these tests. Expected values are reckoned from it, such as five calls in a
// tenth of a second.
constexpr float kDt = 0.02f;

// Stands in for the battle HUD and notes what the character tells it, so that a test can compare
// the calls, their order and their number.
class Hud : public PlayerHud {
 public:
  bool chat = false;
  int badConnection = 0;
  void ShowBadConnection() override { ++badConnection; }
  std::vector<std::string> lines;
  bool isChat() const override { return chat; }
  void ChatAdd(const std::string& line) override { lines.push_back(line); }
  std::vector<int> chosen;
  void ChoseWeapon(int slot) override { chosen.push_back(slot); }
  int shops = 0;
  void OpenShop() override { ++shops; }
  int weaponBars = 0;
  void ShowWeaponsSelect() override { ++weaponBars; }
  std::pair<bool, bool> fireControls{false, false};  // the fire button, the shoot zone
  void ShowFireControls(bool button, bool zone) override { fireControls = {button, zone}; }
  std::vector<bool> crouch;
  std::vector<int32_t> pickups;
  std::vector<std::string> activity;
  void ChangeCrouchState(bool isCrouch) override { crouch.push_back(isCrouch); }
  void ActivateWeaponPickupButton(int32_t weaponId) override { pickups.push_back(weaponId); }
  void ActivityMessage(const std::string& text) override { activity.push_back(text); }
  // Empty until the HUD is called, so a test can tell a call with false from no call at all.
  std::optional<bool> visible, spectating;
  void SetVisible(bool v) override { visible = v; }
  void DrawAsSpectator(bool s, bool isArmor) override { spectating = s && !isArmor; }
};

// A 1000 × 600 screen with the walk stick at (-300, -100) (ring radius 50),
// a floor of blocks and the local player standing on it.
struct LocalPlayer : ::testing::Test {
  engine::ui::testing::UIWorld ui;
  TouchStick* stick = nullptr;
  PlayerScript* ps = nullptr;
  HitRecorder* hits = nullptr;
  Hud hud;

  LocalPlayer() {
    VexelInput::inBattle = [] { return true; };
    PlayerHud::current = &hud;
    auto& area = ui.Box(ui.rootObject(), "stick", -300, -100, 300, 300, 5);
    // The area sleeps while the stick is put together, so that the stick wakes with its baseSprite
    // already set.
    area.gameObject().SetActive(false);
    auto& base = engine::ui::Tools::AddWidget<engine::ui::Sprite>(area.gameObject(), "base", 6);
    base.SetDimensions(100, 100);
    stick = &area.gameObject().AddComponent<TouchStick>();
    stick->baseSprite = &base;
    area.gameObject().SetActive(true);
    ui.Box(ui.rootObject(), "view", 250, 0, 400, 500, 3).gameObject().AddComponent<TouchZone>();
    ui.rootObject().AddComponent<TouchController>();
    ui.input().DefineAxis({"Jump", engine::InputAxis::Source::Keys, {engine::KeyCode::Space}, {}});
    ui.input().DefineAxis({"Down", engine::InputAxis::Source::Keys, {engine::KeyCode::LeftControl}, {}});
    auto floor = std::make_shared<engine::CollisionMesh>();
    // The top of the floor is at y = 0, so a character spawned at the origin stands on it. It ends
    // 20 units out, and its layer 8 is one of those CanPlace looks at.
    engine::testing::AddBox(*floor, {-20, -1, -20}, {20, 0, 20});
    engine::testing::SpawnMesh(ui.world, "blocks", floor, 8);
  }
  // Both hooks are static and outlive the fixture; left set, PlayerHud::current would point at a
  // destroyed Hud in the next test.
  ~LocalPlayer() override {
    VexelInput::inBattle = nullptr;
    PlayerHud::current = nullptr;
  }
  // The pivot and camera are built before PlayerScript is added, so they are there when the
  // character looks them up by name. The one frame at the end lets it start, after which its motor
  // exists.
  void Spawn(Vector3 at = {0, 0, 0}) {
    auto& o = ui.world.Spawn("player");
    o.transform().set_position(at);
    auto& pivot = engine::SceneObject::Create("CameraPivot", &o.transform());
    pivot.transform().set_localPosition({0, 1.6f, 0});
    engine::SceneObject::Create("MainCamera", &pivot.transform()).AddComponent<engine::CameraImpulseSource>();
    ps = &o.AddComponent<PlayerScript>();
    hits = &o.AddComponent<HitRecorder>();
    ps->type = 0;
    Step();
  }
  void Step() { ui.world.Step(kDt); }
  void Run(float seconds) { ui.world.StepSeconds(seconds, kDt); }
  // Holds the stick deflected by (x, y) of its radius.
  void Hold(float x, float y) {
    // Takes three frames: touch the centre, drag to the ring's edge, then move to the wanted
    // point. Hold(0, 0.5) ends at (-300, -75). The finger stays down until Release.
    ui.input().BeginTouch(0, ui.Pixel(-300, -100));
    Step();
    ui.input().MoveTouch(0, ui.Pixel(-300 + 50, -100));  // past the drag threshold
    Step();
    ui.input().MoveTouch(0, ui.Pixel(-300 + 50 * x, -100 + 50 * y));
    Step();
  }
  void Release() {
    ui.input().EndTouch(0);
    Step();
  }
  // The motor's own position, which shows where physics has the character even where the transform
  // might differ.
  Vector3 Feet() const { return ps->_characterMotor->TransientPosition(); }
};

TEST_F(LocalPlayer, TheStickHasThreeSpeedsAndItsAxisRampsUpButStopsAtOnce) {
  Spawn();
  ASSERT_TRUE(ps->_characterMotor) << "the local player moves by its motor";
  struct Case {
    float push, axis;
  } cases[] = {{0.49f, 0}, {0.5f, 0.5f}, {0.99f, 1}};
  // The pushes lie at the edges of the steps: 0.49 still counts as nothing, 0.5 as half and 0.99
  // as full.
  for (const Case& c : cases) {
    Hold(0, c.push);
    EXPECT_NEAR(PlayerScript::ClampedMovementAxis().y, c.axis, 1e-4f) << c.push;
    Release();
  }

  Hold(0, 1);
  const float first = ps->analogMove.y;
  EXPECT_GT(first, 0);
  Step();
  // Each frame closes 5 * 0.02 = a tenth of the gap to 1, so an axis at 0.1 goes to 0.19.
  EXPECT_NEAR(ps->analogMove.y, first + (1 - first) * 5 * kDt, 1e-4f) << "5 × the frame time per frame";
  // Fifty frames leave 0.9 to the 50th power of the gap, about 0.005, which is within the
  // tolerance of the next check.
  Run(1.0f);
  EXPECT_NEAR(ps->analogMove.y, 1, 0.01f);
  EXPECT_TRUE(ps->controlForward);
  // Measured after the axis has ramped up, so the second that follows is walked at full speed.
  const float before = Feet().z;
  Run(1.0f);
  EXPECT_NEAR(Feet().z - before, PlayerConfig::playerConfig().runSpeed, 0.1f) << "the motor walks at the run speed";
  Release();
  EXPECT_EQ(ps->analogMove.y, 0) << "a released stick stops its axis at once";
  EXPECT_FALSE(ps->controlForward);
}

TEST_F(LocalPlayer, WithTheChatOpenTheViewTurnsButNothingMoves) {
  Spawn();
  hud.chat = true;
  Hold(0, 1);
  // A second finger, as the first still holds the stick. It lands in the view zone, which spans x
  // from 50 to 450.
  ui.input().BeginTouch(1, ui.Pixel(200, 0));
  Step();
  ui.input().MoveTouch(1, ui.Pixel(260, 0));  // past the zone's drag threshold
  Step();
  EXPECT_GT(ps->rotationYmouseX, 0) << "the view turns";
  Run(0.5f);
  EXPECT_EQ(ps->analogMove.y, 0);
  EXPECT_NEAR(Feet().z, 0, 1e-3f);
  EXPECT_EQ(ps->_lastInputCode, 0) << "no code";
  hud.chat = false;
  // The stick has been held all along, so the first frame without the chat already yields a code.
  Step();
  EXPECT_NE(ps->_lastInputCode, 0) << "the chat closed";
}

// A battle whose connection is bad throughout.
class BadPing : public PlayerBattleMoves {
 public:
  bool IsBadPing() const override { return true; }
  void SaveMessage(const std::string&) override {}
};

TEST_F(LocalPlayer, ABadConnectionStopsTheStepBeforeAnyCode) {
  BadPing battle;
  // Set before Spawn, so the character's first frame already runs under the bad connection.
  PlayerBattleMoves::current = &battle;
  Spawn();
  Hold(0, 1);
  Run(0.3f);
  EXPECT_EQ(ps->analogMove.y, 0);
  EXPECT_FALSE(ps->controlForward);
  EXPECT_EQ(ps->_lastInputCode, 0);
  EXPECT_GT(hud.badConnection, 0);
  EXPECT_NEAR(Feet().z, 0, 1e-3f);
  Release();
  // battle is a local object, so the static pointer has to be cleared before the test ends. The
  // checks above are EXPECTs, which do not return early and skip this.
  PlayerBattleMoves::current = nullptr;
}

TEST_F(LocalPlayer, HoldingGSelectsSlotThreeEveryFrame) {
  Spawn();
  FastInventory inv;
  inv.fill(FastInventar::NONE);
  inv[0] = {InventarType::weapons, 5};
  inv[3] = {InventarType::weapons, 7};
  ps->SetFastInventar(inv);
  ui.input().PressKey(engine::KeyCode::G);
  Step();
  EXPECT_EQ(ps->ChosenFastInventar(), 3);
  // The choice is moved away between two frames; only a key read as held, not as newly pressed,
  // brings slot 3 back.
  ps->ChoseFastInventar(0);
  Step();
  EXPECT_EQ(ps->ChosenFastInventar(), 3) << "held, not only on the frame it went down";
  ui.input().ReleaseKey(engine::KeyCode::G);
  Step();
  ps->ChoseFastInventar(0);
  // With the key up nothing overrides the choice any more, so slot 0 stays.
  Step();
  EXPECT_EQ(ps->ChosenFastInventar(), 0);
}

TEST_F(LocalPlayer, OnlyASwitchToAnotherWeaponSlotTellsTheHud) {
  Spawn();
  FastInventory inv;
  inv.fill(FastInventar::NONE);
  inv[0] = {InventarType::weapons, 5};
  inv[2] = {InventarType::items, 1};
  inv[3] = {InventarType::weapons, 7};
  ps->SetFastInventar(inv);
  ps->ChoseFastInventar(0);  // the first choice after an inventory is no switch
  ps->ChoseFastInventar(0);
  ps->ChoseFastInventar(2);  // a consumable is used, not held
  ps->ChoseFastInventar(-7);  // slot 3, counted back from 10
  ps->ChoseFastInventar(3);
  ps->ChoseFastInventar(0);
  // Six choices leave two entries: the first one, the repeats of 0 and 3 and the consumable are
  // not reported, and -7 arrives as 10 - 7 = 3.
  EXPECT_EQ(hud.chosen, (std::vector<int>{3, 0}));
}

// The bomb lies in a slot past the first three: a plant takes it from there, not
// from the slot its weapon group names, and the hands take the next weapon.
TEST_F(LocalPlayer, RemovingAWeaponEmptiesTheSlotThatHoldsIt) {
  Spawn();
  FastInventory inv;
  inv.fill(FastInventar::NONE);
  inv[1] = {InventarType::weapons, 5};
  inv[6] = {InventarType::weapons, 7};
  ps->SetFastInventar(inv);
  // The bomb has to be in the hands first, so that removing it also forces a change of weapon.
  ps->ChoseFastInventar(6);
  ASSERT_EQ(ps->heldWeaponId(), 7);
  ps->RemoveWeapon(7);
  EXPECT_EQ(ps->fastInventar()[6], FastInventar::NONE);
  // The other weapon keeps its slot; it is taken in hand, not moved.
  EXPECT_EQ(ps->fastInventar()[1], (FastInventar{InventarType::weapons, 5}));
  EXPECT_EQ(ps->heldWeaponId(), 5) << "slot 0 is empty: the first weapon there is";
}

TEST_F(LocalPlayer, TheBKeyOpensTheShopUnlessTheChatIsOpen) {
  Spawn();
  // One press with the chat closed and one with it open. The key is released in between so that
  // the second is a new press, and the total of 1 shows that it was ignored.
  for (bool chat : {false, true}) {
    hud.chat = chat;
    ui.input().PressKey(engine::KeyCode::B);
    Step();
    ui.input().ReleaseKey(engine::KeyCode::B);
    Step();
  }
  EXPECT_EQ(hud.shops, 1);
}

// Presses a key of the game's input table in its frame, before the character reads it.
struct KeyPresser : engine::Behaviour {
  int key = 0;
  // Lasts for one Update: the key is reported once with this flag set, and the later frames report
  // it without.
  bool armed = false;
  void Update() override {
    VexelInput::Press(key, armed, !armed && key != 0);
    armed = false;
  }
};

TEST_F(LocalPlayer, TheCKeyShowsTheWeaponBar) {
  // Spawned ahead of the player so that its Update comes first. Its key is still 0 during the
  // frame inside Spawn, so nothing is pressed there.
  auto& presser = ui.world.Spawn("keys").AddComponent<KeyPresser>();
  Spawn();
  presser.key = 'c';
  presser.armed = true;
  // The first of these frames carries the press. The other two are there to show that the bar is
  // not asked for again.
  Step();
  Step();
  Step();
  EXPECT_EQ(hud.weaponBars, 1) << "on the frame it goes down";
}

// The key is down for a single frame each time, so the crouch has to outlast it: the first press
// switches it on and the second off.
TEST_F(LocalPlayer, PressingDownTwiceCrouchesAndStandsTheCapsule) {
  Spawn();
  Run(0.2f);
  // Taken after a short settling time; both passes of the loop compare with it.
  const float standing = ps->_characterMotor->CapsuleHeight();
  for (bool crouched : {true, false}) {
    ui.input().PressKey(engine::KeyCode::LeftControl);
    Step();
    ui.input().ReleaseKey(engine::KeyCode::LeftControl);
    Run(0.3f);
    EXPECT_EQ(ps->_isCrouch, crouched);
    // Compares two truths: the capsule has to be lower than at the start while crouched, and not
    // lower once he stands again.
    EXPECT_EQ(ps->_characterMotor->CapsuleHeight() < standing, crouched);
  }
  EXPECT_EQ(hud.crouch, (std::vector<bool>{true, false})) << "the HUD's crouch sprite follows";
}

TEST_F(LocalPlayer, TheFireControlsFollowAutomaticFireAndTheButtonMode) {
  auto& oh = ui.world.Spawn("root").AddComponent<ObjectsHolderScript>();
  Spawn();
  // In the rows, automatic fire without the kept button hides both controls. Otherwise mode 0
  // shows both, 1 the zone, 2 the button and 3 neither.
  struct Case {
    bool autofire, keepButton;
    int mode;
    bool button, zone;
  } cases[] = {{false, false, 0, true, true}, {true, false, 0, false, false}, {true, true, 0, true, true},
               {false, false, 1, false, true}, {false, false, 2, true, false}, {true, true, 3, false, false}};
  for (const Case& c : cases) {
    oh.autofire = c.autofire;
    oh.visibleShootButton = c.keepButton;
    oh.shootButtonMode = c.mode;
    Step();
    EXPECT_EQ(hud.fireControls, std::make_pair(c.button, c.zone)) << c.autofire << c.keepButton << c.mode;
  }
}

TEST_F(LocalPlayer, TheGyroscopeTurnsOutsideAimOnlyWithItsModeBit) {
  auto& oh = ui.world.Spawn("root").AddComponent<ObjectsHolderScript>();
  // Mode 1 turns the view while aiming only; mode 3, which adds the bit of value 2, turns it
  // outside aim as well.
  struct Case {
    int mode;
    bool aim, turns;
  } cases[] = {{1, false, false}, {3, false, true}, {1, true, true}};
  for (const Case& c : cases) {
    oh.GyroscopeMode = c.mode;
    // Every case has a player of its own. The one before is switched off so that it does not
    // answer the same input.
    if (ps != nullptr) ps->gameObject().SetActive(false);
    // The cases stand at z = 3, 9 and 4, so no two players share a place.
    Spawn({0, 0, c.mode * 3.0f + (c.aim ? 1 : 0)});
    ps->_gyroscopeSensitivity = 1;
    ps->_aimMode = c.aim;  // no weapon to aim with: the state itself
    ui.input().SetGyroscope({0, 2, 0});
    // Read after the player's first frame and just before the turning one, so the comparison
    // covers that single step.
    const float yaw = ps->rotationYmouseX;
    Step();
    EXPECT_EQ(ps->rotationYmouseX != yaw, c.turns) << c.mode << c.aim;
    // Stops the turning, so the frame inside the next Spawn starts with a gyroscope at rest.
    ui.input().SetGyroscope({0, 0, 0});
  }
}

TEST_F(LocalPlayer, ARespawnPlacesTheMotorToo) {
  Spawn();
  // Gives the motor time to hold a position of its own at the origin, which a respawn moving the
  // transform alone would fall back to.
  Run(0.2f);
  ps->_respawnPlace = {5, 0, 5};
  ps->Respawn();
  Run(0.2f);
  EXPECT_LT(Vector3::Distance(Feet(), {5, 0, 5}), 0.05f) << "the motor does not pull it back";
  EXPECT_LT(Vector3::Distance(ps->transform().position(), {5, 0, 5}), 0.05f);
}

// Landings judged at the physics step that finds ground: the speed before that step's gravity.
TEST_F(LocalPlayer, LandingsShakeAndHurtByTheirSpeed) {
  struct Case {
    float speed;
    bool shake;
    int damage;  // -1: none
  } cases[] = {{0.2f, false, -1}, {0.5f, true, -1}, {10, true, -1}, {15, true, 50}};
  Spawn();
  Run(0.2f);
  // The landing branch of PhyUpdate runs on ground alone, so without this the cases would prove
  // nothing.
  ASSERT_TRUE(ps->grounded);
  ps->onlineId = 1001;
  ps->facts.team = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    hits->hits.clear();
    // The physics step sets this flag but does not clear it, so a shake from the case before would
    // carry over.
    ps->_needGenerateCameraImpulse = false;
    // The step adds its gravity to this speed and takes it off again before judging, so the value
    // set here is the one compared: -15 counts as 15 and gives 50.
    ps->moveDir.y = -c.speed;
    ps->OwnerFixedUpdate();
    EXPECT_EQ(ps->_needGenerateCameraImpulse, c.shake);
    EXPECT_EQ(ps->moveDir.y, 0);
    if (c.damage < 0) {
      EXPECT_TRUE(hits->hits.empty());
      continue;
    }
    ASSERT_EQ(hits->hits.size(), 1u);
    EXPECT_EQ(hits->hits[0].damage, c.damage);
    // The code of the Gravity weapon type as it travels in the message.
    EXPECT_EQ(hits->hits[0].weaponType, -10);
    EXPECT_EQ(hits->hits[0].id_killer, 1001);
    EXPECT_EQ(hits->hits[0].team, 1);
  }
}

// A character whose motor is off stands where it was put: no fall speed builds up
// meanwhile, so landing once the motor is on again hurts nothing.
TEST_F(LocalPlayer, NoFallSpeedBuildsUpWhileTheMotorIsOff) {
  // Spawned one unit above the floor, so there is a real drop to fall once the motor runs again.
  Spawn({0, 1, 0});
  ps->_characterMotor->set_enabled(false);
  // At a gravity of -20 three seconds of falling would add up to -60, far beyond the speed that
  // hurts.
  Run(3);
  // Not exactly 0, since the frame inside Spawn ran with the motor on and may have added a little
  // speed.
  EXPECT_GE(ps->moveDir.y, -1.0f) << "held still, it is not falling";
  ps->_characterMotor->set_enabled(true);
  // Counts frames so that a character that finds no ground fails the assertion after 200 of them,
  // or 4 s, and does not hang the test.
  int frames = 0;
  while (!ps->grounded && frames++ < 200) Step();
  ASSERT_TRUE(ps->grounded);
  Run(0.2f);
  EXPECT_TRUE(hits->hits.empty()) << "fall damage of " << (hits->hits.empty() ? 0 : hits->hits[0].damage);
}

TEST_F(LocalPlayer, BelowTheWorldItDamagesItselfTenTimesItsHealth) {
  // x = 40 is beyond the floor's edge at 20, and y = -101 is just under the lower bound of -100.
  Spawn({40, -101, 0});
  // The frame inside Spawn may already have dealt the damage; clearing makes the check speak for
  // the direct call below.
  hits->hits.clear();
  ps->OwnerFixedUpdate();
  ASSERT_FALSE(hits->hits.empty());
  EXPECT_EQ(hits->hits[0].damage, ps->maxHealth() * 10);
  EXPECT_EQ(hits->hits[0].team, 10);
  EXPECT_EQ(hits->hits[0].weaponType, -1);
}

TEST_F(LocalPlayer, TheFirstBattleRoyaleLandingDealsNothing) {
  // Falling freely from 20 units at a gravity of 20 would reach about 28, nearly twice the 15 that
  // costs 50 in the landing test.
  Spawn({0, 20, 0});
  ps->setPhy(1);
  int frames = 0;
  while (!ps->grounded && frames++ < 400) Step();
  ASSERT_TRUE(ps->grounded);
  EXPECT_TRUE(hits->hits.empty()) << "the fall speed was held at the safe limit";
  // The drop step replaces itself, so the character goes on with the plain physics step and an
  // ordinary fall can hurt from then on.
  EXPECT_TRUE(ps->PhyDelegate == &PlayerScript::PhyUpdate) << "handed over at the first ground";
}

TEST_F(LocalPlayer, AJumpPadPushesOnlyNearTheEndOfTheJumpPause) {
  Spawn();
  struct Case {
    float before;
    bool pushed;
  } cases[] = {{0.2f, true}, {0.3f, false}, {0.5f, false}};
  // JumperPush adds to both vectors, so they are cleared for each case. The pause is set by hand;
  // 0.3 itself is refused because the comparison includes it.
  for (const Case& c : cases) {
    ps->moveDir = Vector3::zero;
    ps->pushVelocity = Vector3::zero;
    ps->nextJump = engine::Time::time() + c.before;
    ps->JumperPush({0, 0, 1}, 8);
    EXPECT_EQ(ps->moveDir.y > 0, c.pushed) << c.before;
    EXPECT_EQ(ps->pushVelocity.z, c.pushed ? 8.0f : 0.0f) << c.before;
  }
}

TEST_F(LocalPlayer, BlockKindsSetTheMovementTargets) {
  Spawn();
  const float j = ps->jumpSpeed;
  struct Case {
    CubePhys kind;
    bool jump, crouch;
    Vector3 expected;  // from moveDir (1, 2, 3) with the stick full forward
  } cases[] = {
      {CubePhys::ice, false, false, {1, 2, 3}},
      {CubePhys::lava, true, false, {1, 2, 3}},
      {CubePhys::ledder, true, false, {0, j, 0}},
      {CubePhys::ledder, false, true, {0, -0.6f * j, 0}},
      {CubePhys::ledder, false, false, {0, 0, 0}},
      {CubePhys::liftOn, false, false, {0, 5, 0}},
      {CubePhys::liftOn, true, false, {0, j + 5, 0}},
      {CubePhys::water, true, false, {0, j * 0.6f, 0}},
  };
  // The state is written by hand and MovementTargets called directly. No frame runs in between, so
  // contacts and input cannot overwrite the block kind or the keys.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    ps->typePhys = c.kind;
    ps->controlForward = true;
    ps->analogMove = {0, 1};
    ps->controlJump = c.jump;
    ps->_isCrouch = c.crouch;
    ps->moveDir = {1, 2, 3};
    ps->MovementTargets();
    // The z in the table counts for ice and lava alone. For the others a full stick gives
    // runSpeed, which is then halved.
    const float z = c.kind == CubePhys::ice || c.kind == CubePhys::lava ? c.expected.z : ps->runSpeed * 0.5f;
    EXPECT_NEAR(ps->moveDir.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(ps->moveDir.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(ps->moveDir.z, z, 1e-4f) << "halved in water, on ladders and lifts";
  }
  ps->_isCrouch = false;
}

// The spectator also draws the HUD as a spectator's each frame: shown unless a
// menu is up, the living character's controls hidden.
TEST_F(LocalPlayer, TheSpectatorFliesItsDiagonalAtTheSumOfBothAxesAndDrawsTheHudAsASpectators) {
  auto& o = ui.world.Spawn("spectator");
  o.transform().set_position({0, 10, 0});
  o.AddComponent<engine::CharacterController>();
  engine::SceneObject::Create("camera", &o.transform()).AddComponent<engine::Camera>();
  auto& spectator = o.AddComponent<Spectator>();
  Step();
  EXPECT_EQ(spectator.cameraComp->depth, 1);
  EXPECT_FALSE(spectator.cameraComp->CullsLayer(14));
  // Compared with a filled optional, so it fails as well when the HUD was not called at all.
  EXPECT_EQ(hud.spectating, std::optional<bool>(true));
  EXPECT_EQ(hud.visible, std::optional<bool>(true));
  auto& app = ui.world.Spawn("root").AddComponent<ObjectsHolderScript>();
  app.set_isMenu(true);
  Step();
  EXPECT_EQ(hud.visible, std::optional<bool>(false)) << "behind a menu";
  app.set_isMenu(false);
  // Both axes get the same push, on the ring's edge. Each then flies at full flySpeed, and the two
  // together cover the square root of 1 + 1, about 1.41 times as much.
  Hold(0.7071f, 0.7071f);  // forward and right
  const Vector3 start = o.transform().position();
  Run(1.0f);
  const float flown = Vector3::Distance(o.transform().position(), start);
  EXPECT_NEAR(flown, 1.41f * spectator.flySpeed, 0.1f) << "not normalised";
  Release();
}

// A pick-up whose priority the test chooses, so that two of them can be ranked.
class Pickup : public WorldPickup {
 public:
  int32_t priority = 0;
  int32_t GetPriority() override { return priority; }
};

TEST_F(LocalPlayer, ContactsCountWaterAndKeepTheHigherPriorityPickup) {
  // Makes a trigger box from x0 to x1 that is 2 deep around z and reaches from the floor to y = 2,
  // so a standing character touches it.
  auto volume = [&](const char* name, float x0, float x1, float z, int layer) -> engine::SceneObject& {
    auto& o = ui.world.Spawn(name);
    o.set_layer(layer);
    o.transform().set_position({(x0 + x1) / 2, 1, z});
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.set_size({x1 - x0, 2, 2});
    box.set_isTrigger(true);
    return o;
  };
  // The higher priority is reached first in one lane and second in the other, so neither keeping
  // the first nor taking the latest would pass both. The lanes are 12 apart and do not touch.
  struct Lane {
    float z;
    int32_t first, second;  // priorities in the order they are reached
  } lanes[] = {{-6, 1, 0}, {6, 0, 1}};
  Spawn({0, 0, -6});
  for (const Lane& lane : lanes) {
    SCOPED_TRACE(lane.z);
    volume("water", 2, 8, lane.z, 4);
    auto& a = volume("first", 3, 5, lane.z, 0).AddComponent<Pickup>();
    auto& b = volume("second", 4, 7, lane.z, 0).AddComponent<Pickup>();
    a.priority = lane.first;
    b.priority = lane.second;
    IWorldPickup* high = lane.first > lane.second ? static_cast<IWorldPickup*>(&a) : &b;
    // Walks in from outside: x = 0 is before the water, 3.5 is in the first pick-up, and 4.5 is
    // where both overlap.
    for (float x : {0.0f, 3.5f, 4.5f}) {
      // Moves the motor and not the transform, as the motor's position is the one that lasts.
      ps->_characterMotor->SetPosition({x, 0, lane.z});
      Step();
      Step();
    }
    // Three triggers are touched here but the depth is 1: the pick-ups do not count as water.
    EXPECT_EQ(ps->_waterDepth, 1);
    EXPECT_EQ(ps->touchPickupItem(), high);
    EXPECT_EQ(ps->activity(), PlayerScript::PlayerActivity::Pickup);
    ASSERT_FALSE(hud.pickups.empty()) << "the HUD's pick-up button shows while touched";
    EXPECT_EQ(hud.pickups.back(), high->TryGetIndex());
    // Past the water's end at x = 8 and the second pick-up's at 7, so all contacts have to be
    // given up.
    ps->_characterMotor->SetPosition({9, 0, lane.z});
    Step();
    Step();
    EXPECT_EQ(ps->_waterDepth, 0) << "out of the water beside the pick-ups";
    EXPECT_EQ(ps->activity(), PlayerScript::PlayerActivity::None);
    EXPECT_EQ(ps->touchPickupItem(), nullptr);
  }
}

// A vehicle with a single seat, number 0; other seat numbers give null.
class Vehicle : public engine::Behaviour, public PlayerVehicle {
 public:
  int32_t id = 7;
  bool hidden = false;
  std::vector<int32_t> exits;
  int lateAnimations = 0;
  int32_t transportId() const override { return id; }
  void LateAnimateDriver(int32_t, PlayerScript&) override { ++lateAnimations; }
  bool driverIsHidden(int32_t) const override { return hidden; }
  engine::Transform* GetDriveTransform(int32_t seat) override { return seat == 0 ? transform().Find("seat") : nullptr; }
  // Just notes who asked. The driver stays seated until ExitTransport is called, as the test does
  // further down.
  void ExitDrive(int32_t player) override { exits.push_back(player); }
};

TEST_F(LocalPlayer, ASeatCarriesTheDriverUntilItLetsItOut) {
  auto& car = ui.world.Spawn("car");
  car.set_tag("Transport");
  car.transform().set_position({5, 1, 5});
  engine::SceneObject::Create("seat", &car.transform()).transform().set_localPosition({0, 0.5f, 0});
  auto& vehicle = car.AddComponent<Vehicle>();
  Spawn();
  ps->DriveTransport(8, 0);
  EXPECT_FALSE(ps->isDriveTransport) << "no vehicle with that id";
  ps->DriveTransport(7, 0);
  ASSERT_TRUE(ps->isDriveTransport);
  Run(0.2f);
  // The car at (5, 1, 5) plus the seat's offset of 0.5 upwards. Exact equality holds because the
  // pose is copied from the seat.
  EXPECT_EQ(ps->transform().position(), (Vector3{5, 1.5f, 5}));
  car.transform().set_position({8, 1, 5});
  Run(0.1f);
  EXPECT_EQ(ps->transform().position(), (Vector3{8, 1.5f, 5})) << "the seat's pose at every physics step";
  ps->onlineId = 1001;
  ui.input().PressKey(engine::KeyCode::F);
  Step();
  EXPECT_EQ(vehicle.exits, std::vector<int32_t>{1001});
  ps->ExitTransport({2, 0, 0});
  EXPECT_FALSE(ps->isDriveTransport);
  // The seat at (8, 1.5, 5) plus the exit vector. It is checked before another frame runs, so he
  // has not begun to fall.
  EXPECT_EQ(ps->transform().position(), (Vector3{10, 1.5f, 5}));
  EXPECT_EQ(ps->moveDir, Vector3::zero);
  EXPECT_GT(vehicle.lateAnimations, 0) << "the vehicle animates its occupant after each frame";

  // The vehicle vanishes under him: after that frame he is on foot where he sat.
  ps->DriveTransport(7, 0);
  Run(0.1f);
  ASSERT_TRUE(ps->isDriveTransport);
  // LateUpdate finds the vehicle's object gone and calls ExitTransport with a zero vector, so he
  // is let off at the seat's last place.
  engine::Object::Destroy(&car);
  Run(0.1f);
  EXPECT_FALSE(ps->isDriveTransport);
  EXPECT_EQ(ps->transportToDriveScript, nullptr);
  // The tolerance leaves room for the few frames in which he already falls from the seat's height.
  EXPECT_LT(Vector3::Distance(ps->transform().position(), {8, 1.5f, 5}), 0.1f);
}

// Refuses to be picked up, so the activity the player gets from touching it has to come from
// disarming.
class Bomb : public WorldPickup {
 public:
  bool canPickup(Pawn&) override { return false; }
};

class Moves : public PlayerBattleMoves {
 public:
  IWorldPickup* bomb = nullptr;
  int defusing = 0;
  void SaveMessage(const std::string&) override {}
  bool canDisarm(IWorldPickup& touched, PlayerScript&) override { return &touched == bomb; }
  // Counts the calls made for the bomb itself; activating something else adds nothing.
  void ActivateByPlayer(IWorldPickup& touched, PlayerScript&) override { defusing += &touched == bomb; }
};

TEST_F(LocalPlayer, TheBombIsDisarmedWhileTouchedAndEIsHeld) {
  Moves moves;
  PlayerBattleMoves::current = &moves;
  auto& o = ui.world.Spawn("bomb");
  o.transform().set_position({3, 1, 0});
  auto& box = o.AddComponent<engine::BoxCollider>();
  box.set_size({2, 2, 2});
  box.set_isTrigger(true);
  moves.bomb = &o.AddComponent<Bomb>();
  // Spawned inside the trigger, which spans x from 2 to 4 and y from 0 to 2.
  Spawn({3, 0, 0});
  Step();
  EXPECT_EQ(ps->activity(), PlayerScript::PlayerActivity::Disarm);
  ui.input().PressKey(engine::KeyCode::E);
  Run(0.1f);
  // A tenth of a second at 0.02 s a frame is five frames, each with one call.
  EXPECT_EQ(moves.defusing, 5) << "every frame it is held";
  EXPECT_TRUE(hud.activity.empty()) << "the hint is the defenders'";
  Localize::BCS_touch_disarm = "Hold E";
  // Up to here the player is not on this team and no hint came; as a member of team 1 he gets it
  // on the next frame, while still touching.
  ps->facts.team = 1;
  Step();
  EXPECT_EQ(hud.activity, std::vector<std::string>{"Hold E"});
  // The texts are static like the battle pointer below, so both are put back for the tests that
  // follow.
  Localize::BCS_touch_disarm.reset();
  PlayerBattleMoves::current = nullptr;
}

TEST_F(LocalPlayer, PlacingNeedsGroundAndRoomInFront) {
  Spawn();
  Run(0.2f);
  ItemPropsScript& props = ui.world.Spawn("item").AddComponent<ItemPropsScript>();
  struct Case {
    ItemPlaceType type;
    bool magic, wall;
    bool can;
  } cases[] = {
      {ItemPlaceType::onFloor, false, false, true},
      {ItemPlaceType::onAnyCube, false, false, false},
      {ItemPlaceType::fourRotations, false, true, true},
      {ItemPlaceType::onFloor, false, true, false},   // the block in front is in the way
      {ItemPlaceType::onAnyCube, false, true, true},  // the aim ray reaches the block
      {ItemPlaceType::onFloor, true, true, true},     // a battle item goes anywhere
  };
  // The wall is built once and then stays, so the rows that need open ground have to come before
  // the first one with a wall.
  bool walled = false;
  for (const Case& c : cases) {
    if (c.wall && !walled) {
      auto wall = std::make_shared<engine::CollisionMesh>();
      // The near face is at z = 0.4. The probe of CanPlace, centred at z = 0.5 with radius 0.5,
      // runs into it, and the horizontal aim ray meets it within reach.
      engine::testing::AddBox(*wall, {-1, 0, 0.4f}, {1, 3, 1.4f});
      engine::testing::SpawnMesh(ui.world, "wall", wall, 8);
      walled = true;
      Step();
    }
    props.placeType = c.type;
    props.magicItem = c.magic;
    EXPECT_EQ(ps->CanPlace(&props), c.can) << static_cast<int>(c.type) << c.magic << c.wall;
  }
  // With no item there is nothing to refuse.
  EXPECT_TRUE(ps->CanPlace(nullptr));
}

}  // namespace
}  // namespace vexel
