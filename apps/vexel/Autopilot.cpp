#include "apps/vexel/Autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Label.h"
#include "engine/ui/Tools.h"
#include "engine/ui/UISystem.h"
#include "game/app/ResourceManager.h"
#include "game/app/TouchController.h"
#include "game/app/TouchStick.h"
#include "game/app/TouchZone.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/modes/BattleroyaleController.h"
#include "game/battle/modes/BombController.h"
#include "game/battle/modes/BombScript.h"
#include "game/battle/modes/BunnyHopController.h"
#include "game/battle/modes/CaptureTheFlagController.h"
#include "game/battle/modes/DominatingController.h"
#include "game/battle/modes/DominatingPointScript.h"
#include "game/battle/modes/FastWorldPickup.h"
#include "game/battle/modes/FlagScript.h"
#include "game/battle/modes/MissionExitInTime.h"
#include "game/battle/modes/MissionReachTheExit.h"
#include "game/combat/CombatBattleView.h"
#include "game/combat/ItemPropsScript.h"
#include "game/combat/MagicItem.h"
#include "game/combat/WeaponScript.h"
#include "game/player/PlayerScript.h"
#include "game/ui/battle/HUDBar.h"
#include "game/ui/battle/HUDTouch.h"
#include "game/ui/battle/TabRow.h"
#include "game/ui/battle/TeamStartMenu.h"
#include "game/ui/battle/UIHUD.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/play/CompetitiveLobby.h"
#include "game/ui/slots/FastInventarPanel.h"
#include "game/world/RespLootPoint.h"
#include "game/world/Target.h"
#include "game/world/TriggerScript.h"

namespace vexel::app {

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kThinkSeconds = 0.25f;
constexpr float kSightRange = 60;
constexpr int kSightMask = 257;        // the level's layers: what hides a character
constexpr float kStickPixels = 120;    // the walk stick's full deflection
constexpr float kLookLeash = 220;      // the look finger is lifted and put back past this
constexpr float kReach = 2.5f;         // loot this close is offered to the hands
// A bar's cell is tapped above its middle, clear of the buttons its lower half may lie under.
const Vector2 kCellTop(0, 30);
const std::array<Vector2, 5> kCellSpots{Vector2(0, 30), Vector2(0, 0), Vector2(-30, 0), Vector2(30, 0),
                                        Vector2(0, -30)};
// Keys of the input table that the keyboard reaches too.
constexpr auto kKeyUse = engine::KeyCode::E, kKeyCrouch = engine::KeyCode::LeftControl, kKeyReload = engine::KeyCode::R;

float Now() { return engine::Time::time(); }

PlayerScript* Me() {
  BattleControllerScript* bcs = Vexel::BCS.get();
  return bcs != nullptr ? bcs->ps.get() : nullptr;
}

UIHUD* TheHud() {
  BattleControllerScript* bcs = Vexel::BCS.get();
  return bcs != nullptr ? dynamic_cast<UIHUD*>(bcs->hud) : nullptr;
}

// The local character's own camera.
engine::Transform* Eye() {
  PlayerScript* me = Me();
  return me != nullptr ? me->CameraTransform() : nullptr;
}

// Where the character's shots go: the look pivot's forward. The view itself
// shakes and tilts with blasts and weapon animations, which move no shot.
Vector3 AimForward() {
  PlayerScript* me = Me();
  return me != nullptr ? me->getCamRay().direction : Vector3::forward;
}

float YawOf(const Vector3& d) { return std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg; }
float PitchOf(const Vector3& d) {
  return std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * engine::Mathf::Rad2Deg;
}
float Wrap(float degrees) { return engine::Mathf::DeltaAngle(0, degrees); }

int ParseCount(const engine::ui::Label* label) {
  if (label == nullptr) return -1;
  const std::string& text = label->text();
  const size_t digit = text.find_first_of("0123456789");
  return digit == std::string::npos ? -1 : std::atoi(text.c_str() + digit);
}

bool Shown(const engine::SceneObject* o) { return o != nullptr && o->activeInHierarchy(); }

bool Monster(const Pawn& p) { return p.gameObject().CompareTag("Monster"); }

// Monsters and range targets always; other players unless they are team mates
// (capture the flag's too) or the mode plays together.
bool Enemy(PlayerScript& me, Pawn& other) {
  if (&other == &me || other.dead) return false;
  if (Monster(other) || dynamic_cast<const Target*>(&other) != nullptr) return true;
  const BattleControllerScript* bcs = Vexel::BCS.get();
  const GameMode mode = bcs != nullptr ? bcs->gameMode() : GameMode::shooter;
  if (mode == GameMode::cooperative) return false;
  const bool sides = mode == GameMode::teams ||
                     (bcs != nullptr && bcs->gameTypeController_ != nullptr && bcs->gameTypeController_->isTeamController());
  return !sides || other.getTeam() != me.getTeam();
}

// Every other character, monster and range target of the battle.
std::vector<Pawn*> Others() {
  std::vector<Pawn*> out;
  BattleControllerScript* bcs = Vexel::BCS.get();
  if (bcs == nullptr) return out;
  for (const PlayerInfo* row : bcs->playersInfo)
    if (row != nullptr && row->ps) out.push_back(row->ps.get());
  for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag("Monster"))
    if (Pawn* p = o->GetComponent<Pawn>()) out.push_back(p);
  // Only the range has targets: elsewhere the walk over every object is spared.
  engine::World* world = engine::World::current();
  if (bcs->gameType != GameType::shootingRange || world == nullptr) return out;
  std::vector<Target*> targets = world->FindObjectsOfType<Target>();
  std::sort(targets.begin(), targets.end(), [](Target* a, Target* b) {  // the same order on every run
    return a->transform().position().x + 1000 * a->transform().position().z <
           b->transform().position().x + 1000 * b->transform().position().z;
  });
  out.insert(out.end(), targets.begin(), targets.end());
  return out;
}

