/*
 * Drives a WeaponsRoom through its selection calls in a small test world and checks what it
 * caches, shows, dresses and logs. A fixture fills the global params, skins and resource caches
 * and installs the hooks the room reads. Tests then choose a weapon, item, charm or dress, step
 * frames so that the load routine can finish, and look the model up in the room's cache. Once a
 * model is cached, setup changes are checked at once, without further frames. Since the hooks and
 * resource caches are global, the fixture's destructor clears them before the next test.
 */
#include "game/ui/arsenal/rooms/WeaponsRoom.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "engine/assets/AssetPack.h"
#include "engine/base/Log.h"
#include "engine/physics/LayerMask.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/VexelTask.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/app/BuiltInPackTesting.h"
#include "game/app/PackPrefab.h"
#include "game/combat/HandsSMRHolder.h"
#include "game/combat/ItemPropsScript.h"
#include "game/combat/WSkinMeshResources.h"
#include "game/combat/WeaponParts.h"
#include "game/combat/WeaponScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/dressing/DressItemsScript.h"
#include "game/ui/arsenal/rooms/RoomTesting.h"
#include "game/world/WeaponModelParts.h"

namespace vexel {
namespace {

using Kind = WeaponsRoom::ItemPreviewType;
using testing::WeaponModel;

// Weapons get ids 0 to 2 and skins indexes 0 to 4. Tests refer to these by number, so adding or
// reordering entries in the constructor changes what the cases mean.
struct Room : ::testing::Test {
  testing::DressWorld w;
  GameParamsScript* gps = nullptr;
  WeaponsRoom* room = nullptr;
  // Read afresh on each call of the isDownloading hook, so a test can set it to hold loads back
  // and clear it to let them finish.
  bool downloading = false;
  std::vector<std::string> logs;
  int listener = 0;

