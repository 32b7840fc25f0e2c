/*
 * Builds a complete weapon setup in memory, so that a weapon can be instantiated, prepared and
 * fired against known numbers. The constructor fills the catalogue first and then opens a pack
 * whose asset paths are the ones the catalogue names, so the two have to be changed together. From
 * there a caller makes a character, hangs a weapon on its eye and reads or edits the catalogue
 * records by id. The resource manager and the weapon skins are global state shared with everything
 * else in the process, which is why the destructor undoes what was put there.
 */
#pragma once
// Test fixture of weapons: the combat world with a catalogue written here
// (weapons W0..W69, weapon-skin records S0..S199 of known kinds) and a pack
// holding weapon 12's templates: the character template with its third-person
// model, the first-person rig with its animator controller, a bullet and a shell.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/PackTesting.h"
#include "engine/core/Testing.h"
#include "game/app/PackPrefab.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/combat/CombatLinks.h"
#include "game/combat/CombatTesting.h"
#include "game/combat/WeaponScript.h"
#include "game/data/DataLinks.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponSkins.h"

namespace vexel::testing {

// The hands' controller: layer 3 starts in "Equip", which ends into "Base" by
// its exit time (0.5 s clip, 0.2 s blend); reload and inspect states follow
// their triggers; layer 2 plays "Fire". The shotgun's differs in "Reload"
// opening a shell-by-shell reload: "Reload_start", then one 0.3 s
// "Reload_Insert" per "Reload_insert", "Reload_end" back to "Base".
inline const char* kReloadToStart = R"({"destinationState": "Reload", "duration": 0, "conditions": [{"mode": "If", "parameter": "Reload"}]})";

// The order of the layers matters, because they are addressed by index: 0 is the base, 1
// locomotion, 2 fire, 3 actions. "Reload_start" has no motion and no exit time, so it waits until
// "Reload_insert" or "Reload_end" is triggered; three shells take 3 x 0.3 s of inserts and then
// 0.3 s of "Reload_end". On the locomotion layer Y = 0.75 lies halfway between the walk at 0 and
// the sprint at 1.5. The "Reload" transition in "Base" must stay identical, character for
// character, to kReloadToStart, since ShotgunController searches for that text.
inline const char* kHandsController = R"({
  "parameters": [
    {"name": "Fire", "type": "Trigger"}, {"name": "Fire_sprint", "type": "Trigger"},
    {"name": "Reload", "type": "Trigger"}, {"name": "Reload_tactical", "type": "Trigger"},
    {"name": "Reload_insert", "type": "Trigger"}, {"name": "Reload_end", "type": "Trigger"},
    {"name": "Inspect", "type": "Trigger"}, {"name": "Grenade", "type": "Trigger"},
    {"name": "Jump", "type": "Trigger"}, {"name": "Land", "type": "Trigger"},
    {"name": "Aim", "type": "Bool"},
    {"name": "ReloadSpeedMul", "type": "Float", "default": 1}, {"name": "AimSpeedMul", "type": "Float", "default": 1},
    {"name": "LocoMul", "type": "Float", "default": 1}, {"name": "X", "type": "Float"}, {"name": "Y", "type": "Float"}],
  "layers": [
    {"name": "Base Layer", "states": [{"name": "Idle"}]},
    {"name": "Locomotion", "states": [{"name": "Walk", "blendTree": {"blendType": "Simple1D", "blendParameter": "Y",
        "children": [{"motion": "Walk_Forward", "threshold": 0}, {"motion": "Sprint", "threshold": 1.5}]}}]},
    {"name": "Fire", "states": [
      {"name": "Empty"},
      {"name": "Fire", "motion": "Short",
       "transitions": [{"destinationState": "Empty", "hasExitTime": true, "exitTime": 1, "duration": 0}]},
      {"name": "Grenade", "motion": "Short",
       "transitions": [{"destinationState": "Empty", "hasExitTime": true, "exitTime": 1, "duration": 0}]}],
     "anyStateTransitions": [
       {"destinationState": "Fire", "duration": 0, "conditions": [{"mode": "If", "parameter": "Fire"}]},
       {"destinationState": "Grenade", "duration": 0, "conditions": [{"mode": "If", "parameter": "Grenade"}]}]},
    {"name": "Actions", "defaultState": "Equip", "states": [
      {"name": "Equip", "motion": "Equip",
       "transitions": [{"destinationState": "Base", "hasExitTime": true, "exitTime": 1, "duration": 0.2}]},
      {"name": "Base", "transitions": [
        {"destinationState": "Reload", "duration": 0, "conditions": [{"mode": "If", "parameter": "Reload"}]},
        {"destinationState": "Reload_tactical", "duration": 0,
         "conditions": [{"mode": "If", "parameter": "Reload_tactical"}]}]},
      {"name": "Reload", "motion": "Short",
       "transitions": [{"destinationState": "Base", "hasExitTime": true, "exitTime": 1, "duration": 0}]},
      {"name": "Reload_tactical", "motion": "Short",
       "transitions": [{"destinationState": "Base", "hasExitTime": true, "exitTime": 1, "duration": 0}]},
      {"name": "Reload_start", "transitions": [
        {"destinationState": "Reload_Insert", "duration": 0, "conditions": [{"mode": "If", "parameter": "Reload_insert"}]},
        {"destinationState": "Reload_end", "duration": 0, "conditions": [{"mode": "If", "parameter": "Reload_end"}]}]},
      {"name": "Reload_Insert", "motion": "Short", "transitions": [
        {"destinationState": "Reload_start", "hasExitTime": true, "exitTime": 1, "duration": 0}]},
      {"name": "Reload_end", "motion": "Short",
       "transitions": [{"destinationState": "Base", "hasExitTime": true, "exitTime": 1, "duration": 0}]},
      {"name": "Inspect", "motion": "Short",
       "transitions": [{"destinationState": "Base", "hasExitTime": true, "exitTime": 1, "duration": 0}]}],
     "anyStateTransitions": [
       {"destinationState": "Inspect", "duration": 0, "conditions": [{"mode": "If", "parameter": "Inspect"}]}]}]})";