// A loot point's model lies there while it holds something.
bool Lying(const RespLootPoint& loot) { return Shown(loot.lootGO()); }

Vector3 AimPoint(Pawn& p) { return p.transform().position() + Vector3::up * p.getAimHeight(); }

template <class T>
T* Mode() {
  BattleControllerScript* bcs = Vexel::BCS.get();
  return bcs != nullptr ? dynamic_cast<T*>(bcs->gameTypeController_) : nullptr;
}

struct Loot {
  engine::SceneObject* object;
  Vector3 at;
};

// What lies to be picked up: the loot points' contents and a battle royale's loot.
std::vector<Loot> LyingLoot() {
  std::vector<Loot> out;
  for (RespLootPoint* loot : RespLootPoint::loots())
    if (Lying(*loot)) out.push_back({&loot->gameObject(), loot->transform().position()});
  if (const auto* royale = Mode<BattleroyaleController>())
    for (const auto& o : royale->_lootAll) {
      const auto* pickup = Shown(o.get()) ? o->GetComponent<FastWorldPickup>() : nullptr;
      if (pickup != nullptr && pickup->fi.Type != InventarType::none && !pickup->_pickedup)
        out.push_back({o.get(), o->transform().position()});
    }
  return out;
}

std::optional<Vector3> Nearest(const Vector3& here, const std::vector<Vector3>& places) {
  std::optional<Vector3> best;
  for (const Vector3& p : places)
    if (!best || Vector3::Distance(here, p) < Vector3::Distance(here, *best)) best = p;
  return best;
}

// A consumable whose icon it knows as a grenade's.
bool Grenade(const FastInventar& item) {
  ResourceManager* rm = Vexel::RM;
  if (rm == nullptr || item.Type != InventarType::items || item.Num < 0) return false;
  const std::shared_ptr<engine::Template> t = rm->gameItemsGO[item.Num];
  return t && t->Prototype().GetComponent<MagicGrenade>() != nullptr;
}

// A consumable that sets an object down where the player stands (a mine).
bool Placed(const FastInventar& item) {
  ResourceManager* rm = Vexel::RM;
  if (rm == nullptr || item.Type != InventarType::items || item.Num < 0) return false;
  const std::shared_ptr<engine::Template> t = rm->gameItemsGO[item.Num];
  const auto* props = t ? t->Prototype().GetComponent<ItemPropsScript>() : nullptr;
  return props != nullptr && props->placeType == ItemPlaceType::onFloor && t->Prototype().GetComponent<MagicThis>();
}

// The fast-inventory slot holding the bomb, or -1.
int BombSlot(PlayerScript& me) {
  const FastInventory& slots = me.fastInventar();
  const CombatBattleView* battle = Mode<BombController>() != nullptr ? CombatBattleView::current : nullptr;
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].Type == InventarType::weapons && battle != nullptr && slots[i].Num == battle->defaultBomb())
      return static_cast<int>(i);
  return -1;
}

}  // namespace

Autopilot::Autopilot(int seed) {
  const engine::Random::State game = engine::Random::state();
  engine::Random::InitState(seed * 7919 + 17);
  random_ = engine::Random::state();
  engine::Random::SetState(game);
}

Autopilot::~Autopilot() {
  for (Finger* f : {&walk_, &look_, &fire_, &tap_, &switch_}) Lift(*f);
  for (engine::KeyCode key : keysDown_) engine::Input::System().ReleaseKey(key);
  if (planting_) engine::Input::System().ReleaseMouseButton(0);
  if (defuseKey_) engine::Input::System().ReleaseKey(engine::KeyCode::E);
}

float Autopilot::Draw() {
  const engine::Random::State game = engine::Random::state();
  engine::Random::SetState(random_);
  const float v = engine::Random::value();
  random_ = engine::Random::state();
  engine::Random::SetState(game);
  return v;
}

// ------------------------------------------------------------------ fingers and keys

void Autopilot::Touch(Finger& finger, Vector2 at) {
  auto& input = engine::Input::System();
  if (!finger.down) {
    input.BeginTouch(finger.id, at);
    finger.down = true;
    finger.origin = at;
  } else if ((at - finger.at).sqrMagnitude() > 0.01f) {
    input.MoveTouch(finger.id, at);
  }
  finger.at = at;
}

void Autopilot::Lift(Finger& finger) {
  if (!finger.down) return;
  engine::Input::System().EndTouch(finger.id);
  finger.down = false;
}

Vector2 Autopilot::ScreenOf(engine::SceneObject& control, Vector2 local) const {
  engine::ui::EventCamera* camera = engine::ui::Tools::FindCameraForLayer(control.layer());
  if (camera == nullptr) return {-1, -1};
  const Vector3 at = camera->WorldToScreenPoint(control.transform().TransformPoint(Vector3(local.x, local.y, 0)));
  return {at.x, at.y};
}

