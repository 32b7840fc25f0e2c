/*
 * Builds small asset packs in a temporary folder, loads them through the back-end client and
 * checks what their holders, the resource manager and the root then hold. The base fixture writes
 * a pack file and its download record, and a load steps the world until the client calls back. A
 * second fixture adds a package of icons, models and materials, and a stub catalogue that maps
 * items to their paths. Errors logged after set-up are collected, so a test can check that a bad
 * entry was reported. The registry fields and the resource manager are reached through statics, so
 * the fixtures reset part of that state themselves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/assets/AssetFolder.h"
#include "engine/assets/PackTesting.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/Testing.h"
#include "game/app/AssetBundle4.h"
#include "game/app/AssetHolders.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/PackPrefab.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/app/VexelQuality.h"
#include "game/backend/BackendLinks.h"
#include "game/backend/ServerScript.h"

namespace vexel {
namespace {

using engine::testing::BuildPack;
using engine::testing::Bytes;

// The root with the back-end client reading packs from a packaged folder the
// test fills.
class Holders : public ::testing::Test {
 protected:
  // The folder carries the test's name, so tests run side by side in separate processes don't
  // delete each other's packs. The client gets its folder before the first step, and the log
  // listener is added after it, so messages from the start-up don't count as errors of the test.
  Holders() {
    PackPrefab::Install();
    folder_ = std::filesystem::temp_directory_path() /
              ("vexel-holders-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    auto& root = world.Spawn("root");
    oh = &root.AddComponent<ObjectsHolderScript>();
    InstallBackendLinks();
    ss = &root.AddComponent<ServerScript>();
    ss->streamingAssetsPath = folder_.string();
    world.Step();
    errors_ = engine::Log::AddListener([this](engine::LogLevel level, std::string_view text) {
      if (level == engine::LogLevel::Error) errors.emplace_back(text);
    });
  }
  // The listener captures this object and so must go before it does. A derived fixture's catalogue
  // is already destroyed when this body runs, so the pointer to it is cleared here, before the
  // world is taken down.
  ~Holders() override {
    engine::Log::RemoveListener(errors_);
    std::filesystem::remove_all(folder_);
    Vexel::RM->catalogue = nullptr;
  }

  // A bundle pack "name" in the folder, its record in the client's list.
  void Pack(const std::string& name, std::vector<engine::testing::PackEntry> entries) {
    auto bytes = BuildPack(entries);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the record that names it is added.
    std::ofstream(folder_ / (name + ".pack"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    auto info = std::make_shared<DownloadInfo>();
    info->name = name;
    info->path = name + ".pack";
    // Every record starts as a bundle. A test that needs a package changes downloadInfo.back()
    // between Pack and Load.
    info->kind = DownloadInfoKind::bundle;
    ss->downloadInfo.push_back(info);
  }
  // False means either that the client refused the request at once or that the callback didn't
  // come within 20 steps. A callback made inside requireLoad itself also counts, and then no step
  // is run.
  bool Load(const std::string& name) {
    bool ready = false;
    if (!ss->requireLoad(name, [&] { ready = true; })) return false;
    for (int i = 0; i < 20 && !ready; ++i) world.Step();
    return ready;
  }

  engine::testing::World world;
  ObjectsHolderScript* oh = nullptr;
  ServerScript* ss = nullptr;
  // Messages of level Error in the order they were logged, so back() is the newest one.
  std::vector<std::string> errors;
  std::filesystem::path folder_;
  // The handle of the log listener, needed to remove it again.
  int errors_ = 0;
};

std::vector<uint8_t> Json(const std::string& text) { return Bytes(text); }

TEST_F(Holders, SoundPackRegistersItsHolderAndFindsSounds) {
  EXPECT_FALSE(Vexel::ASS4);
  EXPECT_EQ(Vexel::PlayClip(std::make_shared<engine::AudioClip>("c", 1), 1, 1), nullptr);
  // The fields name assets by file name, without folder or extension: "Wood" finds
  // Surfaces/Wood.physicmaterial. The three clips differ in length (0.1, 0.2 and 0.3 seconds), so
  // a length tells which file was bound. "missing" has no file on purpose.
  Pack("Assets4", {
      {"Assets4.prefab", Json(R"({"components": [{"type": "AssetBundle4", "fields": {
          "soundPrefab2D": "Sound2D",
          "footStepMaterials": [{"material": "Wood", "footStep": ["a"]}, {"material": "Metal", "footStep": ["b"]}],
          "ShellsSounds": [{"WeaponGroup": 2, "Clips": ["a", "b", "c"]}, {"WeaponGroup": 0, "Clips": ["a"]}],
          "JumpSound": "c", "painSounds": ["a", "missing"]}}]})")},
      {"Sound2D.prefab", Json(R"({"components": [{"type": "AudioSource", "fields": {"volume": 0.5, "loop": false}}]})")},
      {"Surfaces/Wood.physicmaterial", Json(R"({"dynamicFriction": 0.3})")},
      {"Surfaces/Metal.physicmaterial", Json(R"({"bounciness": 0.4})")},
      {"Sounds/a.wav", engine::testing::Wav(0.1f)},
      {"Sounds/b.wav", engine::testing::Wav(0.2f)},
      {"Sounds/c.wav", engine::testing::Wav(0.3f)},
  });
  ASSERT_TRUE(Load("Assets4"));
  ASSERT_TRUE(Vexel::ASS4);
  AssetBundle4& a4 = *Vexel::ASS4;
  ASSERT_EQ(a4.footStepMaterials.size(), 2u);
  // 0.3 is Wood's friction, which shows that the list keeps the order of the pack's text.
  EXPECT_FLOAT_EQ(a4.footStepMaterials[0].material->dynamicFriction(), 0.3f);
  ASSERT_TRUE(a4.JumpSound);
  EXPECT_FLOAT_EQ(a4.JumpSound->length(), 0.3f);
  // An entry that can't be found keeps its place as null, so the indexes of the others don't
  // shift.
  EXPECT_EQ(a4.painSounds.size(), 2u);
  EXPECT_EQ(a4.painSounds[1], nullptr);  // logged, left empty
  EXPECT_NE(std::find_if(errors.begin(), errors.end(), [](const std::string& e) { return e.find("missing") != e.npos; }),
            errors.end());

  // Another object with the same name finds the entry; an unknown one none.
  engine::PhysicMaterial metal("Metal"), glass("Glass");
  EXPECT_EQ(a4.FindSoundIndex(a4.footStepMaterials[1].material.get()), 1);
  EXPECT_EQ(a4.FindSoundIndex(&metal), 1);
  EXPECT_EQ(a4.FindSoundIndex(&glass), -1);
  EXPECT_EQ(a4.FindSoundIndex(nullptr), -1);
  // The clip is picked at random. If the three are equally likely, 200 draws miss one of them with
  // a chance of about 3 x (2/3)^200, which is practically zero.
  std::set<std::string> picked;
  for (int i = 0; i < 200; ++i) picked.insert(a4.FindShellDropSoundIndex(2)->name());
  EXPECT_EQ(picked, (std::set<std::string>{"a", "b", "c"}));
  // Group 0 has an entry with a clip in the pack and still yields nothing, while groups 6 and 3
  // have no entry at all.
  EXPECT_EQ(a4.FindShellDropSoundIndex(0), nullptr);
  EXPECT_EQ(a4.FindShellDropSoundIndex(6), nullptr);
  EXPECT_EQ(a4.FindShellDropSoundIndex(3), nullptr);

  // Sounds now play on copies of the pack's template.
  engine::AudioSource* played = Vexel::PlayClip(a4.JumpSound, 1, 1.5f);
  ASSERT_NE(played, nullptr);
  EXPECT_TRUE(played->isPlaying());
  // The template's own volume of 0.5 is what remains, not one of the numbers passed to PlayClip.
  EXPECT_FLOAT_EQ(played->volume, 0.5f);
  EXPECT_EQ(played->clip, a4.JumpSound);
}

TEST_F(Holders, InterfacePackHandsItsTexturesToTheResourceManagerAndUnloads) {
  ResourceManager& rm = *Vexel::RM;
  // Unloading with no interface pack loaded must do no more than log. The assertion after it
  // guards back(), which is undefined on an empty list.
  rm.UnloadASS2();
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(), "ASS2 null");
  // Each picture has its own size, from 1 for m0 to 7 for l1, so a width is enough to identify a
  // texture.
  Pack("Assets2", {
      {"Assets2.prefab", Json(R"({"components": [{"type": "AssetsScript2", "fields": {
          "moneyIcon": ["m0", "m1", "m2", "m3"], "silverCoinIcon": "coin", "ligaTex": ["l0", "l1"]}}]})")},
      {"Icons/m0.png", engine::testing::Png(1, 1)}, {"Icons/m1.png", engine::testing::Png(2, 2)},
      {"Icons/m2.png", engine::testing::Png(3, 3)}, {"Icons/m3.png", engine::testing::Png(4, 4)},
      {"Icons/coin.png", engine::testing::Png(5, 5)}, {"Icons/l0.png", engine::testing::Png(6, 6)},
      {"Icons/l1.png", engine::testing::Png(7, 7)},
  });
  ASSERT_TRUE(Load("Assets2"));
  EXPECT_TRUE(rm.minASS2);
  ASSERT_EQ(rm.moneyIcon.size(), 4u);
  EXPECT_EQ(rm.getTextureByFI(10, 0, 7), rm.moneyIcon[3]);  // beyond the sizes: the last one
  // A negative last argument picks the single coin icon, 5 wide, instead of an entry of moneyIcon.
  EXPECT_EQ(rm.getTextureByFI(10, 0, -1)->width(), 5);
  EXPECT_EQ(rm.getTextureByFI(11, 0, -1), nullptr);
  EXPECT_EQ(rm.getTextureByFI(10, -1, 0), nullptr);

  // Another pack stays loaded: what nothing holds of it goes with the unload.
  Pack("Assets3", {{"Assets3.prefab", Json(R"({"components": [{"type": "AssetsScript3"}]})")},
                   {"Icons/free.png", engine::testing::Png(1, 1)}, {"Icons/held.png", engine::testing::Png(1, 1)}});
  // Pack recorded a bundle, so the kind has to change before the load reads it.
  ss->downloadInfo.back()->kind = DownloadInfoKind::package;
  ASSERT_TRUE(Load("Assets3"));
  // The shared pointer returned here dies with the statement. That the weak one is still alive
  // afterwards shows that something besides the caller keeps a loaded asset.
  std::weak_ptr<engine::Texture> loose = ResourceManager::LoadAsset<engine::Texture>("Icons/free.png");
  auto held = ResourceManager::LoadAsset<engine::Texture>("Icons/held.png");
  ASSERT_FALSE(loose.expired());

  // The step after the call lets the holder's object be destroyed, which clears the registry
  // field. The record must also stop being ready, or the second load of "Assets2" below would have
  // nothing to do.
  rm.UnloadASS2();
  world.Step();
  EXPECT_FALSE(Vexel::ASS2);
  EXPECT_FALSE(rm.minASS2);
  EXPECT_FALSE(ss->findInfo("Assets2")->ready);
  EXPECT_TRUE(loose.expired());
  // An asset still in use survives the unload and is found again as the same object, not as a
  // second copy.
  EXPECT_EQ(ResourceManager::LoadAsset<engine::Texture>("Icons/held.png"), held);
  // Loaded again, the new holder registers.
  ASSERT_TRUE(Load("Assets2"));
  EXPECT_TRUE(Vexel::ASS2);
  EXPECT_TRUE(rm.minASS2);
  rm.UnloadASS2();
  world.Step();
}

// The child "Lights" has a component of an unknown type. That must cost an error naming the type,
// but neither the child object nor the rest of the pack.
TEST_F(Holders, CharacterPackAddsItsNetworkedTemplatesToTheRoot) {
  Pack("Assets5", {
      {"Assets5.prefab", Json(R"({"components": [{"type": "AssetBundle5", "fields": {
          "playerModel": "Player", "photonObjects": ["Bot", "Crate"]}}],
          "children": [{"name": "Lights", "components": [{"type": "NoSuchType"}]}]})")},
      {"Player.prefab", Json("{}")}, {"Bot.prefab", Json("{}")}, {"Crate.prefab", Json("{}")},
  });
  ASSERT_TRUE(Load("Assets5"));
  ASSERT_TRUE(Vexel::ASS5);
  std::vector<std::string> names;
  // The root's list holds weak references, so each is locked before its name is read. The player
  // model comes first, then photonObjects in the pack's order.
  for (const auto& t : oh->photonObjects)
    if (auto p = t.lock()) names.push_back(p->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Player", "Bot", "Crate"}));
  EXPECT_EQ(Vexel::Load<engine::Template>("Bot").get(), oh->photonObjects[1].lock().get());
  EXPECT_NE(std::find_if(errors.begin(), errors.end(),
                         [](const std::string& e) { return e.find("NoSuchType") != e.npos; }),
            errors.end());
  EXPECT_EQ(Vexel::ASS5->gameObject().transform().childCount(), 1);
}

// The shipped sound pack keeps its music tracks loaded under its main object,
// which outlives a change of scene.
TEST_F(Holders, ShippedSoundPackKeepsItsMusicLoadedAcrossScenes) {
  // The pack is built from the files in the asset folder, so this test also fails when a shipped
  // file is missing or can't be read.
  const std::filesystem::path root = engine::AssetFolder::Root() / "packs" / "Assets4";
  std::vector<engine::testing::PackEntry> entries;
  for (const auto& file : std::filesystem::recursive_directory_iterator(root)) {
    if (!file.is_regular_file()) continue;
    std::ifstream in(file.path(), std::ios::binary);
    // Names in a pack use forward slashes, and generic_string gives these on every platform.
    entries.push_back({std::filesystem::relative(file.path(), root).generic_string(),
                       std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())});
  }
  Pack("Assets4", std::move(entries));
  ASSERT_TRUE(Load("Assets4"));
  ASSERT_TRUE(Vexel::ASS4);
  AssetPack* keeper = Vexel::ASS4->gameObject().GetComponentInChildren<AssetPack>(true);
  ASSERT_NE(keeper, nullptr);
  std::set<std::string> tracks;
  // The list holds plain objects, so the clips are picked out by a cast. A clip counts if it has
  // samples or a stream; a name alone isn't enough.
  for (const auto& asset : keeper->resources)
    if (auto clip = std::dynamic_pointer_cast<engine::AudioClip>(asset); clip && (clip->data() || clip->stream()))
      tracks.insert(clip->name());
  EXPECT_EQ(tracks, (std::set<std::string>{"Track0", "Track1", "Track2", "Track3"}));
  // The message after << is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  // A Ref can be asked later whether its object still lives, which the raw pointer can't tell.
  engine::Ref<AssetPack> kept(keeper);
  engine::SceneManager::RegisterScene("next", [](engine::Scene&) {});
  engine::SceneManager::LoadScene("next");
  world.Step();
  world.Step();
  EXPECT_TRUE(kept);
  engine::SceneManager::UnregisterScene("next");
}

TEST_F(Holders, DeepObjectTreesAreCutAndAMissingMainObjectEndsTheWait) {
  std::string tree = R"({"name": "x"})";
  // Each turn wraps the tree in one more parent, so 100 turns give 101 levels below the main
  // object.
  for (int i = 0; i < 100; ++i) tree = R"({"name": "x", "children": [)" + tree + "]}";
  Pack("Assets8", {{"Assets8.prefab", Json(R"({"components": [{"type": "AssetsScript8"}], "children": [)" + tree + "]}")}});
  ASSERT_TRUE(Load("Assets8"));
  EXPECT_TRUE(Vexel::ASS8);
  int depth = 0;
  // Follows the first child down and counts the levels under the main object. At most 33 of the
  // 101 may be left.
  for (engine::Transform* t = &Vexel::ASS8->transform(); t->childCount() > 0; t = t->GetChild(0)) ++depth;
  EXPECT_LE(depth, 33);

  // The pack has no Assets6.prefab, so the load doesn't succeed and no holder registers.
  Pack("Assets6", {{"other.prefab", Json("{}")}});
  EXPECT_FALSE(Load("Assets6"));
  EXPECT_FALSE(Vexel::ASS6);
}

// A catalogue of three entries per array whose paths name assets of the pack "Assets3".
struct FakeCatalogue : ResourceCatalogue {
  // The skin reported as worn for every weapon; -1 stands for none. Tests change it between calls.
  int equipped = -1;
  std::string AssetPath(Ref ref, int index) const override {
    switch (ref) {
      case Ref::WeaponIcon: return index < 3 ? "Assets/Icons/w" + std::to_string(index) + ".png" : "";
      case Ref::WeaponThirdPerson: return index < 3 ? "Assets/Models/gun" + std::to_string(index) + ".prefab" : "";
      case Ref::SkinIcon: return index < 5 ? "Assets/Icons/k" + std::to_string(index) + ".png" : "";
      case Ref::SkinListIcon:
      // These paths are given for any index, but the package holds files for 4 and 7 alone, so
      // other numbers test a path without a file.
      case Ref::WeaponSkinIcon: return "Assets/Icons/s" + std::to_string(index) + ".png";
      case Ref::WeaponSkinMaterial:
      case Ref::SkinListMaterial: return "Assets/Materials/s" + std::to_string(index) + ".mat";
      case Ref::ItemIcon: return index == 1 ? "Assets/Icons/nothing.png" : "";
      default: return "";
    }
  }
  int Count(Array a) const override { return a == Array::skins ? 5 : 3; }
  bool UseUserTexture(int skin) const override { return skin == 9; }
  int EquippedSkin(int) const override { return equipped; }
  int RankIntForRating(int rating, int) const override { return rating / 100; }
  // Numbers from 1000 up are StatTrak skins of the skin 1000 lower: 1004 belongs to skin 4.
  bool IsStattrackSkin(int skin) const override { return skin >= 1000; }
  int GetBaseSkinid(int skin) const override { return skin - 1000; }
  std::string ItemText(int type, int number) const override { return std::to_string(type) + ":" + std::to_string(number); }
};

class Resources : public Holders {
 protected:
  Resources() {
    std::vector<engine::testing::PackEntry> entries = {{"Assets3.prefab", Json(R"({"components": [{"type": "AssetsScript3"}]})")}};
    // The widths tell the pictures apart: 10 to 12 are weapon icons, 20 to 24 skins, and 34 and 37
    // the skins numbered 4 and 7.
    for (int i = 0; i < 3; ++i) {
      entries.push_back({"Assets/Icons/w" + std::to_string(i) + ".png", engine::testing::Png(10 + i, 1)});
      entries.push_back({"Assets/Models/gun" + std::to_string(i) + ".prefab", Json("{}")});
    }
    for (int i = 0; i < 5; ++i) entries.push_back({"Assets/Icons/k" + std::to_string(i) + ".png", engine::testing::Png(20 + i, 1)});
    for (int i : {4, 7}) {
      entries.push_back({"Assets/Icons/s" + std::to_string(i) + ".png", engine::testing::Png(30 + i, 1)});
      entries.push_back({"Assets/Materials/s" + std::to_string(i) + ".mat", Json(R"({"shader": "Skin"})")});
    }
    Pack("Assets3", entries);
    ss->downloadInfo.back()->kind = DownloadInfoKind::package;
    EXPECT_TRUE(Load("Assets3"));
    // The resource manager keeps a plain pointer to this member, and the base destructor clears
    // it.
    Vexel::RM->catalogue = &catalogue;
    // Empties the model, icon and league caches, so that what a test finds there was loaded by
    // that test.
    Vexel::RM->UnloadGameResources(true);
    for (auto* loader : {&Vexel::RM->inventarWeaponsTex, &Vexel::RM->inventarSkinsTex, &Vexel::RM->inventarWeaponsSkinTex})
      loader->Clear();
    Vexel::RM->ligaTex.clear();
  }
  FakeCatalogue catalogue;
};

TEST_F(Resources, IconsByItemAndNumber) {
  ResourceManager& rm = *Vexel::RM;
  EXPECT_EQ(rm.getTextureByFI(4, 2, 0)->width(), 12);  // no skin worn: the weapon's icon
  catalogue.equipped = 7;
  EXPECT_EQ(rm.getTextureByFI(4, 2, 0)->width(), 37);  // the worn skin's icon
  // With -1 the plain weapon icon is returned even while a skin is worn.
  EXPECT_EQ(rm.getTextureByFI(4, 2, -1)->width(), 12);
  EXPECT_EQ(oh->GetInventarWeaponsTex(2)->width(), 37);
  // Taking the skin off must change the result at once, so the worn skin's icon may not be
  // remembered as the weapon's.
  catalogue.equipped = -1;
  EXPECT_EQ(oh->GetInventarWeaponsTex(2)->width(), 12);
  catalogue.equipped = 7;
  EXPECT_EQ(rm.getTextureByFI(8, 260, 0)->width(), 24);  // low 8 bits: skin 4
  EXPECT_EQ(rm.getTextureByFI(1, 4, 0), rm.getTextureByFI(8, 260, 0));
  EXPECT_EQ(rm.getTextureByFI(6, 4096 + 7, 0)->width(), 37);  // low 12 bits
  EXPECT_EQ(rm.getTextureByFI(3, 1, 0), nullptr);  // a path no pack holds
  EXPECT_EQ(rm.getTextureByFI(13, 1, 0), nullptr);
  EXPECT_EQ(rm.getTextureByFI(7, 3, 0), nullptr);

  // The fixture emptied ligaTex, so no rating has a picture yet.
  EXPECT_EQ(rm.ligaTexForRating(250, 2), nullptr);
  rm.ligaTex = {std::make_shared<engine::Texture>("l0", 1, 1), std::make_shared<engine::Texture>("l1", 1, 1)};
  // The catalogue divides by 100: 150 gives rank 1, and 990 gives rank 9, which is past the two
  // pictures and takes the last.
  EXPECT_EQ(rm.ligaTexForRating(150, 2), rm.ligaTex[1]);
  EXPECT_EQ(rm.ligaTexForRating(990, 2), rm.ligaTex[1]);

  // Skin 9 is the one marked as using a user texture. The package has no material for it, so this
  // one is made in code.
  auto user = rm.weaponSkins[9];
  ASSERT_TRUE(user);
  EXPECT_EQ(user->shader, "Standard");
  EXPECT_EQ(user->mainTexture->width(), 2);
  EXPECT_EQ(rm.weaponSkins[-1], nullptr);
}

TEST_F(Resources, PreloadsFillTheLoadersAndLowMemoryDropsModels) {
  ResourceManager& rm = *Vexel::RM;
  // The preloads are coroutines and need a live component to run on.
  auto& host = world.Spawn("menu").AddComponent<engine::Behaviour>();
  host.StartRoutine(rm.WaitPrecacheAsset(6, 1004));  // a StatTrak skin fills its base skin
  host.StartRoutine(rm.WaitPrecacheAsset(4, 1));
  world.StepFrames(5);
  EXPECT_TRUE(rm.inventarWeaponsSkinTex.Contains(4));
  EXPECT_FALSE(rm.inventarWeaponsSkinTex.Contains(1004));
  EXPECT_EQ(rm.weaponSkins[4]->shader, "Skin");
  EXPECT_TRUE(rm.charWeaponsGO.Contains(1));
  EXPECT_TRUE(rm.inventarWeaponsTex.Contains(1));

  host.StartRoutine(rm.WaitPrecacheUI());
  world.StepFrames(20);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(rm.inventarWeaponsTex.Contains(i)) << i;
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(rm.inventarSkinsTex.Contains(i)) << i;
  // The catalogue's path for item 1 names no file in a pack, and no empty entry may be left behind
  // for it.
  EXPECT_FALSE(rm.gameItemsTex.Contains(1));

  // Unlike the Wait versions, this loads before it returns: no frame is run between the call and
  // the check.
  rm.Precache(4, 2);
  EXPECT_TRUE(rm.charWeaponsGO.Contains(2));
  rm.Precache(3, 5);
  EXPECT_EQ(errors.back(), "Cant precache 3:5");

  // At the high level an ordinary unload keeps the weapon models. After the low-memory signal the
  // same call drops models and skin materials.
  VexelQuality::cachedLevel = VexelQuality::HI;
  rm.UnloadGameResources(false);
  EXPECT_TRUE(rm.charWeaponsGO.Contains(2));
  engine::Application::RaiseLowMemory();  // the root marks it
  rm.UnloadGameResources(false);
  EXPECT_FALSE(rm.charWeaponsGO.Contains(2));
  EXPECT_FALSE(rm.weaponSkins.Contains(4));
  EXPECT_TRUE(rm.inventarWeaponsTex.Contains(1));  // icons stay
  // The level is static and would otherwise carry over into the next test.
  VexelQuality::cachedLevel = VexelQuality::LOW;
}

}  // namespace
}  // namespace vexel