// The catalogue and the profile live as components on one object of the client's world, while the
// pack is held by the fixture itself and lent to the global resource manager through a callback.
class WeaponWorld : public CombatWorld {
 public:
  // Ids double as indexes into the catalogue's vectors, so weapon ids must stay below 70 and skin
  // ids below 200.
  static constexpr int kWeapon = 12, kShotgun = 13;
  // Skins 5, 130 and 10 are tied to weapon 12; 11, 13 and 131 exist in the catalogue but are not
  // linked to it, which gives both an allowed and a foreign item of a similar kind.
  static constexpr int kSkin = 5, kSight = 130, kDamageMod = 10, kDamageMod2 = 11, kBigMag = 13, kSniperSight = 131;
  static constexpr int kCompensator = 20, kFlashHider = 21, kSilencer = 22, kLaser = 40, kStatMod = 48;

  // The links are installed before the components that belong to them are added, and the catalogue
  // is complete before the pack is offered.
  WeaponWorld() {
    PackPrefab::Install();
    InstallCombatLinks();
    engine::SceneObject& data = client.world.Spawn("data");
    InstallDataLinks();
    catalogue = &data.AddComponent<InventoryScript>();
    profile = &data.AddComponent<GameParamsScript>();
    profile->Init();
    // Done after Init so that it overrides whatever Init left there: each slot starts at -1
    // instead of at a valid skin index such as 0.
    for (auto& row : profile->weaponsCurrentSkin) row.fill(-1);
    MakeCatalogue();
    LoadPack();
  }
  // The callback goes first because it captures this fixture; left in place, it would be called on
  // a destroyed object. The caches are emptied next, so that templates of this pack do not reach
  // the following fixture.
  ~WeaponWorld() {
    Vexel::RM->packs.loadedPacks = nullptr;
    Vexel::RM->UnloadGameResources(true);
    Vexel::RM->FPSWeaponsGO.Clear();  // kept through low memory, but it came from this pack
    WeaponSkins::Reset();
  }

  // Returns the live record, so a change made through it is seen by whoever reads the catalogue
  // afterwards. The index is not checked.
  WeaponParamsObj& weapon(int id = kWeapon) { return *catalogue->weaponParams[static_cast<size_t>(id)]; }
  WSkinDescObj& skin(int id) { return *catalogue->weaponSkins[static_cast<size_t>(id)]; }

  // A character (a view of this client) with weapon 12 prepared and shown in first person.
  FakeCharacter& Character(int type = 0, engine::Vector3 at = {2, 1, 16}) {
    // The counter is raised before use, so the first character gets online id 2001, the second
    // 3001 and so on. Type 0 is named "player", any other type "copy".
    FakeCharacter& c = Pawn<FakeCharacter>(type == 0 ? "player" : "copy", at, 1001 + 1000 * (++characters_));
    c.type = type;
    auto& eye = client.world.Spawn("eye", &c.transform());
    // The eye's position is local to the body but its rotation is set in world space, so it looks
    // along +x however the body is turned.
    eye.transform().set_localPosition({0.5f, 0.5f, 0});
    eye.transform().set_rotation(engine::Quaternion::LookRotation(engine::Vector3::right));
    c.camera = &eye.transform();
    return c;
  }
  // Needs a character whose camera is set, as Character does, and an id with a template behind it;
  // the catalogue gives prefab paths to weapons 12 and 13 alone.
  WeaponScript& Weapon(FakeCharacter& c, bool thirdPerson = false, int id = kWeapon) {
    std::shared_ptr<engine::Template> t = Vexel::RM->charWeaponsGO[id];
    // Parented to the eye from the start, so the weapon follows the camera.
    engine::SceneObject* o = engine::Instantiate(*t, c.camera->position(), c.camera->rotation(), c.camera.get());
    WeaponScript* w = o->GetComponent<WeaponScript>();
    // Prepare comes before SetView, so the view is built for a weapon that already knows its owner
    // and id.
    w->Prepare(c, id, false);
    w->SetView(thirdPerson);
    c.held = w;
    return *w;
  }