  Room() {
    // Tests compare layers with the number 28, so it must stay in step with the number given to
    // this name.
    engine::LayerMask::SetLayerName(28, "MenuRoom");
    // The listener captures this fixture, so the destructor has to remove it before `logs` is
    // gone.
    listener = engine::Log::AddListener([this](engine::LogLevel, std::string_view m) { logs.emplace_back(m); });
    ObjectsHolderScript::links().isDownloading = [this] { return downloading; };
    w.world.Spawn("ObjectsHolder").AddComponent<ObjectsHolderScript>();
    gps = &w.is->gameObject().AddComponent<GameParamsScript>();
    gps->Init();
    for (int i = 0; i < 3; ++i) w.is->weaponParams.push_back(std::make_shared<WeaponParamsObj>());
    for (int i = 0; i < 3; ++i) w.is->weaponParams[static_cast<size_t>(i)]->id = i;
    for (int s = 0; s < 5; ++s) {
      auto skin = std::make_shared<WSkinDescObj>();
      // Skin 4 belongs to weapon 2 and skins 0 to 3 to weapon 1. The skin holds a raw pointer, so
      // the params must stay owned by `weaponParams`.
      skin->weaponParams = w.is->weaponParams[s == 4 ? 2 : 1].get();
      w.is->weaponSkins.push_back(skin);
    }
    // The file name without folder and extension equals the name of the weapon part "SightModel",
    // which is how the sight case expects skin 2 to find its part.
    w.is->weaponSkins[2]->go = "Assets/Mods/SightModel.prefab";
    w.is->weaponSkins[4]->isStattrak = true;
    WeaponSkins::Reset();
    ResourceManager& rm = *Vexel::RM;
    for (int id : {1, 2}) rm.charWeaponsGO.Preset(id, WeaponModel("weapon" + std::to_string(id)));
    // Makes every weapon template its own display model, so simple models need no weapon
    // component. The hook receives a const reference but returns a shared pointer to non-const,
    // hence the cast; shared_from_this also requires that the template is already held by a
    // shared_ptr.
    WeaponsRoom::displayModel = [](const engine::Template& weapon) { return std::const_pointer_cast<engine::Template>(weapon.shared_from_this()); };
    auto plain = [](std::string n) { return std::make_shared<engine::Template>(std::move(n), nullptr); };
    rm.gameItemsGO.Preset(5, plain("item5"));
    auto shop = plain("item6shop");
    // Item 6 names a separate shop model while item 5 has none, which covers both ways of picking
    // an item's model.
    rm.gameItemsGO.Preset(6, std::make_shared<engine::Template>("item6", [shop](engine::SceneObject& o) {
                            o.AddComponent<ItemPropsScript>().shopGoPrefab = shop;
                          }));
    rm.breloquesGO.Preset(7, plain("charm7"));
    room = &w.world.Spawn("room").AddComponent<WeaponsRoom>();
  }
  // Undoes the global state by hand, because it outlives the fixture and two of the hooks point
  // into it. This body runs before the members, including the world `w`, are destroyed.
  ~Room() override {
    engine::Log::RemoveListener(listener);
    WeaponsRoom::displayModel = nullptr;
    ObjectsHolderScript::links() = {};
    Vexel::RM->charWeaponsGO.Clear();
    Vexel::RM->gameItemsGO.Clear();
    Vexel::RM->breloquesGO.Clear();
    Vexel::RM->weaponsMeshRes.Clear();
    Vexel::RM->weaponSkins.Clear();
    WeaponSkins::Reset();
  }
  // Returns null when the id has not been loaded. The kind must still have its entry, since the
  // result of Entry is dereferenced.
  engine::SceneObject* Cached(Kind kind, int id) {
    auto& objects = room->Entry(kind)->gameObjects;
    auto it = objects.find(id);
    return it == objects.end() ? nullptr : it->second.get();
  }
  // Reads the part's own flag, not its parents', so the answer does not depend on whether the
  // weapon or the room is visible. The part must exist under "parts".
  bool Active(engine::SceneObject& weapon, const char* part) {
    return weapon.transform().Find(std::string("parts/") + part)->gameObject().activeSelf();
  }
};

TEST_F(Room, LaterChoiceOfAKindStopsTheEarlierLoadAndOtherKindsArriveHidden) {
  downloading = true;
  room->onSelectWeapon(1);
  // `auto` copies the shared pointer, which keeps the first task available for the Alive check. A
  // reference would follow the room's member to the next load instead.
  auto first = room->instantiateProcess();
  room->onSelectWeapon(2);
  EXPECT_FALSE(first->Alive());
  room->onSelectItem(5);  // stops no weapon load
  // Makes weapon the current kind again while item 5 is still loading, so the item must later
  // arrive hidden.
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
  // Choosing an item clears the current weapon id, although weapon 2 stays cached.
  EXPECT_EQ(room->CurrentWeaponId(), -1);

  room->OnSelectBreloque(7);
  w.world.StepFrames(2);
  EXPECT_EQ(Cached(Kind::breloque, 7)->transform().localPosition(), engine::Vector3(-0.015f, 0.08f, 0.0f));
  EXPECT_FALSE(Cached(Kind::item, 6)->activeSelf());
}

// Each row changes one slot of an otherwise empty setup and lists the parts that should then be
// active on the same loaded weapon.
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
  // Empties every saved slot, skin included, so that a row's outcome comes from its own change
  // alone.
  gps->weaponsCurrentSkin[1].fill(-1);
  room->onSelectWeapon(1);
  w.world.StepFrames(3);
  engine::SceneObject* weapon = Cached(Kind::weapon, 1);
  ASSERT_NE(weapon, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Changes do not add up between rows: after row two puts sight 2 in slot 1, row three sets
    // only slot 2 and expects the default sight back. Each call therefore starts from the saved
    // setup, not from the previous preview.
    room->ChangeUpgrade(1, c.slot, c.upgrade);
    EXPECT_EQ(Active(*weapon, "defaultSight"), c.defaultSight);
    EXPECT_EQ(Active(*weapon, "SightModel"), c.sight);
    EXPECT_EQ(Active(*weapon, "muzzle"), c.muzzle);
    EXPECT_TRUE(Active(*weapon, "body"));
    EXPECT_EQ(Active(*weapon, "counter"), c.counter);
    EXPECT_EQ(Active(*weapon, "rails"), c.rails);
  }
}

// The skin id is settled during selection, so no frames are stepped. With skin 4 saved for weapon
// 1 the room reports -1; with skin 1, which weapon 1 owns, it reports 1 and slot 0 of the setup
// holds it.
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
  // The erased index 1 is the item entry, as entries stand in the order of ItemPreviewType.
  // Clearing the log ensures that the message found below comes from this selection.
  logs.clear();
  room->onSelectItem(5);
  w.world.StepFrames(2);
  EXPECT_NE(std::find(logs.begin(), logs.end(), "Weapons room cached struct is not initialized"), logs.end());
  EXPECT_EQ(room->CurrentWeaponId(), -1);
}

