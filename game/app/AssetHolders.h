#pragma once
// The holders of the downloaded asset packs "Assets2" to "Assets8": each pack's
// main object carries one, which registers itself in its registry field when
// created and clears it when destroyed, so the field is null until its pack
// has loaded. Their fields are the pack's editor data (see PackPrefab.h for
// how a pack fills them); nothing changes them at run time. The sound holder
// "Assets4" is AssetBundle4.h.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"
#include "engine/render/Material.h"
#include "game/app/ObjectRef.h"

namespace vexel {

class AssetBase : public engine::Behaviour {
 protected:
  // Keeps the holder's object across scene loads.
  void KeepObject();
};

// "Assets2": user-interface textures.
class AssetsScript2 : public AssetBase {
 public:
  std::vector<std::shared_ptr<engine::Texture>> specItemsInvTex, ligaTex, bonusTex, progressAchievementsTexs;
  std::shared_ptr<engine::Texture> frags, kills, mission;
  std::vector<std::shared_ptr<engine::Texture>> moneyIcon, goldIcon;
  std::shared_ptr<engine::Texture> silverCoinIcon, goldCoinIcon;
  std::vector<std::shared_ptr<engine::Texture>> collectionIcon;  // read through Vexel::ASS2

  void Awake() override;
  void Start() override { KeepObject(); }
  void OnDestroy() override;

  template <class F>
  void Fields(F& f) {
    f("specItemsInvTex", specItemsInvTex);
    f("ligaTex", ligaTex);
    f("bonusTex", bonusTex);
    f("progressAchievementsTexs", progressAchievementsTexs);
    f("frags", frags);
    f("kills", kills);
    f("mission", mission);
    f("moneyIcon", moneyIcon);
    f("goldIcon", goldIcon);
    f("silverCoinIcon", silverCoinIcon);
    f("goldCoinIcon", goldCoinIcon);
    f("collectionIcon", collectionIcon);
  }
};

// "Assets3": effects, vehicle references, materials, networked templates.
class AssetsScript3 : public AssetBase {
 public:
  struct TransportDesc {
    std::string Name;
    GORef go;
    // The file name of the template; vehicles are made over the network by it.
    std::string name() const { return go.name(); }
    template <class F>
    void Fields(F& f) {
      f("Name", Name);
      f("go", go);
    }
  };

  std::vector<std::shared_ptr<engine::Template>> specItemsGO;
  std::vector<TransportDesc> transportPrefabs;
  std::shared_ptr<engine::Template> sparksGroundBullet, sparksMetal, laserDot, LaserLine, bloodSplash, bloodGibs;
  std::vector<std::shared_ptr<engine::Template>> bloodSplashFromBullets;
  std::vector<std::shared_ptr<engine::Template>> photonObjects;
  std::shared_ptr<engine::Template> flagCapturedEffect, BombExplosion, explosion, fire;
  std::shared_ptr<engine::Template> healfRespItem, AmmoRespItem;  // loot points' health pack and ammunition
  std::shared_ptr<engine::Material> RespMat, lowMaterial;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  template <class F>
  void Fields(F& f) {
    f("specItemsGO", specItemsGO);
    f("transportPrefabs", transportPrefabs);
    f("sparksGroundBullet", sparksGroundBullet);
    f("sparksMetal", sparksMetal);
    f("laserDot", laserDot);
    f("LaserLine", LaserLine);
    f("bloodSplash", bloodSplash);
    f("bloodGibs", bloodGibs);
    f("bloodSplashFromBullets", bloodSplashFromBullets);
    f("photonObjects", photonObjects);
    f("flagCapturedEffect", flagCapturedEffect);
    f("BombExplosion", BombExplosion);
    f("explosion", explosion);
    f("fire", fire);
    f("healfRespItem", healfRespItem);
    f("AmmoRespItem", AmmoRespItem);
    f("RespMat", RespMat);
    f("lowMaterial", lowMaterial);
  }
};

// "Assets5": the player model and its controllers, networked templates.
class AssetBundle5 : public engine::Behaviour {
 public:
  std::shared_ptr<engine::Template> playerModel;  // its name is the players' network name
  std::shared_ptr<engine::Object> rta;            // the menu copy's animator controller
  std::shared_ptr<engine::Object> sittingController;
  std::vector<std::shared_ptr<engine::Template>> photonObjects;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  template <class F>
  void Fields(F& f) {
    f("playerModel", playerModel);
    f("rta", rta);
    f("sittingController", sittingController);
    f("photonObjects", photonObjects);
  }
};

// "Assets6": weapon lights, pooled bullets, shells and rockets, and the
// launchers' networked projectiles.
class AssetsScript6 : public AssetBase {
 public:
  struct PrefabWithCount {
    std::shared_ptr<engine::Template> Prefab;
    int Count = 0;
    template <class F>
    void Fields(F& f) {
      f("Prefab", Prefab);
      f("Count", Count);
    }
  };

  std::shared_ptr<engine::Template> flashLight, laserLight, sniperLight;
  std::vector<PrefabWithCount> Bullets, Shells, Rockets;
  std::vector<std::shared_ptr<engine::Template>> photonObjects;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  template <class F>
  void Fields(F& f) {
    f("flashLight", flashLight);
    f("laserLight", laserLight);
    f("sniperLight", sniperLight);
    f("Bullets", Bullets);
    f("Shells", Shells);
    f("Rockets", Rockets);
    f("photonObjects", photonObjects);
  }
};

// "Assets7": networked templates of missions and survival; no registry field.
class AssetsScript7 : public AssetBase {
 public:
  std::vector<std::shared_ptr<engine::Template>> photonObjects;

  void Awake() override { KeepObject(); }
  void Start() override;

  template <class F>
  void Fields(F& f) {
    f("photonObjects", photonObjects);
  }
};

// "Assets8": game-type and team icons.
class AssetsScript8 : public AssetBase {
 public:
  std::vector<std::shared_ptr<engine::Texture>> modeIcon;  // by game type
  std::vector<std::shared_ptr<engine::Texture>> teamIcon;  // by team number

  void Awake() override;
  void Start() override { KeepObject(); }
  void OnDestroy() override;

  template <class F>
  void Fields(F& f) {
    f("modeIcon", modeIcon);
    f("teamIcon", teamIcon);
  }
};

// Keeps a plain list of assets loaded while its object exists.
class AssetPack : public AssetBase {
 public:
  std::vector<std::shared_ptr<engine::Object>> resources;

  void Awake() override { KeepObject(); }

  template <class F>
  void Fields(F& f) {
    f("resources", resources);
  }
};

}  // namespace vexel