  // Not owned: both point at components of the "data" object and are valid as long as the client's
  // world keeps it.
  InventoryScript* catalogue = nullptr;
  GameParamsScript* profile = nullptr;
  std::shared_ptr<engine::AssetPack> pack;

 private:
  void MakeCatalogue() {
    catalogue->weaponParams.clear();
    // Each weapon starts out with the same round figures, so a result can be worked out by hand:
    // 100 damage, 30 rounds in the clip, 90 in reserve, 0.1 s between shots.
    for (int i = 0; i < 70; ++i) {
      auto w = std::make_shared<WeaponParamsObj>();
      w->name = "W" + std::to_string(i);
      w->Damage = {100};
      w->clipSize = {30};
      w->initialAmount = 90;
      w->DeltaShot = 0.1f;
      w->Accuracy = 2;
      w->fatalDistance = 50;
      w->weaponGroup = WeaponGroup::assault;
      catalogue->weaponParams.push_back(w);
    }
    WeaponParamsObj& rifle = *catalogue->weaponParams[kWeapon];
    rifle.ThirdPersonGO = "Assets/Weapons/Rifle.prefab";
    rifle.FirstPersonGO = "Assets/Weapons/Rifle_fp.prefab";
    WeaponParamsObj& shotgun = *catalogue->weaponParams[kShotgun];
    // The shotgun borrows the rifle's third-person prefab and differs in its first-person rig, its
    // clip of 8 and its phased reload.
    shotgun.ThirdPersonGO = "Assets/Weapons/Rifle.prefab";
    shotgun.FirstPersonGO = "Assets/Weapons/Shotgun_fp.prefab";
    shotgun.PhasedReload = true;
    shotgun.clipSize = {8};
    // The upgrades refer to skins by name, so "S5", "S130" and "S10" must match the names given to
    // the skin records below.
    for (int id : {kSkin, kSight, kDamageMod}) {
      WSkinDesc d;
      d.objName = "S" + std::to_string(id);
      rifle.upgrades.push_back(d);
    }

    catalogue->weaponSkins.clear();
    catalogue->dressItems.clear();  // the shipped clothes name skins of the shipped list
    for (int i = 0; i < 200; ++i) {
      std::shared_ptr<WSkinDescObj> s;
      // Stores the new record in s as its base type and hands back the derived pointer, so that
      // the type field, which differs from kind to kind, can be set in the same statement.
      auto typed = [&s](auto made) { s = made; return made; };
      if (i == kSight) typed(std::make_shared<PricelUpgObj>())->type = WeaponUpgradeItemPricel::x2;
      else if (i == kSniperSight) typed(std::make_shared<PricelUpgObj>())->type = WeaponUpgradeItemPricel::x5;
      else if (i == kCompensator) typed(std::make_shared<DuloUpgObj>())->type = WeaponUpgradeItemDulo::compens;
      else if (i == kFlashHider) typed(std::make_shared<DuloUpgObj>())->type = WeaponUpgradeItemDulo::flashhider;
      else if (i == kSilencer) typed(std::make_shared<DuloUpgObj>())->type = WeaponUpgradeItemDulo::silencer;
      else if (i == kLaser) typed(std::make_shared<LightUpgObj>())->type = WeaponUpgradeItemLight::laser;
      else if (i == kStatMod) s = std::make_shared<StatUpgObj>();
      else if (i == kBigMag) s = std::make_shared<AmmoUpgObj>();
      else s = std::make_shared<WSkinDescObj>();
      s->name = "S" + std::to_string(i);
      // The other direction of the link made in the rifle's upgrades; the same three ids have to
      // appear in both places.
      if (i == kSkin || i == kSight || i == kDamageMod) s->weaponParamsName = "W12";
      catalogue->weaponSkins.push_back(s);
    }
    // Both modifiers carry the same damage value of 10, so they can be swapped or combined with
    // predictable sums.
    skin(kDamageMod).upgradeTypes = {{WeaponUpgradeType::damage, 10}};
    skin(kDamageMod2).upgradeTypes = {{WeaponUpgradeType::damage, 10}};
    skin(kBigMag).upgradeTypes = {{WeaponUpgradeType::clipsize, 25}};
    // Runs last, when names, links and upgrade values are all in place; records changed later are
    // not covered by this call.
    catalogue->PrepareCatalogue();
  }

