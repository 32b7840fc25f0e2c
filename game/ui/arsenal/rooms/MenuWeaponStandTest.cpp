/*
 * Checks the decoding of set texts and the behaviour of a live stand. The fixture builds a small
 * world with a catalogue, preset weapon models and hooks, then wakes a stand that has spots for
 * weapons 1 and 2. Stand updates start routines, so the tests step a few frames before they look
 * at the caches, the active flags and _loadoutIndexes.
 */
#include "game/ui/arsenal/rooms/MenuWeaponStand.h"

#include <gtest/gtest.h>

#include "engine/physics/LayerMask.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/app/ResourceManager.h"
#include "game/combat/WeaponParts.h"
#include "game/app/AssetHolders.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/ItemDescObj.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/rooms/RoomTesting.h"
#include "game/ui/arsenal/rooms/WeaponsRoom.h"

namespace vexel {
namespace {

// Packs the kind above an 8-bit number, so the number must stay below 256: Code(3, 20) encodes
// 788.
std::string Code(int kind, int number) { return ServerScript::GetServerCode((kind << 8) | number, 2); }

TEST(MenuWeaponStand, ReadsAnotherPlayersSets) {
  // Two filler characters, since ReadSets starts at character 2. With 21 codes of two letters the
  // length is 2 + 42 = 44.
  std::string full = "xx";
  for (int k = 0; k < 21; ++k) full += Code(k == 3 ? 15 : 3, k);
  ASSERT_EQ(full.size(), 44u);
  auto sets = MenuWeaponStand::ReadSets(full);
  EXPECT_EQ(sets[0][0], FastInventar(3, 0));
  EXPECT_EQ(sets[0][3], FastInventar(InventarType::none, 3));  // kind bits 15
  EXPECT_EQ(sets[2][6], FastInventar(3, 20));

  // Short, or with letters outside the alphabet: those entries stay empty.
  std::string bad = full.substr(0, 28);
  // Spoils the first letter of entry 0 and leaves entry 1 readable.
  bad[2] = '!';
  sets = MenuWeaponStand::ReadSets(bad);
  EXPECT_EQ(sets[0][0].Num, -1);
  EXPECT_EQ(sets[0][1], FastInventar(3, 1));
  // The 28 characters hold entries 0 to 12, so entry 13, which is set 1 position 6, is the first
  // one missing.
  EXPECT_EQ(sets[1][6].Num, -1);
  EXPECT_EQ(sets[2][0].Num, -1);
}

struct Stand : ::testing::Test {
  testing::DressWorld w;
  GameParamsScript* gps = nullptr;
  MenuWeaponStand* stand = nullptr;
  bool downloading = false;
  std::vector<int> charWeapon;