// A finger down on a HUD control for this frame; it comes up on the next; false
// when the control is off the screen or under another.
bool Autopilot::Tap(engine::SceneObject* control, Vector2 local) {
  if (tap_.down || !Shown(control) || Now() < nextTap_) return false;
  const Vector2 at = ScreenOf(*control, local);
  // Only what lies on the screen, on top there, takes a finger.
  const engine::SceneObject* top = at.x < 0 ? nullptr : engine::ui::UISystem::Get().Raycast(at);
  if (top == nullptr || (top != control && !top->transform().IsChildOf(control->transform()))) return false;
  Touch(tap_, at);
  nextTap_ = Now() + 0.15f;
  return true;
}

// A key of the input table that the keyboard also reaches, down for one frame.
void Autopilot::Key(engine::KeyCode key) {
  engine::Input::System().PressKey(key);
  keysDown_.push_back(key);
}

// The HUD's weapon switch: a finger down on it, dragged toward the slot (left
// the first, right the second, down the third), and lifted.
void Autopilot::SwitchTo(int slot) {
  UIHUD* hud = TheHud();
  engine::SceneObject* button = hud != nullptr && hud->weaponSwitch ? &hud->weaponSwitch->gameObject() : nullptr;
  if (switchStep_ == 0) {
    if (!Shown(button) || slot < 0 || slot > 2) return;
    Touch(switch_, ScreenOf(*button));
    switchSlot_ = slot;
    switchStep_ = 1;
  } else if (switchStep_ < 4) {
    const Vector2 way = switchSlot_ == 0 ? Vector2(-1, 0) : switchSlot_ == 1 ? Vector2(1, 0) : Vector2(0, -1);
    Touch(switch_, switch_.origin + way * (40.0f * static_cast<float>(switchStep_)));
    ++switchStep_;
  } else {
    Lift(switch_);
    switchStep_ = 0;
  }
}

// ------------------------------------------------------------------ what it sees

// A spot of the screen where no control lies.
std::optional<Vector2> Autopilot::FreeSpot() const {
  static constexpr Vector2 kSpots[] = {{0.27f, 0.58f}, {0.5f, 0.75f}, {0.3f, 0.4f}, {0.1f, 0.5f}, {0.5f, 0.5f}};
  const Vector2 screen(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
  for (const Vector2& spot : kSpots) {
    const Vector2 at(spot.x * screen.x, spot.y * screen.y);
    if (engine::ui::UISystem::Get().Raycast(at) == nullptr) return at;
  }
  return std::nullopt;
}

Autopilot::Hud Autopilot::ReadHud() const {
  Hud out;
  const UIHUD* hud = TheHud();
  if (hud == nullptr) return out;
  if (hud->ammo && Shown(&hud->ammo->gameObject())) {
    out.magazine = ParseCount(hud->ammo->label.get());
    out.reserve = ParseCount(hud->ammo->labeltotal.get());
  }
  if (hud->hp) out.health = hud->hp->value();
  out.hitTime = hud->_redTime;
  return out;
}

// The counters follow what the HUD shows from one frame to the next.
void Autopilot::Count(const Hud& now) {
  if (now.hitTime > hud_.hitTime) ++counts_.hits;
  const bool sameWeapon = Now() - switchedAt_ > 1;  // a switch changes the counters for a while
  if (sameWeapon && hud_.magazine >= 0 && now.magazine >= 0) {
    if (now.magazine < hud_.magazine && now.reserve == hud_.reserve) counts_.shots += hud_.magazine - now.magazine;
    if (now.magazine > hud_.magazine && now.reserve < hud_.reserve) {
      ++counts_.reloads;
      if (now.magazine >= largestMagazine_) ++counts_.fullReloads;
      reloading_ = false;
    }
  }
  if (now.magazine > largestMagazine_) largestMagazine_ = now.magazine;
  if (now.health >= 0 && hud_.health > now.health && !wasDead_)
    counts_.damageTaken += static_cast<int>(hud_.health - now.health);
  hud_ = now;
}

// In front of the camera, within range, and nothing but `owner` itself between.
bool Autopilot::Sees(const Vector3& point, float range, const engine::Transform* owner) const {
  const engine::Transform* eye = Eye();
  if (eye == nullptr) return false;
  const Vector3 line = point - eye->position();
  const float distance = line.magnitude();
  if (distance < 0.01f || distance > range) return false;
  if (Vector3::Angle(AimForward(), line) > 70) return false;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(eye->position(), line / distance, hit, distance - 0.3f, kSightMask)) return true;
  const engine::Transform* struck = hit.transform();
  return owner != nullptr && struck != nullptr && (struck == owner || struck->IsChildOf(*owner));
}

Pawn* Autopilot::VisibleEnemy() const {
  PlayerScript* me = Me();
  const engine::Transform* eye = Eye();
  if (me == nullptr || eye == nullptr) return nullptr;
  Pawn* best = nullptr;
  float bestDistance = kSightRange;
  for (Pawn* p : Others()) {
    if (!Enemy(*me, *p)) continue;
    const float d = Vector3::Distance(eye->position(), AimPoint(*p));
    if (d < bestDistance && Sees(AimPoint(*p), kSightRange, &p->transform())) {
      best = p;
      bestDistance = d;
    }
  }
  return best;
}