std::shared_ptr<engine::Mesh> MeshNamed(std::string name) { return std::make_shared<engine::Mesh>(std::move(name)); }

TEST_F(Room, SkinMeshesAndMaterialsGoOnTheRigAndTheOwnMeshesComeBack) {
  ResourceManager& rm = *Vexel::RM;
  auto plainMaterial = std::make_shared<engine::Material>("plain");  // told apart by shader
  // A mesh name used nowhere else, so an untouched part ("editor") can be told from one whose own
  // display meshes were put back ("own0").
  auto editor = MeshNamed("editor");
  // Weapon 0 shows a rig with two skin parts and an inactive place for attachments.
  auto shop = std::make_shared<engine::Template>("rigged", [=](engine::SceneObject& o) {
    auto& rig = o.AddComponent<WeaponCameraFollow>();
    for (int k = 0; k < 2; ++k) {
      engine::SceneObject& part = engine::SceneObject::Create("part" + std::to_string(k), &o.transform());
      part.AddComponent<engine::MeshFilter>().sharedMesh = editor;
      part.AddComponent<engine::MeshRenderer>().set_sharedMaterial(plainMaterial);
      // Order matters: the part at index k is expected to receive the skin's shop mesh at index k.
      rig.Skin.emplace_back(&part);
    }
    rig.AdditionalMeshPosition = &engine::SceneObject::Create("charmPlace", &o.transform());
    // Starts inactive so that the later activeInHierarchy check proves the room also switches on
    // the place, not just the attachment in it.
    rig.AdditionalMeshPosition->SetActive(false);
  });
  rm.charWeaponsGO.Preset(0, std::make_shared<engine::Template>("weapon0", [shop](engine::SceneObject& o) {
    o.AddComponent<WeaponScript>().shopGoPrefab = shop;
  }));
  // Swaps the fixture's hook for the real lookup, which goes from the weapon component of
  // "weapon0" to the "rigged" template.
  WeaponsRoom::displayModel = WeaponsRoom::WeaponDisplayModel;
  EXPECT_EQ(WeaponsRoom::WeaponDisplayModel(*rm.charWeaponsGO.Item(1)), nullptr);  // no weapon component
  // Skin 1 brings display meshes and an attachment; skin 3 only a material.
  auto res = std::make_shared<WSkinMeshResources>();
  // Battle meshes are supplied next to the shop meshes to show that the room picks the latter: the
  // expected name is "shop0", not "battle0".
  res->Meshes = {MeshNamed("battle0"), MeshNamed("battle1")};
  res->ShopMeshes = {MeshNamed("shop0"), MeshNamed("shop1")};
  res->DefaultShopMeshes = {MeshNamed("own0"), MeshNamed("own1")};
  res->OptionalAttachmentPrefab = std::make_shared<engine::Template>(
      "attachment", [](engine::SceneObject& o) { o.AddComponent<engine::SkinnedMeshRenderer>(); });
  rm.weaponsMeshRes.Preset(1, res);
  rm.weaponSkins.Preset(1, std::make_shared<engine::Material>("skin1"));
  rm.weaponSkins.Preset(3, std::make_shared<engine::Material>("skin3"));
  gps->weaponsCurrentSkin[0].fill(-1);

  room->onSelectWeapon(0);
  w.world.StepFrames(3);
  engine::SceneObject* weapon = Cached(Kind::weapon, 0);
  ASSERT_NE(weapon, nullptr);
  EXPECT_EQ(weapon->name(), "rigged(Clone)");
  auto* rig = weapon->GetComponent<WeaponCameraFollow>();
  // These lambdas capture `rig` by reference, so pointing `rig` at another weapon further down
  // makes them read that one.
  auto mesh = [&](size_t k) { return rig->Skin[k]->GetComponent<engine::MeshFilter>()->sharedMesh->name(); };
  auto material = [&](size_t k) { return rig->Skin[k]->GetComponent<engine::Renderer>()->sharedMaterial(); };
  auto attachment = [&]() -> engine::SceneObject* {
    engine::Transform* t = rig->AdditionalMeshPosition->transform().Find("attachment(Clone)");
    return t ? &t->gameObject() : nullptr;
  };
  EXPECT_EQ(mesh(0), "editor");
  ASSERT_NE(material(0), nullptr);
  EXPECT_NE(material(0), plainMaterial);  // a copy: the template keeps its own
  EXPECT_EQ(material(0)->shader, "plain");

  // A skin without meshes: a weapon never shown with such a skin keeps its meshes.
  room->ChangeUpgrade(0, 0, 3);
  EXPECT_EQ(mesh(0), "editor");
  EXPECT_EQ(material(1)->shader, "skin3");
  EXPECT_EQ(attachment(), nullptr);

  room->ChangeUpgrade(0, 0, 1);
  EXPECT_EQ(mesh(0), "shop0");
  EXPECT_EQ(mesh(1), "shop1");
  EXPECT_EQ(material(0)->shader, "skin1");
  ASSERT_NE(attachment(), nullptr);
  EXPECT_TRUE(attachment()->activeInHierarchy());
  EXPECT_EQ(attachment()->layer(), 28);

  // Back to the plain look: the own display meshes return, the attachment hides.
  room->ChangeUpgrade(0, 0, -1);
  // Part 0 has gone from "editor" to "shop0" and now to "own0": the plain look comes from the
  // skin's DefaultShopMeshes, not from the mesh the part held at first.
  EXPECT_EQ(mesh(0), "own0");
  EXPECT_EQ(mesh(1), "own1");
  EXPECT_EQ(material(0)->shader, "plain");
  EXPECT_FALSE(attachment()->activeSelf());

  // The same skin again shows the one attachment made before.
  room->ChangeUpgrade(0, 0, 1);
  EXPECT_TRUE(attachment()->activeSelf());
  EXPECT_EQ(rig->AdditionalMeshPosition->transform().childCount(), 1);

  // A weapon that arrives after the choice moved to another kind is dressed as
  // itself, so that its plain look later finds its own meshes.
  rm.charWeaponsGO.Preset(3, rm.charWeaponsGO.Item(0));
  // Holds the load back so that the item is chosen before weapon 3 has a model. Weapon 3 shares
  // weapon 0's template but is cached under its own id.
  downloading = true;
  room->ChangeUpgrade(3, 0, 1);
  room->onSelectItem(5);
  downloading = false;
  w.world.StepFrames(3);
  engine::SceneObject* late = Cached(Kind::weapon, 3);
  ASSERT_NE(late, nullptr);
  EXPECT_FALSE(late->activeSelf());
  room->ChangeUpgrade(3, 0, -1);
  rig = late->GetComponent<WeaponCameraFollow>();
  // "own0" instead of "editor" shows that skin 1 was applied to the hidden model on arrival and
  // that its default meshes were remembered for weapon 3.
  EXPECT_EQ(mesh(0), "own0");
}