  void LoadPack() {
    using engine::testing::Bytes;
    // Prefabs name their assets without folder or extension ("Bullet", "Hands", "Shot"), while the
    // catalogue uses full paths. Two clips are called "Shot", one of them in the Skins folder, so
    // a lookup by bare name and one by path can be told apart.
    auto bytes = engine::testing::BuildPack({
        {"Assets/Weapons/Rifle.prefab", Bytes(R"({
           "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}},
                          {"type": "WeaponScript", "fields": {"thirdPersonGO": "Model", "bulletGo": "Bullet",
                              "shellGO": "Shell", "shot": "Shot", "reload": "ReloadClip", "reloadShort": "ReloadShort",
                              "weaponConfig": {"muzzleTime": 0.2}}}],
           "children": [{"name": "Model", "children": [
              {"name": "ShootPoint"}, {"name": "Flashlight"}, {"name": "SniperLens"}, {"name": "Muzzle3rd"}]}]})")},
        {"Assets/Weapons/Rifle_fp.prefab", Bytes(R"({
           "components": [{"type": "Animator", "fields": {"controller": "Hands"}},
                          {"type": "WeaponCameraFollow"}],
           "children": [{"name": "weapon", "children": [
              {"name": "ShootPoint", "components": [{"type": "Transform", "fields": {"localPosition": [0, 0, 0.8]}}]},
              {"name": "ShellPoint"}, {"name": "MuzzleFlash"}]}]})")},
        {"Assets/Weapons/Bullet.prefab", Bytes(R"({"components": [{"type": "BulletScript"}]})")},
        {"Assets/Weapons/Shell.prefab", Bytes(R"({"components": [{"type": "Rigidbody"}]})")},
        {"Assets/Weapons/Shotgun_fp.prefab", Bytes(R"({
           "components": [{"type": "Animator", "fields": {"controller": "Shotgun"}}],
           "children": [{"name": "weapon", "children": [{"name": "ShootPoint"}, {"name": "ShellPoint"}]}]})")},
        {"Assets/Weapons/Hands.controller", Bytes(kHandsController)},
        {"Assets/Weapons/Shotgun.controller", Bytes(ShotgunController())},
        {"Assets/Weapons/Equip.anim", Bytes(R"({"length": 0.5, "curves": []})")},
        {"Assets/Weapons/Short.anim", Bytes(R"({"length": 0.3, "curves": []})")},
        {"Assets/Weapons/Walk_Forward.anim", Bytes(R"({"length": 1, "wrapMode": "Loop", "curves": []})")},
        {"Assets/Weapons/Sprint.anim", Bytes(R"({"length": 1, "wrapMode": "Loop", "curves": []})")},
        {"Assets/Weapons/Shot.wav", engine::testing::Wav(1)},
        {"Assets/Weapons/Skins/Shot.wav", engine::testing::Wav(2)},  // a skin's own shot
        {"Assets/Weapons/ReloadClip.wav", engine::testing::Wav(1)},
        {"Assets/Weapons/ReloadShort.wav", engine::testing::Wav(1)},
    });
    std::string error;
    auto archive = engine::PackArchive::Open(std::move(bytes), error);
    pack = std::make_shared<engine::AssetPack>("Weapons", std::move(*archive));
    // The lambda reads the pack member at each call, so replacing that member also changes what
    // the resource manager sees.
    Vexel::RM->packs.loadedPacks = [this] { return std::vector<std::shared_ptr<engine::AssetPack>>{pack}; };
  }
  // Derives the shotgun's controller by text substitution, so the two controllers share the
  // remaining states and cannot drift apart.
  static std::string ShotgunController() {
    std::string c = kHandsController;
    const std::string from = kReloadToStart;
    std::string to = from;
    // The quoted word occurs twice, first as the destination and then as the parameter. find stops
    // at the first, and 8 is its length with the quotes, so the target becomes "Reload_start"
    // while the trigger is still "Reload". If the text were not found, replace would throw.
    to.replace(to.find("\"Reload\""), 8, "\"Reload_start\"");
    c.replace(c.find(from), from.size(), to);
    return c;
  }
  // Counts the characters made by this fixture, which keeps their online ids distinct.
  int characters_ = 0;
};

}  // namespace vexel::testing
