#pragma once
// Battle items: the effect of a consumable or placeable item of the catalogue,
// carried by its template. The character decides when an item may be used
// and counts it; `canUse` and `Use` then run on the template's own component,
// on the client of the player who uses it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/data/ItemEnums.h"

namespace engine {
class AudioClip;
}

namespace vexel {

class CombatCharacter;
class ItemPropsScript;
struct DamageMessage;

class MagicItem : public engine::Behaviour {
 public:
  // Layers an item placed on any cube may stick to.
  static constexpr int kPlaceMask = (1 << 0) | (1 << 8);

  std::string resourceName;  // the networked template placed

  virtual bool canUse(CombatCharacter& /*player*/) { return true; }
  // The placed object, or null.
  virtual engine::SceneObject* Use(CombatCharacter& player);
  // Parameters of auxiliary objects, set by name; nothing here.
  void SetParametersPos(const engine::Vector3&) {}
  void SetParametersPoint(const engine::Vector3&) {}
  void SetParameters(int32_t) {}

  template <class F>
  void Fields(F& f) {
    f("resourceName", resourceName);
  }

 protected:
  // Places `name` at `at` for the player (tag, owner); null when it cannot be made.
  engine::SceneObject* Place(CombatCharacter& player, const std::string& name, const engine::Vector3& at,
                             const engine::Quaternion& rotation);
  // The wall point along the aim ray for items placed on any cube.
  static bool WallPoint(CombatCharacter& player, engine::Vector3& at, engine::Vector3& normal);
  void PlayAtSelf(const std::vector<std::shared_ptr<engine::AudioClip>>* clips, size_t index);

  ENGINE_MESSAGES(MagicItem)
};

class MagicAmmo : public MagicItem {
 public:
  int32_t amount = 0;
  BulletGroup bulletGroup = BulletGroup::none;
  engine::SceneObject* Use(CombatCharacter& player) override;
  template <class F>
  void Fields(F& f) {
    MagicItem::Fields(f);
    f("amount", amount);
    f("bulletGroup", bulletGroup);
  }
};

class MagicAmmoKit : public MagicItem {
 public:
  std::vector<BulletGroup> bulletGroup;
  engine::SceneObject* Use(CombatCharacter& player) override;
  template <class F>
  void Fields(F& f) {
    MagicItem::Fields(f);
    f("bulletGroup", bulletGroup);
  }
};

class MagicArmor : public MagicItem {
 public:
  int32_t amount = 0;
  engine::SceneObject* Use(CombatCharacter& player) override;
  template <class F>
  void Fields(F& f) {
    MagicItem::Fields(f);
    f("amount", amount);
  }
};

class MagicHealth : public MagicArmor {
 public:
  engine::SceneObject* Use(CombatCharacter& player) override;
};

// A networked object that gives its player back rounds per weapon slot when it
// starts on that player's client, then goes after a second.
class MagicBullets : public MagicItem {
 public:
  int32_t playerId = 0;
  std::vector<int32_t> bulletsToRestore;  // per slot, four
  void SetParameters(int32_t id) { playerId = id; }
  void Start() override;
  template <class F>
  void Fields(F& f) {
    MagicItem::Fields(f);
    f("playerId", playerId);
    f("bulletsToRestore", bulletsToRestore);
  }
};

// A freeze blast: every monster within its radius stops for `freezeTime`,
// except whatever belongs to the character that set it off.
class MagicFreezeScript : public engine::Behaviour {
 public:
  float explosionRadius = 2;
  float freezeTime = 3;
  int32_t _killer = 0;
  int32_t _team = 0;

  void SetDamageParam(const DamageMessage& dm);
  void Start() override;
  template <class F>
  void Fields(F& f) {
    f("explosionRadius", explosionRadius);
    f("freezeTime", freezeTime);
  }
  ENGINE_MESSAGES(MagicFreezeScript)
};

// Places `resourceName` over the network for its player, on that player's
// client only, then goes on every client.
class MagicNetworkInst : public engine::Behaviour {
 public:
  int32_t playerId = 0;
  std::string resourceName;
  engine::Vector3 pos, shotPoint;

  void SetParameters(int32_t id) { playerId = id; }
  void SetParametersPos(const engine::Vector3& v) { pos = v; }
  void SetParametersPoint(const engine::Vector3& v) { shotPoint = v; }
  void Start() override;
  template <class F>
  void Fields(F& f) {
    f("resourceName", resourceName);
  }
  ENGINE_MESSAGES(MagicNetworkInst)
};

// What an item placing a copy of itself asks of the placed object.
class IMagicThis {
 public:
  virtual ~IMagicThis() = default;
  virtual bool canUse(CombatCharacter& player) = 0;
};

// Places a networked copy of its own template, one unit ahead.
class MagicThis : public MagicItem {
 public:
  static constexpr float forward_offset = 1;
  bool canUse(CombatCharacter& player) override;
  engine::SceneObject* Use(CombatCharacter& player) override;

 private:
  IMagicThis* inner();
  bool innerLooked_ = false;
  engine::Ref<engine::Component> inner_;
};

// The thrower of a grenade item.
class MagicGrenade : public engine::Behaviour {
 public:
  std::shared_ptr<engine::Template> grenadeGO;
  float damage = 260;
  WeaponType damageType = WeaponType::Grenade;
  int32_t _itemId = 0;

  template <class F>
  void Fields(F& f) {
    f("grenadeGO", grenadeGO);
    f("damage", damage);
    f("damageType", damageType);
  }
  // Takes the catalogue entry's damage.
  void Prepare(int32_t itemId);
  // Throws a grenade along the player's aim; null when none could be made.
  engine::SceneObject* Use(CombatCharacter& player);
};

}  // namespace vexel