int Autopilot::EnemiesNear(const Vector3& point, float radius) const {
  PlayerScript* me = Me();
  int n = 0;
  for (Pawn* p : Others())
    if (me != nullptr && Enemy(*me, *p) && Vector3::Distance(p->transform().position(), point) < radius) ++n;
  return n;
}

// ------------------------------------------------------------------ thinking

std::optional<Vector3> Autopilot::NearestEnemy() const {
  PlayerScript* me = Me();
  if (me == nullptr) return std::nullopt;
  std::optional<Vector3> best;
  float bestDistance = 1e9f;
  for (Pawn* p : Others()) {
    if (!Enemy(*me, *p)) continue;
    const float d = Vector3::Distance(me->transform().position(), p->transform().position());
    if (d < bestDistance) {
      bestDistance = d;
      best = p->transform().position();
    }
  }
  return best;
}

// The nearest loot it has seen lying and that still lies there: in view within
// sight range once, it is remembered as a player remembers where loot lay.
std::optional<Vector3> Autopilot::LootGoal() {
  const engine::Transform* eye = Eye();
  if (eye == nullptr) return std::nullopt;
  const std::vector<Loot> lying = LyingLoot();
  const auto known = [this](const engine::SceneObject* o) {
    return std::any_of(lootSeen_.begin(), lootSeen_.end(), [o](const auto& seen) { return seen.get() == o; });
  };
  for (const Loot& loot : lying)
    if (!known(loot.object) && Sees(loot.at + Vector3::up * 0.3f, kSightRange, &loot.object->transform()))
      lootSeen_.emplace_back(loot.object);
  std::optional<Vector3> best;
  float bestDistance = 1e9f;
  for (const Loot& loot : lying) {
    const float d = Vector3::Distance(eye->position(), loot.at);
    if (known(loot.object) && d < bestDistance) {
      best = loot.at;
      bestDistance = d;
    }
  }
  return best;
}

// Loot that lay within reach at the last look and lies no more was picked up.
void Autopilot::NoteLoot(const Vector3& here) {
  const std::vector<Loot> lying = LyingLoot();
  for (const auto& o : pickupsOffered_)
    if (o && std::none_of(lying.begin(), lying.end(), [&o](const Loot& l) { return l.object == o.get(); }))
      ++counts_.pickups;
  pickupsOffered_.clear();
  for (const Loot& loot : lying)
    if (Vector3::Distance(loot.at, here) < kReach) pickupsOffered_.emplace_back(loot.object);
}

namespace {

// The enemy flag, or home while it carries it.
std::optional<Vector3> FlagGoal(PlayerScript& me, const CaptureTheFlagController& ctf) {
  const bool carrying = FlagScript::CarriedBy(me.onlineId) != nullptr;
  for (const auto& flag : ctf.flags) {
    if (!flag) continue;
    const bool own = flag->team == me.getTeam();
    if (carrying && own) return flag->transform().position();
    if (!carrying && !own && flag->flag) return flag->flag->transform().position();
  }
  return std::nullopt;
}

// The nearest point the own team does not hold.
std::optional<Vector3> PointGoal(PlayerScript& me, const DominatingController& domination) {
  std::vector<Vector3> open;
  for (const auto& point : domination.dpss)
    if (point && point->teamCaptured() != me.getTeam()) open.push_back(point->transform().position());
  return Nearest(me.transform().position(), open);
}

// A plant while it carries the bomb, else the armed bomb to defuse.
std::optional<Vector3> BombGoal(PlayerScript& me, const BombController& bomb) {
  if (BombSlot(me) >= 0) {
    std::vector<Vector3> plants;
    for (engine::SceneObject* plant : engine::SceneObject::FindGameObjectsWithTag("BombPlant"))
      plants.push_back(plant->transform().position());
    return Nearest(me.transform().position(), plants);
  }
  if (bomb.bps && bomb.bps->state() == BombScript::BombStates::Active) return bomb.bps->transform().position();
  return std::nullopt;
}

// A mission's exit, once it is on.
std::optional<Vector3> ExitGoal() {
  for (TriggerScript* trigger : engine::World::Get().FindObjectsOfType<TriggerScript>())
    if (trigger->type == TriggerType::exit) return trigger->transform().position();
  return std::nullopt;
}

}  // namespace

std::optional<Vector3> Autopilot::ModeGoal() const {
  PlayerScript* me = Me();
  if (me == nullptr) return std::nullopt;
  if (const auto* ctf = Mode<CaptureTheFlagController>()) return FlagGoal(*me, *ctf);
  if (const auto* domination = Mode<DominatingController>()) return PointGoal(*me, *domination);
  if (const auto* bomb = Mode<BombController>()) return BombGoal(*me, *bomb);
  if (Mode<MissionReachTheExit>() != nullptr || Mode<MissionExitInTime>() != nullptr ||
      Mode<BunnyHopController>() != nullptr)
    return ExitGoal();
  return std::nullopt;
}

void Autopilot::PlanPath(const Vector3& goal) {
  PlayerScript* me = Me();
  if (me == nullptr) return;
  engine::NavMeshPath path;
  engine::NavMeshHit from, to;
  const Vector3 here = me->transform().position();
  const Vector3 start = engine::NavMesh::SamplePosition(here, from, 3, engine::NavMesh::AllAreas) ? from.position : here;
  const Vector3 end = engine::NavMesh::SamplePosition(goal, to, 4, engine::NavMesh::AllAreas) ? to.position : goal;
  path_.clear();
  corner_ = 0;
  if (engine::NavMesh::CalculatePath(start, end, engine::NavMesh::AllAreas, path)) path_ = path.corners();
  if (path_.empty()) path_ = {goal};
  // The course's hurdles cut its ground in strips: past the strip's end it runs on to the exit.
  if (Mode<BunnyHopController>() != nullptr && Vector3::Distance(path_.back(), end) > 1) path_.push_back(goal);
  goal_ = goal;
  pathAt_ = Now();
}

