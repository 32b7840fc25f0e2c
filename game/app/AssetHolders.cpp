/*
 * Connects the asset packs' holder objects to the rest of the game as they come and go. Awake puts
 * a holder into the registry, Start hands its networked templates to the app root, and OnDestroy
 * takes the holder out again. Pack 2 also copies its textures into the resource manager.
 */
#include "game/app/AssetHolders.h"

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"

namespace vexel {

void AssetBase::KeepObject() {
  if (!transform().parent()) engine::DontDestroyOnLoad(gameObject());
}

namespace {

// Appends templates to the app root's networked-object list (never removed).
void AddPhotonObjects(const std::vector<std::shared_ptr<engine::Template>>& templates) {
  if (!Vexel::OH) {
    engine::Log::Error("Networked templates of a pack need the app root");
    return;
  }
  for (const auto& t : templates)
    Vexel::OH->AddPhotonObject(t);
}

}  // namespace

void AssetsScript2::Awake() {
  Vexel::Register(Vexel::ASS2, this);
  KeepObject();
  // Dereferenced without a test, so the resource manager must exist before this pack wakes.
  ResourceManager& rm = *Vexel::RM;
  rm.specItemsInvTex = specItemsInvTex;
  rm.ligaTex = ligaTex;
  rm.bonusTex = bonusTex;
  rm.progressAchievementsTex = progressAchievementsTexs;
  rm.frags = frags;
  rm.kills = kills;
  rm.mission = mission;
  rm.moneyIcon = moneyIcon;
  rm.goldIcon = goldIcon;
  rm.silverCoinIcon = silverCoinIcon;
  rm.goldCoinIcon = goldCoinIcon;
  // Set last, when the textures above are already in place.
  rm.minASS2 = true;
}

void AssetsScript2::OnDestroy() {
  // Must run before Unregister, while ASS2 still tells which holder is registered. Destroying a
  // second holder leaves the flag set for the registered one.
  if (!Vexel::ASS2 || Vexel::ASS2.get() == this) Vexel::RM->minASS2 = false;
  Vexel::Unregister(Vexel::ASS2, this);
}

void AssetsScript3::Awake() {
  Vexel::Register(Vexel::ASS3, this);
  KeepObject();
}
void AssetsScript3::Start() {
  // Catches an object that had a parent in Awake but has none by now.
  KeepObject();
  AddPhotonObjects(photonObjects);
}
void AssetsScript3::OnDestroy() { Vexel::Unregister(Vexel::ASS3, this); }

void AssetBundle5::Awake() {
  Vexel::Register(Vexel::ASS5, this);
  if (!transform().parent()) engine::DontDestroyOnLoad(gameObject());
}
void AssetBundle5::Start() {
  if (!transform().parent()) engine::DontDestroyOnLoad(gameObject());
  AddPhotonObjects({playerModel});
  AddPhotonObjects(photonObjects);
}
void AssetBundle5::OnDestroy() { Vexel::Unregister(Vexel::ASS5, this); }

void AssetsScript6::Awake() {
  Vexel::Register(Vexel::ASS6, this);
  KeepObject();
}
void AssetsScript6::Start() {
  KeepObject();
  AddPhotonObjects(photonObjects);
}
void AssetsScript6::OnDestroy() { Vexel::Unregister(Vexel::ASS6, this); }

void AssetsScript7::Start() {
  KeepObject();
  AddPhotonObjects(photonObjects);
}

void AssetsScript8::Awake() {
  Vexel::Register(Vexel::ASS8, this);
  KeepObject();
}
void AssetsScript8::OnDestroy() { Vexel::Unregister(Vexel::ASS8, this); }

}  // namespace vexel
