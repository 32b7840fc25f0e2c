/*
 * Checks the catalogue's answers against a player profile: which weapons are available, what may
 * be bought, which cases are listed, what unlocks are reported and how item and player models are
 * found. A test builds its own testing::Profile, changes the player's state through p.gps and then
 * asks p.is, so consecutive checks build on the changes before them and cannot be reordered
 * freely. Names, analytics, hooks, layer names and the resource manager are reached through static
 * members that outlive a profile, so the tests clear them or put them back. The later tests share
 * a fixture that does this for the pack state.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>

#include "game/app/PackPrefabEngine.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/base/Log.h"
#include "engine/core/Template.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "game/app/AssetHolders.h"
#include "game/app/ResourceManager.h"
#include "game/app/Localize.h"
#include "game/data/DataTesting.h"
#include "sdk/analytics/Analytics.h"

namespace vexel {
namespace {

using Inv = InventarType;
constexpr FastInventar W(int n) { return FastInventar(Inv::weapons, n); }
constexpr FastInventar I(int n) { return FastInventar(Inv::items, n); }
// Gives a visible marker instead of dereferencing null, so a value of the wrong kind fails the
// comparison rather than crashing the test.
std::string Text(const engine::Value& v) { return v.AsString() != nullptr ? *v.AsString() : "(not a text)"; }

// playerLevelIndex counts from zero, so index 3 stands for level 4. The steps change one condition
// at a time: level, an owned skin, then the special item that opens all guns.
TEST(InventoryScript, WeaponAvailability) {
  testing::Profile p;
  const InventoryScript& is = *p.is;
  // Level 1: the four starting weapons only; a melee weapon needs a skin of it.
  for (int w : {0, 5, 16, 18}) EXPECT_TRUE(is.IsWeaponAvailable(w)) << w;
  EXPECT_FALSE(is.IsWeaponAvailable(3));
  EXPECT_FALSE(is.IsWeaponAvailable(12));
  EXPECT_FALSE(is.IsWeaponAvailable(99));
  p.gps->playerLevelIndex = 3;  // level 4 reaches weapon 3 (needs 4)
  EXPECT_TRUE(is.IsWeaponAvailable(3));
  p.gps->playerLevelIndex = 50;
  // A high level alone does not open weapon 12; the next lines show that one owned skin does.
  EXPECT_FALSE(is.IsWeaponAvailable(12));
  p.gps->WeaponsSkinsCount.Set(p.skinId("Axe_Urban"), 1);
  EXPECT_TRUE(is.IsWeaponAvailable(12));
  p.gps->playerLevelIndex = 0;
  p.gps->inventarSpecItems[0] = 1;  // all guns
  EXPECT_TRUE(is.IsWeaponAvailable(19));

  // A secret skin drops the weapon's level need.
  p.gps->inventarSpecItems[0] = 0;
  // Read before the skin is added, so that the later 0 is shown to come from the skin and not from
  // the catalogue.
  EXPECT_EQ(p.weapon(13).needLevel(), 14);
  p.gps->WeaponsSkinsCount.Set(p.skinId("Katana_Void"), 13, 1);
  EXPECT_EQ(p.weapon(13).needLevel(), 0);
  EXPECT_TRUE(is.IsWeaponHasSkin(13, true));
  EXPECT_TRUE(is.DroppableWeapon(5));
  EXPECT_FALSE(is.DroppableWeapon(16));
  EXPECT_FALSE(is.DroppableWeapon(-1));
}

// With noDup the second I(1) of the first row gives way to the last slot's default W(18); without
// it the pair stays. In the third row the three I(2) become I(2), I(1), W(18): the first copy is
// kept and the later ones take their slots' defaults.
TEST(InventoryScript, ScanClearFIRestoresDefaults) {
  testing::Profile p;
  struct Row {
    std::array<FastInventar, 6> in;
    bool noDup;
    std::array<FastInventar, 6> out;
  };
  const Row rows[] = {
      {{W(7), FastInventar::NONE, W(16), W(9), I(1), I(1)}, true, {W(5), W(0), W(16), W(9), I(1), W(18)}},
      {{W(7), FastInventar::NONE, W(16), W(9), I(1), I(1)}, false, {W(5), W(0), W(16), W(9), I(1), I(1)}},
      {{FastInventar(0, 3), W(5), W(0), I(2), I(2), I(2)}, true, {W(5), W(5), W(0), I(2), I(1), W(18)}},
  };
  for (const Row& r : rows) {
    // The set has eleven slots but a row fills and checks only the first six; the others keep
    // their default value.
    std::array<FastInventar, 11> set{};
    std::copy(r.in.begin(), r.in.end(), set.begin());
    p.is->ScanClearFI(set, r.noDup);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(set[i], r.out[i]) << "slot " << i << (r.noDup ? " noDup" : "");
  }
  std::array<FastInventar, 11> set{W(3), W(3)};
  // Only the first match is emptied, so one copy of the weapon survives in the second slot.
  EXPECT_TRUE(InventoryScript::clearDublicate(W(3), set));
  EXPECT_EQ(set[0], FastInventar::NONE);
  EXPECT_EQ(set[1], W(3));
}

// canBuy looks at the item itself, needUnlock at the items before it on the same page. An earlier
// item holds the later ones back while its level is not reached and it is not unlocked.
TEST(InventoryScript, BuyingAndUnlockingByLevel) {
  testing::Profile p;
  const InventoryScript& is = *p.is;
  // Page 0: medkit (level 1), armour plate (level 3); page 1: frag (2), flash (4), molotov (6, hidden).
  EXPECT_TRUE(is.canBuy(I(0)));
  // The armour plate's own level 3 stops the purchase, yet needUnlock is false because the medkit
  // before it needs only level 1.
  EXPECT_FALSE(is.canBuy(I(1)));
  EXPECT_FALSE(is.needUnlock(I(1)));
  EXPECT_TRUE(is.needUnlock(I(3)));  // the frag grenade before it needs level 2
  EXPECT_TRUE(is.needUnlock(I(4)));
  // Unlocking the frag grenade, item 2, frees item 3 but not item 4, which still waits for item 3.
  p.gps->itemUnlock.Set(2, true);
  EXPECT_FALSE(is.needUnlock(I(3)));
  EXPECT_TRUE(is.needUnlock(I(4)));  // the flashbang needs level 4
  p.is->itemDesc[3]->Hidden = true;  // hidden items of the page do not count
  EXPECT_FALSE(is.needUnlock(I(4)));
  EXPECT_FALSE(is.canBuy(I(3)));
  // An unlock entry for the item itself replaces the level: the player is still at level 1 and the
  // item is still hidden, yet it can be bought.
  p.gps->itemUnlock.Set(3, true);
  EXPECT_TRUE(is.canBuy(I(3)));
  EXPECT_EQ(is.needLevel(FastInventar(Inv::spec, 3)), 15);
  EXPECT_EQ(is.needLevel(W(6)), 7);
  EXPECT_EQ(is.needLevelPrice(3), 3000);
  // The capture has to exist before the calls with the unknown id, whose error message is checked
  // below.
  engine::LogCapture log;
  EXPECT_FALSE(is.canBuy(I(999)));
  EXPECT_FALSE(is.needUnlock(I(999)));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "i999"));
}

TEST(InventoryScript, CasesAndRarities) {
  testing::Profile p;
  const InventoryScript& is = *p.is;
  const auto common = is.GetAllCommonCases(false);
  // The box and the cases sold for money or gold, the free case among them; the case sold for keys has no price.
  ASSERT_EQ(common.size(), 4u);
  EXPECT_EQ(common[0]->name, "SupplyBox");
  EXPECT_EQ(common[1]->name, "UrbanCase");
  EXPECT_EQ(common[2]->name, "UrbanGoldCase");
  EXPECT_EQ(common[3]->name, "FreeCase");
  EXPECT_TRUE(is.GetAllCommonCases(true).empty());
  // Item counts are indexed by item id, so this gives the player one piece of item 5, the
  // VardoCase found below.
  p.gps->inventarItems[5] = 1;  // a held case without a price is listed with the flag
  ASSERT_EQ(is.GetAllCommonCases(true).size(), 1u);
  EXPECT_EQ(is.GetAllCommonCases(true)[0]->name, "VardoCase");
  // The argument is the current time in unix seconds; the first moment lies before the winter
  // case's end, the second after it.
  EXPECT_EQ(is.GetSpecialCases(1'700'000'000).size(), 1u);
  EXPECT_TRUE(is.GetSpecialCases(2'100'000'000).empty());  // past the winter case's end

  EXPECT_EQ(is.getRareSprite(RareType::secret), "rare_color_007");
  EXPECT_EQ(is.getRareIndex(RareType::epic), 3);
  // A script without a loaded catalogue has no rarity table and must fall back to the first sprite
  // and plain white.
  InventoryScript bare;
  EXPECT_EQ(bare.getRareSprite(RareType::epic), "rare_color_001");
  EXPECT_EQ(bare.getRareColor(RareType::epic), (engine::Color{1, 1, 1, 1}));
  // A weapon shows the rarer of itself and its current skin.
  EXPECT_EQ(is.getRareColorByFI(W(5), true), is.getRareColor(RareType::standart));
  // Only the lookup with the flag set takes the current skin into account; with false the weapon
  // keeps its own colour.
  p.gps->weaponsCurrentSkin[5][0] = p.skinId("AR7_Gold");
  EXPECT_EQ(is.getRareColorByFI(W(5), true), is.getRareColor(p.skin(p.skinId("AR7_Gold")).rareType));
  EXPECT_EQ(is.getRareColorByFI(W(5), false), is.getRareColor(RareType::standart));
}

TEST(InventoryScript, LookupsOfCharactersAndLocaleNames) {
  testing::Profile p;
  EXPECT_EQ(p.is->FindCharFromSkin(3), 1);
  // An unknown skin gives 0, the same answer as a skin of the first character, so a caller cannot
  // tell the two apart by the result.
  EXPECT_EQ(p.is->FindCharFromSkin(42), 0);
  EXPECT_EQ(p.is->FindCharFromDress(4), 0);  // the vest: the first character listing it
  EXPECT_EQ(p.is->FindCharFromDress(9), 1);  // the halo: the medic's only
  EXPECT_EQ(p.is->GetWeaponBySkinId(p.skinId("Revolver_Holo")), 1);
  EXPECT_EQ(p.is->GetWeaponBySkinId(p.skinId("Charm_Dice")), -1);
  // Two names cover the indices 0 and 1 only, so W(2) lies past the end and W(-1) before the
  // start; both must give no name instead of reading outside the list.
  Localize::weaponNames = std::vector<std::string>{"P9", "Revolver"};
  EXPECT_EQ(p.is->getLocaleByFI(W(1)), "Revolver");
  EXPECT_EQ(p.is->getLocaleByFI(W(2)), std::nullopt);
  EXPECT_EQ(p.is->getLocaleByFI(W(-1)), std::nullopt);
  EXPECT_EQ(p.is->getLocaleByFI(FastInventar(Inv::skin, 0)), std::nullopt);
  // The names are static and would otherwise reach the tests that run later.
  Localize::weaponNames.reset();
  // Changing the page drops the selected item: the type follows the page and the id becomes -1.
  p.is->set_inventoryPageType(4);
  EXPECT_EQ(p.is->selectedInventarItem, FastInventar(4, -1));
}

// The number after "Lw" is the weapon index and text behind it is ignored, so "Lw3_x" sets entry
// 3. A value may be a number or a numeric string, as "80" for weapon 4.
TEST(ItemUnlock, SetsWeaponExperienceByKey) {
  testing::Profile p;
  // Twenty zeroed entries make the range known: the size check below proves that index 999 does
  // not grow the list.
  p.gps->weaponExp.weaponExp.assign(20, 0);
  engine::LogCapture log;
  ItemUnlock::Parse(nlohmann::json{{"Lw3_x", 120}, {"Lw999", 5}, {"Lw-2", 5}, {"other", 7}, {"Lw4", "80"}});
  EXPECT_EQ(p.gps->weaponExp.weaponExp[3], 120);
  EXPECT_EQ(p.gps->weaponExp.weaponExp[4], 80);
  EXPECT_EQ(p.gps->weaponExp.weaponExp.size(), 20u);
  EXPECT_TRUE(log.Contains("Lw999"));
  ItemUnlock::Parse(nlohmann::json::array({1, 2}));  // not an object: nothing
}

TEST(InventoryScript, SkinUnlockReports) {
  testing::Profile p;
  sdk::Analytics::Clear();
  // The flush counter is compared with this starting value, since earlier tests may already have
  // raised it.
  const int flushes = sdk::Analytics::flushes();
  WSkinDescObj& urban = p.skin(p.skinId("AR7_Urban"));
  // Covers the name clean-up: letters become lower case, the spaces, the hyphen and the three-byte
  // UTF-8 sign turn into one underscore each, and "(Clone)" is dropped. The literal is split
  // because the digit 2 would otherwise be read as part of the hex escape.
  urban.name = "AR7 Urban-Camo \xE2\x84\x96" "2(Clone)";
  p.is->SendUnlockSkin(urban, 5, "case");
  p.is->SendUnlockSkin(p.skin(WeaponSkins::GetStattrackSkinId(p.skinId("AR7_Gold"))), 5, "craft");
  p.is->SendUnlockSkin(p.skin(p.skinId("Charm_Duck")), 5, "case");  // a trinket with a weapon: not reported
  p.is->SendUnlockSkin(p.skin(p.skinId("Charm_Duck")), -1, "case");
  p.is->SendUnlockSkin(*p.is->dressItems[0], "shop");
  p.is->SendUnlockSkin(*p.is->skins[2], "shop");
  p.is->SendUnlockSkin(p.weapon(9), "unlock_all_guns");
  struct Want {
    const char* type;
    const char* name;
    const char* rarity;
    const char* unlock;
  };
  const Want want[] = {{"weapon_skin", "ar7_urban_camo__2", "uncommon", "case"},
                       {"weapon_skin", "ar7_gold_stat_track", "mythic", "craft"},
                       {"trinket", "charm_duck", "legendary", "case"},
                       {"clothes", "cap", "standart", "shop"},
                       {"skin", "warden", "legendary", "shop"},
                       {"weapon", "marksman", "legendary", "unlock_all_guns"}};
  const auto& events = sdk::Analytics::events();
  // Seven calls must leave six events, in call order. The check is fatal because the loop below
  // indexes want by the number of events.
  ASSERT_EQ(events.size(), std::size(want));
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].name, "skin_unlock");
    EXPECT_EQ(Text(events[i].values.at("skin_type")), want[i].type) << i;
    EXPECT_EQ(Text(events[i].values.at("skin_name")), want[i].name) << i;
    EXPECT_EQ(Text(events[i].values.at("skin_rarity")), want[i].rarity) << i;
    EXPECT_EQ(Text(events[i].values.at("unlock_type")), want[i].unlock) << i;
  }
  EXPECT_EQ(sdk::Analytics::flushes(), flushes);  // the buffer is not sent at once
}

}  // namespace
}  // namespace vexel

namespace vexel {
namespace {

// A profile whose packs are read by the resource manager; the manager's pack
// state goes back as it was.
struct PackState : ::testing::Test {
  testing::Profile p;
  // Members are built in order, so the profile exists before Vexel::RM is dereferenced, and it is
  // still alive while the destructor body restores the manager.
  ResourceManager& rm = *Vexel::RM;
  // Runs even when a failed ASSERT leaves the test body early. Clearing the links matters because
  // the tests install lambdas that capture their local variables by reference.
  ~PackState() override {
    rm.packs.ready = nullptr;
    rm.gameItemsGO.Clear();
    InventoryScript::links() = InventoryLinks{};
  }
};

using CatalogueModels = PackState;

TEST_F(CatalogueModels, ReadyOnceTheSecondPackIsThere) {
  p.world.Step();
  EXPECT_FALSE(p.is->isReady);
  // Only Assets3 is reported as present, which must not make the catalogue ready; readiness hangs
  // on Assets2.
  rm.packs.ready = [](std::string_view name) { return name == "Assets3"; };
  Vexel::SendMonoMessage("onAssetsLoaded", {engine::Value(1)});
  EXPECT_FALSE(p.is->isReady);
  rm.packs.ready = [](std::string_view name) { return name == "Assets2"; };
  Vexel::SendMonoMessage("onAssetsLoaded", {engine::Value(0)});
  EXPECT_TRUE(p.is->isReady);
  rm.packs.ready = nullptr;
  Vexel::SendMonoMessage("onAssetsLoaded", {engine::Value(0)});
  EXPECT_TRUE(p.is->isReady);  // it stays
}

TEST_F(CatalogueModels, ReadyWhenTheSecondPacksHolderWakes) {
  p.world.Step();
  EXPECT_FALSE(p.is->isReady);
  // Here packs.ready stays unset: the live holder component alone counts as the pack being there
  // when the message arrives.
  p.world.Spawn("Assets2").AddComponent<AssetsScript2>();
  Vexel::SendMonoMessage("onAssetsLoaded", {engine::Value(0)});
  EXPECT_TRUE(p.is->isReady);
}

TEST_F(CatalogueModels, ItemModelsAndGrenades) {
  // The cast also accepts the flash and molotov records, which derive from GrenadeItemDesc. At
  // least two ids are needed, one to keep its model and one to lose it.
  std::vector<int> grenades;
  for (const auto& item : p.is->itemDesc)
    if (dynamic_cast<const GrenadeItemDesc*>(item.get()) != nullptr) grenades.push_back(item->id);
  ASSERT_GE(grenades.size(), 2u);
  const int g = grenades[0];
  auto model = std::make_shared<engine::Template>("ItemGO" + std::to_string(g), [](engine::SceneObject&) {});
  auto& items = p.is->gameItemsGO;

  // Without the effects holder a model comes from the packs; none found stays none.
  EXPECT_EQ(items[g], nullptr);
  // The failed lookup leaves an entry in the hash; the later lookup with the holder must find the
  // model in spite of it.
  EXPECT_TRUE(items.hash.contains(g));
  rm.gameItemsGO.Preset(g, model);
  EXPECT_EQ(items[g], nullptr);
  // With it, the resource manager's model comes first.
  p.world.Spawn("Assets3").AddComponent<AssetsScript3>();
  EXPECT_EQ(items[g], model);
  {
    engine::LogCapture log;
    // Indices just outside both ends give null, and the one at Length is also checked for its
    // error message.
    EXPECT_EQ(items[-1], nullptr);
    EXPECT_EQ(items[InventoryScript::GameItemGOLoader::Length], nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no item model 200"));
  }

  // Every grenade with a model is prepared with its id; one without is logged.
  for (int id : grenades) rm.gameItemsGO.Preset(id, model);
  // Overrides the loop above for one grenade, so that the missing model is logged while the others
  // are still prepared.
  rm.gameItemsGO.Preset(grenades[1], nullptr);
  std::vector<int> prepared;
  InventoryScript::links().prepareGrenade = [&](engine::Template& m, int id) {
    EXPECT_EQ(&m, model.get());
    prepared.push_back(id);
  };
  {
    engine::LogCapture log;
    p.is->PrepareItems();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "grenade item " + std::to_string(grenades[1])));
  }
  // Comparing whole vectors also proves the order of the catalogue and that no grenade is prepared
  // twice.
  std::vector<int> expected = grenades;
  std::erase(expected, grenades[1]);
  EXPECT_EQ(prepared, expected);
}

TEST_F(PackState, GetPlayerModelMakesAMenuCopy) {
  constexpr int kMenuRoom = 31;
  // The layer is given its name before the copy is made, since the children are expected to end up
  // on it; the name is cleared again at the end.
  engine::LayerMask::SetLayerName(kMenuRoom, "MenuRoom");
  engine::LogCapture log;  // the holder's templates find no app root
  auto& holder = p.world.Spawn("Assets5").AddComponent<AssetBundle5>();
  // The holder is there but has no player model yet, so the result is null with an error in the
  // log.
  EXPECT_EQ(p.is->GetPlayerModel(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no player model"));
  auto menu = std::make_shared<ControllerAsset>();
  menu->controller = std::make_shared<engine::AnimatorController>();
  holder.rta = menu;
  // The template carries the parts the menu copy has to change: bodies on the root and on a child,
  // an animator, a listener, and two children to be hidden beside one that stays visible.
  holder.playerModel = std::make_shared<engine::Template>("Player", [](engine::SceneObject& root) {
    root.AddComponent<engine::Rigidbody>();
    root.AddComponent<engine::Animator>();
    root.AddComponent<engine::AudioListener>();
    for (const char* name : {"CameraObj", "TextName", "Spine"})
      engine::SceneObject::Create(name, &root.transform());
    root.transform().Find("Spine")->gameObject().AddComponent<engine::Rigidbody>();
  });

  // Without the higher libraries' hooks the copy is still made, and each missing one named.
  engine::Log::ClearMissingHooks();
  ASSERT_NE(p.is->GetPlayerModel(), nullptr);
  for (const char* hook : {"removeCharacterParts", "removeNetworkView", "addMenuPlayerFolow"})
    EXPECT_TRUE(std::ranges::count(engine::Log::MissingHooks(), std::string("InventoryLinks.") + hook)) << hook;

  // The hooks write into one list, so the comparison below fixes their order as well as the object
  // they receive.
  std::vector<std::string> calls;
  InventoryLinks& links = InventoryScript::links();
  links.removeCharacterParts = [&](engine::SceneObject& m) { calls.push_back("player " + m.name()); };
  links.removeNetworkView = [&](engine::SceneObject& m) { calls.push_back("net " + m.name()); };
  links.addMenuPlayerFolow = [&](engine::SceneObject& m) { calls.push_back("arsenal " + m.name()); };
  engine::SceneObject* model = p.is->GetPlayerModel();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"player Player(Clone)", "net Player(Clone)", "arsenal Player(Clone)"}));
  for (auto* body : model->GetComponentsInChildren<engine::Rigidbody>(true)) EXPECT_TRUE(body->isKinematic());
  EXPECT_FALSE(model->transform().Find("CameraObj")->gameObject().activeSelf());
  EXPECT_FALSE(model->transform().Find("TextName")->gameObject().activeSelf());
  engine::SceneObject& spine = model->transform().Find("Spine")->gameObject();
  EXPECT_TRUE(spine.activeSelf());
  EXPECT_EQ(spine.layer(), kMenuRoom);
  EXPECT_EQ(model->transform().Find("CameraObj")->gameObject().layer(), kMenuRoom);
  EXPECT_EQ(model->layer(), 0);  // the children move, the model keeps its own
  EXPECT_EQ(model->GetComponent<engine::Animator>()->runtimeAnimatorController(), menu->controller);
  // The listener is looked for only after a world step, which leaves room for a removal that is
  // not carried out at once.
  p.world.Step();
  EXPECT_EQ(model->GetComponent<engine::AudioListener>(), nullptr);
  engine::LayerMask::SetLayerName(kMenuRoom, "");
}

}  // namespace
}  // namespace vexel