// A few times a second: the target in view, else loot, the mode's goal, or the nearest enemy.
void Autopilot::Think() {
  PlayerScript* me = Me();
  if (me == nullptr) return;
  target_ = engine::Ref<Pawn>(VisibleEnemy());
  std::optional<Vector3> goal = ModeGoal();
  modeGoal_ = goal.has_value();
  if (!goal) goal = LootGoal();
  if (!goal) goal = NearestEnemy();
  if (!goal) goal = me->transform().position() + Vector3(Draw() * 20 - 10, 0, Draw() * 20 - 10);
  // A group round the target, or now and then a lone one at throwing range, gets a grenade.
  if (Pawn* target = target_.get(); target != nullptr && Eye() != nullptr) {
    const float distance = Vector3::Distance(Eye()->position(), target->transform().position());
    const bool group = EnemiesNear(target->transform().position(), 6) >= 2;
    throwNow_ = distance > 6 && distance < 25 && (group || Draw() < 0.1f);
  }
  const bool moved = Vector3::Distance(*goal, goal_) > 3;
  if (moved || corner_ >= path_.size() || Now() - pathAt_ > 3) PlanPath(*goal);
  const Vector3 here = me->transform().position();
  NoteLoot(here);
  if (auto* domination = Mode<DominatingController>())
    for (const auto& point : domination->dpss)
      if (point && point->teamCaptured() == me->getTeam() && Vector3::Distance(point->transform().position(), here) < 6)
        counts_.pointHeld = true;
  if (FlagScript::CarriedBy(me->onlineId) != nullptr) counts_.flagTouched = true;
}

// ------------------------------------------------------------------ acting

void Autopilot::Frame() {
  PlayerScript* me = Me();
  UIHUD* hud = TheHud();
  Lift(tap_);
  for (engine::KeyCode key : keysDown_) engine::Input::System().ReleaseKey(key);
  keysDown_.clear();
  if (me == nullptr || hud == nullptr) {
    for (Finger* f : {&walk_, &look_, &fire_}) Lift(*f);
    if (me == nullptr) ChooseTeam();
    if (me == nullptr) ConfirmLobby();
    return;
  }
  Count(ReadHud());
  if (me->dead) {
    Dead();
  } else {
    if (wasDead_) {
      ++counts_.respawns;
      placedThisLife_ = false;
    }
    wasDead_ = false;
    Alive();
  }
}

// Before the character, the team choice where a mode shows it: the first
// side the menu offers to join.
void Autopilot::ChooseTeam() {
  engine::SceneObject* menu = Plex2UI::instance ? Plex2UI::FindObject(TeamStartMenu::kName) : nullptr;
  const TeamStartMenu* choice = Shown(menu) ? menu->GetComponent<TeamStartMenu>() : nullptr;
  if (choice == nullptr) return;
  for (const auto& side : choice->teams)
    if (side && side->join && Tap(&side->join->gameObject())) return;
}

// A competitive mode's lobby, once full, waits for each player's ready. An
// offer the menu opened by itself over it is closed first, as a player would.
void Autopilot::ConfirmLobby() {
  CompetitiveLobby* lobby = Plex2UI::instance ? Plex2UI::Find<CompetitiveLobby>(CompetitiveLobby::kName) : nullptr;
  if (lobby == nullptr || !lobby->fullLobbyHandled || lobby->ready || Tap(lobby->readyBtn.get())) return;
  const engine::SceneObject* dialogs = Plex2UI::FindObject("dialogs");
  if (dialogs == nullptr || Now() < nextTap_) return;
  for (const engine::Transform* child : dialogs->transform().children())
    if (Shown(&child->gameObject())) {
      Key(engine::KeyCode::Escape);
      nextTap_ = Now() + 0.5f;
      return;
    }
}

void Autopilot::Dead() {
  if (!wasDead_) ++counts_.deaths;
  wasDead_ = true;
  for (Finger* f : {&walk_, &look_, &fire_}) Lift(*f);
  if (planting_) engine::Input::System().ReleaseMouseButton(0);
  planting_ = false;
  target_ = nullptr;
  path_.clear();
  // A touch on the screen outside the controls asks for the respawn.
  if (Now() >= nextTap_) {
    if (std::optional<Vector2> free = FreeSpot()) Touch(tap_, *free);
    nextTap_ = Now() + 0.5f;
  }
}

void Autopilot::Alive() {
  if (Now() >= nextThink_) {
    Think();
    nextThink_ = Now() + kThinkSeconds;
  }
  Pawn* target = target_.get();
  if (target != nullptr && (target->dead || !Sees(AimPoint(*target), kSightRange, &target->transform()))) target_ = nullptr;
  ModeJob();
  if (std::optional<Vector3> point = LookPoint()) Look(*point);
  Walk();
  Fight();
  UseTheHud();
  PlaceItem();
  Unstick();
}