  Stand() {
    // The stand moves its models to the layer of this name, so the name has to exist before a
    // weapon is shown.
    engine::LayerMask::SetLayerName(28, "MenuRoom");
    ObjectsHolderScript::links().isDownloading = [this] { return downloading; };
    w.world.Spawn("ObjectsHolder").AddComponent<ObjectsHolderScript>();
    w.world.Spawn("Assets3").AddComponent<AssetsScript3>();
    gps = &w.is->gameObject().AddComponent<GameParamsScript>();
    gps->Init();
    for (int i = 0; i < 100; ++i) {
      w.is->weaponParams.push_back(std::make_shared<WeaponParamsObj>());
      w.is->weaponParams.back()->id = i;
    }
    // Weapon 9 is given a model below all the same, so that its absence from the stand can be put
    // down to its group and not to a missing asset.
    w.is->weaponParams[9]->weaponGroup = WeaponGroup::special;
    for (int s = 0; s < 5; ++s) w.is->weaponSkins.push_back(std::make_shared<WSkinDescObj>());
    w.is->weaponSkins[4]->isStattrak = true;
    for (int i = 0; i < 3; ++i) w.is->itemDesc.push_back(std::make_shared<ItemDescObj>());
    WeaponSkins::Reset();
    for (int id : {1, 2, 9}) Vexel::RM->charWeaponsGO.Preset(id, testing::WeaponModel("weapon" + std::to_string(id)));
    // Uses the weapon's template itself as its display model, which spares the tests a
    // WeaponScript.
    WeaponsRoom::displayModel = [](const engine::Template& t) {
      return std::const_pointer_cast<engine::Template>(t.shared_from_this());
    };
    MenuWeaponStand::customizeCharWeapon = [this](int skin) { charWeapon.push_back(skin); };
    engine::SceneObject& o = w.world.Spawn("stand");
    // Kept inactive until the spots and their placeholders exist, so that Awake has something to
    // clear.
    o.SetActive(false);
    stand = &o.AddComponent<MenuWeaponStand>();
    for (int id : {1, 2}) {
      auto& spot = w.world.Spawn("spot" + std::to_string(id), &o.transform()).AddComponent<IndexItem>();
      spot.index = id;
      w.world.Spawn("placeholder", &spot.transform());
      stand->_weaponsPositions.emplace_back(&spot);
    }
    o.SetActive(true);
  }
  // The hooks are static and capture this fixture, so they must be dropped before it goes. The
  // preset weapons and the skin registry are shared state as well and are reset for the next test.
  ~Stand() override {
    WeaponsRoom::displayModel = nullptr;
    MenuWeaponStand::customizeCharWeapon = nullptr;
    ObjectsHolderScript::links() = {};
    Vexel::RM->charWeaponsGO.Clear();
    WeaponSkins::Reset();
  }
  // Three weapon codes for set 0 bring the text to 8 characters, and 18 fillers bring it to 44. A
  // filler has kind none but number 0, which the item slots take as item 0.
  std::string Sets(int a, int b, int c) {
    std::string text = "xx" + Code(3, a) + Code(3, b) + Code(3, c);
    while (text.size() < 44) text += Code(15, 0);
    return text;
  }
  engine::SceneObject* Weapon(int id) {
    auto it = stand->_weaponsCached.find(id);
    return it == stand->_weaponsCached.end() ? nullptr : it->second.get();
  }
};

TEST_F(Stand, ShowsAnotherPlayersLoadout) {
  EXPECT_EQ(MenuWeaponStand::Stands, std::vector<MenuWeaponStand*>{stand});
  // Entry 2 is present but empty and entry 4 does not exist, which covers both ways in which
  // SetupOf fills in a default.
  std::vector<std::string> setups(3);
  setups[1] = "4;3";  // StatTrak skin, a muzzle in slot 1 (the sight slot)
  // The catalogue has ids 0 to 99, so 100 is the first id out of range.
  MenuWeaponStand::UpdateOtherStands(&setups, Sets(1, 2, 100));
  w.world.StepFrames(3);
  ASSERT_NE(Weapon(1), nullptr);
  ASSERT_NE(Weapon(2), nullptr);
  EXPECT_EQ(Weapon(1)->transform().parent()->gameObject().name(), "spot1");
  EXPECT_EQ(Weapon(1)->transform().parent()->childCount(), 1);  // the placeholder went
  // Slot 3 of 100 is skipped; the items slots show item 0 whatever its kind.
  EXPECT_EQ(stand->_loadoutIndexes, (std::array<int, 5>{1, 2, -1, 0, 0}));
  auto active = [](engine::SceneObject* o, const char* part) {
    return o->transform().Find(std::string("parts/") + part)->gameObject().activeSelf();
  };
  EXPECT_TRUE(active(Weapon(1), "counter"));
  EXPECT_TRUE(active(Weapon(1), "muzzle"));
  EXPECT_FALSE(active(Weapon(1), "defaultSight"));
  // The missing entry: no skin, the default sight, written back.
  EXPECT_FALSE(active(Weapon(2), "counter"));
  EXPECT_TRUE(active(Weapon(2), "defaultSight"));
  EXPECT_FALSE(active(Weapon(2), "rails"));
  EXPECT_EQ(setups[2], "-1;-1;-1;-1;-1;-1;-1");
  EXPECT_EQ(setups.size(), 5u);  // the character's weapon 4 entry as well
  // Weapon 4 had no setup text, so the hook receives the skin of the default one.
  EXPECT_EQ(charWeapon, std::vector<int>{-1});

  // A special weapon is never shown; the slot keeps its weapon.
  MenuWeaponStand::UpdateOtherStands(&setups, Sets(9, 2, 100));
  w.world.StepFrames(3);
  EXPECT_EQ(Weapon(9), nullptr);
  // The request for weapon 9 ends before the slot is changed, so weapon 1 keeps it.
  EXPECT_EQ(stand->_loadoutIndexes[0], 1);
  EXPECT_TRUE(Weapon(1)->activeSelf());
}

TEST_F(Stand, TheWeaponAskedForLastKeepsTheSlot) {
  Vexel::RM->charWeaponsGO.Clear();  // weapon 1 arrives only later
  Vexel::RM->charWeaponsGO.Preset(2, testing::WeaponModel("weapon2"));
  stand->UpdateWeapon(1, {-1, -1, -1, -1, -1, -1, -1}, 0);
  stand->UpdateWeapon(2, {-1, -1, -1, -1, -1, -1, -1}, 0);
  // Weapon 2 takes the slot in these frames while the routine of weapon 1 goes on waiting for its
  // model.
  w.world.StepFrames(3);
  Vexel::RM->charWeaponsGO.Preset(1, testing::WeaponModel("weapon1"));
  w.world.StepFrames(3);
  ASSERT_NE(Weapon(1), nullptr);
  EXPECT_FALSE(Weapon(1)->activeSelf());
  EXPECT_TRUE(Weapon(2)->activeSelf());
  // Weapon 1 was created and cached on arrival, but the slot still belongs to weapon 2.
  EXPECT_EQ(stand->_loadoutIndexes[0], 2);
}

TEST_F(Stand, TheStandsWeaponWearsItsSkinAndGetsItsOwnLookBackWithout) {
  auto plain = std::make_shared<engine::Material>("plain");
  // Replaces the fixture's model of weapon 1 by one with a WeaponCameraFollow, because
  // DressShowcase leaves a model without that rig undressed.
  Vexel::RM->charWeaponsGO.Preset(1, std::make_shared<engine::Template>("rigged1", [plain](engine::SceneObject& o) {
    auto& rig = o.AddComponent<WeaponCameraFollow>();
    engine::SceneObject& part = engine::SceneObject::Create("part", &o.transform());
    part.AddComponent<engine::MeshFilter>();
    part.AddComponent<engine::MeshRenderer>().set_sharedMaterial(plain);
    rig.Skin.emplace_back(&part);
  }));
  Vexel::RM->weaponSkins.Preset(3, std::make_shared<engine::Material>("skin3"));
  // Compares shader names, because DressShowcase puts a copy of the material on the part and a
  // comparison of pointers would fail.
  auto shader = [&] {
    auto* rig = Weapon(1)->GetComponent<WeaponCameraFollow>();
    return rig->Skin[0]->GetComponent<engine::Renderer>()->sharedMaterial()->shader;
  };
  stand->UpdateWeapon(1, {3, -1, -1, -1, -1, -1, -1}, 0);
  w.world.StepFrames(3);
  ASSERT_NE(Weapon(1), nullptr);
  EXPECT_EQ(shader(), "skin3");
  // The same cached object is dressed again, so the plain look has to be restored from the
  // template and not by making a new model.
  stand->UpdateWeapon(1, {-1, -1, -1, -1, -1, -1, -1}, 0);
  w.world.StepFrames(3);
  EXPECT_EQ(shader(), "plain");
  // The fixture's destructor does not clear the skin materials.
  Vexel::RM->weaponSkins.Clear();
}

}  // namespace
}  // namespace vexel