// Fingers are expected only for a hand dress whose hide flag is off; the head row has the flag off
// too and still hides them.
TEST_F(Room, GlovesShowTheFingersOnlyWhenTheDressLeavesThem) {
  w.AddSkin(0, {}, false);
  auto skin = std::dynamic_pointer_cast<CharSkinMeshRes>(Vexel::RM->charSkinRes.Item(0));
  skin->FingersMesh = MeshNamed("fingers");
  skin->HandMaterialRed = std::make_shared<engine::Material>("handRed");
  // Selects the character skin whose finger mesh and red hand material the gloves preview must
  // use.
  gps->playerSkin = 0;
  auto gloves = std::make_shared<engine::Template>("gloves", [](engine::SceneObject& o) {
    auto& holder = o.AddComponent<HandsSMRHolder>();
    holder.FingersMeshRenderer = &engine::SceneObject::Create("fingers", &o.transform()).AddComponent<engine::SkinnedMeshRenderer>();
    holder.GlovesMeshRenderer = &engine::SceneObject::Create("gloves", &o.transform()).AddComponent<engine::SkinnedMeshRenderer>();
  });
  auto bare = std::make_shared<engine::Template>("bare", nullptr);
  auto dressWith = [](std::shared_ptr<engine::Template> shop) {
    return std::make_shared<engine::Template>("dress", [shop](engine::SceneObject& o) {
      o.AddComponent<DressItemsScript>().shopGoPrefab = shop;
    });
  };
  struct Case {
    const char* what;
    DressGroup group;
    bool hideFingers, fingersShown;
  };
  const Case cases[] = {
      {"gloves that leave the fingers", DressGroup::hand, false, true},
      {"gloves that hide the fingers", DressGroup::hand, true, false},
      {"a head item always hides them", DressGroup::head, false, false},
  };
  int id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.AddDress(id, c.group, {}, false)._hideHandsFingers = c.hideFingers;
    Vexel::RM->playerDress.Preset(id, dressWith(gloves));
    room->OnSelectDress(id);
    w.world.StepFrames(3);
    engine::SceneObject* shown = Cached(Kind::dress, id);
    ASSERT_NE(shown, nullptr);
    auto* fingers = shown->GetComponent<HandsSMRHolder>()->FingersMeshRenderer.get();
    // Hiding works through the renderer's enabled flag, so the mesh and material are compared only
    // in the row where the fingers are visible.
    EXPECT_EQ(fingers->enabled, c.fingersShown);
    if (c.fingersShown) {
      EXPECT_EQ(fingers->sharedMesh, skin->FingersMesh);
      EXPECT_EQ(fingers->sharedMaterial(), skin->HandMaterialRed);
    }
    // Models are cached per id, so every row needs a new one; reusing an id would find the model
    // loaded for the row before.
    ++id;
  }

  // A gloves model without its holder: logged, the model still shows.
  w.AddDress(id, DressGroup::hand, {}, false);
  Vexel::RM->playerDress.Preset(id, dressWith(bare));
  room->OnSelectDress(id);
  w.world.StepFrames(3);
  ASSERT_NE(Cached(Kind::dress, id), nullptr);
  // The three rows used ids 10 to 12, so the message must name 13.
  EXPECT_NE(std::find(logs.begin(), logs.end(), "There is no HandsSMRHolder script on " + std::to_string(id) + " shopGO prefab"),
            logs.end());
}