// A mine of the item bar is set once a life, on open floor with no one in sight;
// a tap the character refuses (no room ahead) is tried again a little later.
void Autopilot::PlaceItem() {
  PlayerScript* me = Me();
  UIHUD* hud = TheHud();
  if (placing_ >= 0) {
    const auto left = me->inventarItems.find(placing_);
    if (left != me->inventarItems.end() && left->second < placingCount_) {
      ++counts_.itemsPlaced;
      placedThisLife_ = true;
      placing_ = -1;
      return;
    }
    if (Now() - placeTapAt_ < 2) return;
    placing_ = -1;
  }
  if (placedThisLife_ || target_ || tap_.down || !me->grounded || planting_ || Now() < nextPlace_) return;
  auto* bar = hud->gameObject().GetComponentInChildren<FastItemPanel>();
  if (bar == nullptr) return;
  for (const auto& cell : bar->slots) {
    if (!cell || !Shown(&cell->gameObject()) || !Placed(cell->invItem())) continue;
    const FastInventar item = cell->invItem();
    const auto held = me->inventarItems.find(item.Num);
    if (held == me->inventarItems.end() || held->second < 1) continue;
    // The cell's part that no other button covers takes the finger.
    const bool tapped = std::any_of(kCellSpots.begin(), kCellSpots.end(),
                                    [&](const Vector2& spot) { return Tap(&cell->gameObject(), spot); });
    if (tapped) {
      placing_ = item.Num;
      placingCount_ = held->second;
      placeTapAt_ = Now();
      nextPlace_ = Now() + 3;
    }
    return;
  }
}

// The floor at its feet while it plants, else the target, else the way ahead at eye height.
std::optional<Vector3> Autopilot::LookPoint() const {
  PlayerScript* me = Me();
  if (planting_) return me->transform().position() + me->transform().forward() * 0.5f;
  if (Pawn* target = target_.get()) return AimPoint(*target);
  if (corner_ >= path_.size() || Eye() == nullptr) return std::nullopt;
  Vector3 ahead = path_[corner_];
  ahead.y = Eye()->position().y;
  return ahead;
}

// The walk stick pushed toward the next corner, in the camera's frame.
void Autopilot::Walk() {
  PlayerScript* me = Me();
  TouchController* controller = TouchController::instance.get();
  TouchStick* stick = controller != nullptr ? controller->GetStick(0) : nullptr;
  const Vector3 here = me->transform().position();
  while (corner_ < path_.size() && Vector3::Distance(Vector3(path_[corner_].x, here.y, path_[corner_].z), here) < 0.8f)
    ++corner_;
  const bool arrived = corner_ >= path_.size();
  // Close to a target, it stands and fights, unless a mode goal calls (a bomb is
  // not defused under fire); a monster at arm's length is backed away from.
  const float near = target_ ? Vector3::Distance(here, target_->transform().position()) : 1e9f;
  const bool fighting = near < 8 && (!modeGoal_ || Mode<BombController>() != nullptr);
  const bool backOff = near < 4 && Monster(*target_);
  if (stick == nullptr || ((arrived || fighting) && !backOff)) {
    Lift(walk_);
    return;
  }
  Vector3 d = backOff ? here - target_->transform().position() : path_[corner_] - here;
  d.y = 0;
  const float yaw = Eye() != nullptr ? YawOf(AimForward()) : 0;
  const float r = (YawOf(d) - yaw) * engine::Mathf::Deg2Rad;
  const Vector2 push(std::sin(r) * kStickPixels, std::cos(r) * kStickPixels);
  const Vector2 centre = ScreenOf(stick->gameObject());
  if (centre.x < 0) return;
  if (!walk_.down) Touch(walk_, centre);
  else Touch(walk_, walk_.origin + push);
}

// Degrees the camera turned per pixel of drag (up and right turn it up and
// right), over drags long enough that the look's smoothing does not matter.
void Autopilot::Learn(float& gain, Vector2& sums, float pixels, float degrees) {
  sums += Vector2(pixels, degrees);
  if (std::abs(sums.x) < 40) return;
  gain = std::clamp(0.7f * gain + 0.3f * sums.y / sums.x, 0.02f, 2.0f);
  sums = Vector2::zero;
}

// The look finger dragged so that the camera turns onto `point`; the drag's
// effect per pixel is learnt from what the aim did.
void Autopilot::Look(const Vector3& point) {
  engine::Transform* eye = Eye();
  TouchController* controller = TouchController::instance.get();
  TouchZone* zone = controller != nullptr ? controller->GetZone(0) : nullptr;
  if (eye == nullptr || zone == nullptr) return;
  const Vector3 f = AimForward();
  const float yaw = YawOf(f), pitch = PitchOf(f);
  if (look_.down) {
    Learn(yawGain_, learnX_, movedPixelsX_, Wrap(yaw - lastYaw_));
    Learn(pitchGain_, learnY_, movedPixelsY_, pitch - lastPitch_);
  }
  lastYaw_ = yaw;
  lastPitch_ = pitch;
  const Vector3 to = point - eye->position();
  const float yawError = Wrap(YawOf(to) - yaw), pitchError = PitchOf(to) - pitch;
  const float dx = std::clamp(0.5f * yawError / yawGain_, -40.0f, 40.0f);
  const float dy = std::clamp(0.5f * pitchError / pitchGain_, -20.0f, 20.0f);
  movedPixelsX_ = movedPixelsY_ = 0;
  if (!look_.down || (look_.at - look_.origin).magnitude() > kLookLeash) {
    Lift(look_);
    learnX_ = learnY_ = Vector2::zero;
    Touch(look_, ScreenOf(zone->gameObject(), {-100, 200}));  // an empty spot of the zone, clear of the buttons
    return;
  }
  if (std::abs(yawError) < 0.3f && std::abs(pitchError) < 0.3f) return;
  movedPixelsX_ = dx;
  movedPixelsY_ = dy;
  Touch(look_, look_.at + Vector2(dx, dy));
}

