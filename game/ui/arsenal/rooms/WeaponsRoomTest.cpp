#include "game/ui/arsenal/rooms/WeaponsRoom.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/physics/LayerMask.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/VexelTask.h"
#include "game/combat/ItemPropsScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/rooms/RoomTesting.h"
#include "game/world/WeaponModelParts.h"

namespace vexel {
namespace {

using Kind = WeaponsRoom::ItemPreviewType;
using testing::WeaponModel;

struct Room : ::testing::Test {
  testing::DressWorld w;
  GameParamsScript* gps = nullptr;
  WeaponsRoom* room = nullptr;
  bool downloading = false;
  std::vector<std::string> logs;
  int listener = 0;

  Room() {
    engine::LayerMask::SetLayerName(28, "MenuRoom");
    listener = engine::Log::AddListener([this](engine::LogLevel, std::string_view m) { logs.emplace_back(m); });
    ObjectsHolderScript::links().isDownloading = [this] { return downloading; };
    w.world.Spawn("ObjectsHolder").AddComponent<ObjectsHolderScript>();
    gps = &w.is->gameObject().AddComponent<GameParamsScript>();
    gps->Init();
    for (int i = 0; i < 3; ++i) w.is->weaponParams.push_back(std::make_shared<WeaponParamsObj>());
    for (int i = 0; i < 3; ++i) w.is->weaponParams[static_cast<size_t>(i)]->id = i;
    for (int s = 0; s < 5; ++s) {
      auto skin = std::make_shared<WSkinDescObj>();
      skin->weaponParams = w.is->weaponParams[s == 4 ? 2 : 1].get();
      w.is->weaponSkins.push_back(skin);
    }
    w.is->weaponSkins[2]->go = "Assets/Mods/SightModel.prefab";
    w.is->weaponSkins[4]->isStattrak = true;
    WeaponSkins::Reset();
    ResourceManager& rm = *Vexel::RM;
    for (int id : {1, 2}) rm.charWeaponsGO.Preset(id, WeaponModel("weapon" + std::to_string(id)));
    WeaponsRoom::displayModel = [](const engine::Template& weapon) { return std::const_pointer_cast<engine::Template>(weapon.shared_from_this()); };
    auto plain = [](std::string n) { return std::make_shared<engine::Template>(std::move(n), nullptr); };
    rm.gameItemsGO.Preset(5, plain("item5"));
    auto shop = plain("item6shop");
    rm.gameItemsGO.Preset(6, std::make_shared<engine::Template>("item6", [shop](engine::SceneObject& o) {
                            o.AddComponent<ItemPropsScript>().shopGoPrefab = shop;
                          }));
    rm.breloquesGO.Preset(7, plain("charm7"));
    room = &w.world.Spawn("room").AddComponent<WeaponsRoom>();
  }
  ~Room() override {
    engine::Log::RemoveListener(listener);
    WeaponsRoom::displayModel = nullptr;
    ObjectsHolderScript::links() = {};
    Vexel::RM->charWeaponsGO.Clear();
    Vexel::RM->gameItemsGO.Clear();
    Vexel::RM->breloquesGO.Clear();
    WeaponSkins::Reset();
  }
  engine::SceneObject* Cached(Kind kind, int id) {
    auto& objects = room->Entry(kind)->gameObjects;
    auto it = objects.find(id);
    return it == objects.end() ? nullptr : it->second.get();
  }
  bool Active(engine::SceneObject& weapon, const char* part) {
    return weapon.transform().Find(std::string("parts/") + part)->gameObject().activeSelf();
  }
};

TEST_F(Room, LaterChoiceOfAKindStopsTheEarlierLoadAndOtherKindsArriveHidden) {
  downloading = true;
  room->onSelectWeapon(1);
  auto first = room->instantiateProcess();
  room->onSelectWeapon(2);
  EXPECT_FALSE(first->Alive());
  room->onSelectItem(5);  // stops no weapon load
  room->onSelectWeapon(2);
  w.world.StepFrames(2);
  EXPECT_TRUE(room->Entry(Kind::weapon)->gameObjects.empty());
  downloading = false;
  w.world.StepFrames(3);
  EXPECT_EQ(Cached(Kind::weapon, 1), nullptr);
  ASSERT_NE(Cached(Kind::weapon, 2), nullptr);
  ASSERT_NE(Cached(Kind::item, 5), nullptr);
  EXPECT_FALSE(Cached(Kind::item, 5)->activeSelf());  // the choice moved on while it loaded
  EXPECT_TRUE(Cached(Kind::weapon, 2)->activeSelf());
  EXPECT_EQ(Cached(Kind::weapon, 2)->transform().parent(), &room->transform());
  EXPECT_EQ(Cached(Kind::weapon, 2)->transform().Find("parts/rails")->gameObject().layer(), 28);

  // Another kind hides the weapon; an item with a shop model shows that model.
  room->onSelectItem(6);
  w.world.StepFrames(2);
  EXPECT_FALSE(Cached(Kind::weapon, 2)->activeSelf());
  EXPECT_EQ(Cached(Kind::item, 6)->name(), "item6shop(Clone)");
  EXPECT_EQ(room->CurrentWeaponId(), -1);

  room->OnSelectBreloque(7);
  w.world.StepFrames(2);
  EXPECT_EQ(Cached(Kind::breloque, 7)->transform().localPosition(), engine::Vector3(-0.015f, 0.08f, 0.0f));
  EXPECT_FALSE(Cached(Kind::item, 6)->activeSelf());
}

TEST_F(Room, ModificationsFollowTheSetup) {
  struct Case {
    const char* what;
    int slot, upgrade;
    bool defaultSight, sight, muzzle, counter, rails;
  };
  const Case cases[] = {
      {"empty sight slot", 1, -1, true, false, false, false, false},
      {"a sight mapped by name", 1, 2, false, true, false, false, true},
      {"a muzzle", 2, 3, true, false, true, false, false},
      {"a StatTrak skin", 0, 4, true, false, false, true, false},
  };
  gps->weaponsCurrentSkin[1].fill(-1);
  room->onSelectWeapon(1);
  w.world.StepFrames(3);
  engine::SceneObject* weapon = Cached(Kind::weapon, 1);
  ASSERT_NE(weapon, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    room->ChangeUpgrade(1, c.slot, c.upgrade);
    EXPECT_EQ(Active(*weapon, "defaultSight"), c.defaultSight);
    EXPECT_EQ(Active(*weapon, "SightModel"), c.sight);
    EXPECT_EQ(Active(*weapon, "muzzle"), c.muzzle);
    EXPECT_TRUE(Active(*weapon, "body"));
    EXPECT_EQ(Active(*weapon, "counter"), c.counter);
    EXPECT_EQ(Active(*weapon, "rails"), c.rails);
  }
}

TEST_F(Room, EquippedSkinOfAnotherWeaponIsNotShown) {
  gps->weaponsCurrentSkin[1][0] = 4;  // skin 4 belongs to weapon 2
  room->onSelectWeapon(1);
  EXPECT_EQ(room->CurrentWeaponSkinId, -1);
  gps->weaponsCurrentSkin[1][0] = 1;
  room->onSelectWeapon(1);
  EXPECT_EQ(room->CurrentWeaponSkinId, 1);
  EXPECT_EQ(room->setup()[0], 1);
}

TEST_F(Room, FailuresAreLoggedAndChangeNothing) {
  w.AddDress(3, DressGroup::hand, {});  // no shop model
  room->OnSelectDress(3);
  w.world.StepFrames(2);
  EXPECT_TRUE(room->Entry(Kind::dress)->gameObjects.empty());
  EXPECT_NE(std::find(logs.begin(), logs.end(), "Dress ShopGo is not setted at 3"), logs.end());

  // A kind without its cache entry: logged, nothing loads.
  room->_cachedObjects.erase(room->_cachedObjects.begin() + 1);
  logs.clear();
  room->onSelectItem(5);
  w.world.StepFrames(2);
  EXPECT_NE(std::find(logs.begin(), logs.end(), "Weapons room cached struct is not initialized"), logs.end());
  EXPECT_EQ(room->CurrentWeaponId(), -1);
}

}  // namespace
}  // namespace vexel
