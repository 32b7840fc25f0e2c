#pragma once
// What the map's impact sounds and sparks read of the app root's holders: the
// sound holder (Vexel.ASS4), the effects holder (Vexel.ASS3), the graphics
// quality level and the physics material of a hit collider. The app root
// implements it and sets `current`; without one no sound or spark is made.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"

namespace vexel {

class WorldHitAssets {
 public:
  // One entry of the sound holder.
  struct FootStepMaterials {
    std::shared_ptr<engine::Object> material;  // a physics material
    std::shared_ptr<engine::Template> bulletSparks;
    std::shared_ptr<engine::AudioClip> bulletImpactSound;
  };

  virtual ~WorldHitAssets() = default;

  // VexelQuality.cachedLevel: 0 lowest to 3.
  virtual int qualityLevel() const = 0;

  // The sound holder's entries; null when the holder is absent.
  virtual const std::vector<FootStepMaterials>* footStepMaterials() const = 0;
  virtual std::shared_ptr<engine::AudioClip> defaultBulletImpactSounds() const = 0;
  // The index of the first entry whose material is `material` or has its name; -1 for none.
  virtual int FindSoundIndex(const engine::Object* material) const = 0;

  // The effects holder: false when absent.
  virtual bool hasEffectsHolder() const = 0;
  virtual std::shared_ptr<engine::Template> sparksGroundBullet() const = 0;
  virtual std::shared_ptr<engine::Template> sparksMetal() const = 0;

  // The physics material of the object's collider; null without collider or material.
  virtual const engine::Object* ColliderMaterial(const engine::SceneObject& hit) const = 0;

  static inline WorldHitAssets* current = nullptr;
};

}  // namespace vexel