// Bursts at a target in the sights; a grenade at a group.
void Autopilot::Fight() {
  UIHUD* hud = TheHud();
  engine::Transform* eye = Eye();
  Pawn* target = target_.get();
  const bool onTarget =
      target != nullptr && eye != nullptr && Vector3::Angle(AimForward(), AimPoint(*target) - eye->position()) < 5;
  if (onTarget && Now() >= restUntil_ && Now() >= burstUntil_) burstUntil_ = Now() + 0.3f + 0.5f * Draw();
  const bool firing = planting_ || (onTarget && Now() < burstUntil_ && hud_.magazine != 0);
  if (!firing && Now() >= burstUntil_ && fire_.down) restUntil_ = Now() + 0.2f + 0.3f * Draw();
  if (firing && hud->fire && Shown(&hud->fire->gameObject())) {
    if (!fire_.down) Touch(fire_, ScreenOf(hud->fire->gameObject()));
  } else {
    Lift(fire_);
  }
  if (target == nullptr) throwNow_ = false;
  // An asked throw that does not come (dead, or the hands busy) is asked again soon;
  // a throw that comes waits the full interval (see UseTheHud).
  if (throwNow_ && Now() >= nextGrenade_ && Throw()) {
    nextGrenade_ = Now() + 1.5f;
    throwNow_ = false;
  }
  Aim();
}

// Every other grenade comes from the HUD's item bar, the rest by the G key, which
// also throws when the bar shows no grenade within reach; false while the finger or the hands are busy.
bool Autopilot::Throw() {
  // No hand is free for a grenade while a reload runs.
  if (Me()->rechargingWeapon()) return false;
  UIHUD* hud = TheHud();
  auto* bar = hud->gameObject().GetComponentInChildren<FastItemPanel>();
  if (bar != nullptr && 2 * counts_.itemUses <= counts_.grenades)
    for (const auto& cell : bar->slots)
      if (cell && Shown(&cell->gameObject()) && Grenade(cell->invItem()) && Tap(&cell->gameObject(), kCellTop)) {
        itemTapAt_ = Now();
        return true;
      }
  if (tap_.down) return false;
  Key(engine::KeyCode::G);
  return true;
}

// The sights go up by the aim button for a far target, and down again without one.
void Autopilot::Aim() {
  UIHUD* hud = TheHud();
  PlayerScript* me = Me();
  const bool aiming = me->aimMode();
  if (aiming && !wasAiming_) ++counts_.aims;
  wasAiming_ = aiming;
  Pawn* target = target_.get();
  const bool far = target != nullptr && Vector3::Distance(Eye()->position(), AimPoint(*target)) > 12;
  if (far != aiming && !planting_ && Now() >= nextAim_ && hud->zoom && Tap(&hud->zoom->gameObject()))
    nextAim_ = Now() + 1;
}

// Reload on an empty magazine, switch weapons now and then, crouch when hurt, pick up what is offered.
void Autopilot::UseTheHud() {
  UIHUD* hud = TheHud();
  PlayerScript* me = Me();
  const bool throwing = (me->_stteFlags & 2) != 0;
  if (throwing && !wasThrowing_) {
    nextGrenade_ = Now() + 12;
    ++counts_.grenades;
    if (Now() - itemTapAt_ < 0.5f) ++counts_.itemUses;
  }
  wasThrowing_ = throwing;
  const bool empty = hud_.magazine == 0 && hud_.reserve > 0;
  const bool idleLow = !target_ && hud_.magazine >= 0 && hud_.magazine < largestMagazine_ / 3 && hud_.reserve > 0;
  if ((empty || idleLow) && !reloading_ && !fire_.down) {
    const HUDTouch* button = hud->touchReload ? hud->touchReload->GetComponentInChildren<HUDTouch>() : nullptr;
    if (!Tap(button != nullptr ? &button->gameObject() : nullptr)) Key(kKeyReload);
    reloading_ = true;
    reloadAsked_ = Now();
  }
  if (reloading_ && Now() - reloadAsked_ > 6) reloading_ = false;  // try again
  if (switchStep_ > 0) SwitchTo(switchSlot_);
  // A weapon without a magazine (a knife) is put away again soon.
  const bool unarmed = hud_.magazine < 0 && Now() - switchedAt_ > 1.5f && !planting_;
  // A magazine that stays empty (no reserve, or a reload that does not come) asks for the other weapon.
  const bool dry = hud_.magazine == 0 && (hud_.reserve == 0 || (reloading_ && Now() - reloadAsked_ > 3));
  if ((Now() >= nextSwitch_ || unarmed || dry) && !fire_.down && switchStep_ == 0 && Now() - switchedAt_ > 1.5f) {
    const int slot = me->ChosenFastInventar() == 0 ? 1 : 0;
    if (me->fastInventar()[static_cast<size_t>(slot)].Type == InventarType::weapons) {
      pendingSwitchFrom_ = me->ChosenFastInventar();
      SwitchTo(slot);
    }
    // A switch the HUD did not take (its button hidden, as between lives) is tried again soon.
    nextSwitch_ = Now() + (switchStep_ > 0 ? 8 + 8 * Draw() : 0.5f);
  }
  if (pendingSwitchFrom_ >= -1 && me->ChosenFastInventar() != pendingSwitchFrom_) {
    ++counts_.switches;
    switchedAt_ = Now();
    largestMagazine_ = 0;
    pendingSwitchFrom_ = -2;
  }
  const bool offered = Shown(hud->weaponPickupSprite ? &hud->weaponPickupSprite->gameObject() : nullptr);
  // What the HUD offers is taken; at a mode goal or loot the use key works a trigger that wants a press.
  const bool atGoal = (modeGoal_ || !pickupsOffered_.empty()) && corner_ >= path_.size() &&
                      Vector3::Distance(me->transform().position(), goal_) < kReach;
  if ((offered || atGoal) && Now() >= nextUse_) {
    Key(kKeyUse);
    nextUse_ = Now() + 0.5f;
  }
  const bool wantCrouch = target_ && hud_.health >= 0 && hud_.health < 35;
  const bool crouching = hud->CrouchSprites[0] && Shown(&hud->CrouchSprites[0]->gameObject());
  if (wantCrouch != crouching && Now() >= nextCrouch_) {
    Key(kKeyCrouch);
    nextCrouch_ = Now() + 1;
  }
}