// The built-in gloves bring their hands model, which the preview dresses without a complaint.
TEST_F(Room, TheBuiltInGlovesComeWithTheirHandsModel) {
  // The prefab loader and component types are set up before any asset is taken from the pack,
  // because the gloves prefabs depend on those components.
  PackPrefab::Install();
  InstallWeaponParts();
  PackPrefab::RegisterType<DressItemsScript>("DressItemsScript");  // the player library's in the client
  auto pack = testing::BuiltInPack("Assets5");
  ASSERT_TRUE(pack);
  int id = 20;
  for (const char* name : {"clothes/TacGloves", "clothes/FingerlessGloves"}) {
    SCOPED_TRACE(name);
    auto dress = pack->LoadAsset<engine::Template>(name);
    ASSERT_TRUE(dress);
    w.AddDress(id, DressGroup::hand, {}, false);
    Vexel::RM->playerDress.Preset(id, dress);
    room->OnSelectDress(id);
    w.world.StepFrames(3);
    engine::SceneObject* shown = Cached(Kind::dress, id);
    ASSERT_NE(shown, nullptr);
    auto* hands = shown->GetComponent<HandsSMRHolder>();
    ASSERT_NE(hands, nullptr);
    EXPECT_TRUE(hands->FingersMeshRenderer && hands->GlovesMeshRenderer);
    // Two distinct renderers are needed, since the room switches the fingers off separately from
    // the gloves.
    EXPECT_NE(hands->FingersMeshRenderer.get(), hands->GlovesMeshRenderer.get());
    ++id;
  }
  // Two searches are needed because case matters: the missing holder message spells "shopGO",
  // which "ShopGo" does not match, while the missing shop model message never mentions the holder.
  EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                          [](const std::string& m) {
                            return m.find("HandsSMRHolder") != std::string::npos ||
                                   m.find("ShopGo") != std::string::npos;
                          }),
            0);
}

}  // namespace
}  // namespace vexel