// A step in the way is jumped (on the hop course, every step); a wall that holds it for long gets a new path.
void Autopilot::Unstick() {
  PlayerScript* me = Me();
  UIHUD* hud = TheHud();
  const Vector3 here = me->transform().position();
  const bool walking = walk_.down;
  // On the hop course it hops all the way: over the hurdles, and faster than it walks.
  if (walking && Mode<BunnyHopController>() != nullptr && hud->jump) Tap(&hud->jump->gameObject());
  if (!walking || Vector3::Distance(here, lastPlace_) > 0.5f) {
    lastPlace_ = here;
    stuckSince_ = Now();
    return;
  }
  const bool stepAhead = corner_ < path_.size() && path_[corner_].y > here.y + 0.4f;
  if ((Now() - stuckSince_ > 0.6f || stepAhead) && hud->jump) Tap(&hud->jump->gameObject());
  if (Now() - stuckSince_ > 3) {
    PlanPath(here + Vector3(Draw() * 16 - 8, 0, Draw() * 16 - 8));
    stuckSince_ = Now();
  }
}

// The mode's own job where it needs more than walking: the bomb planted or defused.
void Autopilot::ModeJob() {
  PlayerScript* me = Me();
  auto* bomb = Mode<BombController>();
  if (bomb == nullptr) return;
  const Vector3 here = me->transform().position();
  BombScript* planted = bomb->bps.get();
  bombSeen_ = planted != nullptr && planted->state() == BombScript::BombStates::Active;
  if (planted != nullptr && planted->state() == BombScript::BombStates::Disarmed && defusing_) counts_.bombDefused = true;
  defusing_ = bombSeen_ && Vector3::Distance(planted->transform().position(), here) < 2.5f;
  auto& input = engine::Input::System();
  if (defusing_ != defuseKey_) {
    defuseKey_ ? input.ReleaseKey(engine::KeyCode::E) : input.PressKey(engine::KeyCode::E);
    defuseKey_ = defusing_;
  }
  const int slot = BombSlot(*me);
  if (carriedBomb_ && slot < 0 && planting_) counts_.bombPlanted = true;  // the plant took it from the hands
  carriedBomb_ = slot >= 0;
  bool atPlant = false;
  for (engine::SceneObject* plant : engine::SceneObject::FindGameObjectsWithTag("BombPlant"))
    if (Vector3::Distance(plant->transform().position(), here) < 1.8f) atPlant = true;
  if (slot >= 0 && atPlant && me->ChosenFastInventar() != slot) TakeBombSlot(slot);
  const bool plant = slot >= 0 && atPlant && me->ChosenFastInventar() == slot;
  if (plant != planting_) {
    plant ? input.PressMouseButton(0) : input.ReleaseMouseButton(0);
    planting_ = plant;
  }
}

// The bomb's slot lies past the weapon switch's three: the weapons bar, which
// a switch shows, takes it.
void Autopilot::TakeBombSlot(int slot) {
  UIHUD* hud = TheHud();
  PlayerScript* me = Me();
  auto* bar = hud->weapons ? hud->weapons->GetComponentInChildren<FastWeaponPanel>(true) : nullptr;
  if (bar == nullptr || switchStep_ > 0 || Now() - switchedAt_ < 0.5f) return;
  if (!Shown(hud->weapons.get())) {
    for (int other = 0; other < 3; ++other)
      if (other != me->ChosenFastInventar() && me->fastInventar()[static_cast<size_t>(other)].Type == InventarType::weapons) {
        pendingSwitchFrom_ = me->ChosenFastInventar();
        SwitchTo(other);
        break;
      }
    return;
  }
  for (size_t i = 0; i < bar->slots.size(); ++i)
    if (bar->slots[i] && bar->FastSlotOf(static_cast<int>(i)) == slot) Tap(&bar->slots[i]->gameObject(), kCellTop);
}

}  // namespace vexel::app
