#pragma once
// One stand of the main menu's home scene: a quick-slot set on display (three
// weapons, two items), from the local profile or from another player's data.
// All stands register in one list and are refreshed together.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"
#include "game/data/FastInventar.h"

namespace vexel {

class IndexItem;

class MenuWeaponStand : public engine::Behaviour {
 public:
  static constexpr int kSetupSlots = 7;
  static constexpr int WEAPON_IN_HAND_ID = 4;
  using Set = std::array<FastInventar, 7>;
  using Setup = std::array<int, kSetupSlots>;

  static inline std::vector<MenuWeaponStand*> Stands;
  static inline std::array<Set, 3> _temporaryInventory{};
  // The menu character's weapon skin (the main menu's); installed by its owner.
  static inline std::function<void(int skin)> customizeCharWeapon;

  int _setNumber = 0;
  std::vector<engine::Ref<IndexItem>> _weaponsPositions;  // index: the weapon id each spot holds
  std::vector<engine::Ref<engine::Transform>> _itemsPositions;
  std::array<int, 5> _loadoutIndexes{-1, -1, -1, -1, -1};
  std::map<int, engine::Ref<engine::SceneObject>> _itemsCached, _weaponsCached;
  Setup _setup{-2, -2, -2, -2, -2, -2, -2};
  // Each weapon's own display meshes while a skin's replace them, and the skins' attachment models.
  std::map<int, std::vector<std::shared_ptr<engine::Mesh>>> _defaultMeshes;
  std::map<int, engine::Ref<engine::SceneObject>> _additionalMeshes;

  // A stand of set `setNumber` under `parent`: one spot per weapon of the
  // catalogue in a rack, and the two item spots before it.
  static MenuWeaponStand& Build(engine::SceneObject& parent, int setNumber);

  void Awake() override;
  void OnDestroy() override;

  static void UpdateStandsLocal();
  static void UpdateOtherStands(std::vector<std::string>* setups, std::string_view sets);
  void LocalUpdateStand();
  void UpdateStand(std::vector<std::string>* setups);
  void UpdateWeapon(int weaponId, Setup setup, int slot);
  void InstantiateItem(int slot, int itemId);
  void UpdateItem(int itemId, int slot);

  // Another player's three sets: from character 2, 21 codes of two letters.
  // A code missing or outside the alphabet leaves its entry empty (number -1).
  static std::array<Set, 3> ReadSets(std::string_view text);
  // One weapon's setup text "skin;s1;…;s6"; a skin outside the catalogue is -1.
  static Setup ReadSetup(std::string_view entry);
  static constexpr std::string_view kNoSetup = "-1;-1;-1;-1;-1;-1;-1";

 private:
  engine::Routine WeaponRoutine(int weaponId, Setup setup, int slot);
  engine::Routine ItemRoutine(int slot, int itemId);
  void ChangeWeaponSkin(int weaponId, Setup& setup);
  static const std::string& SetupOf(std::vector<std::string>& setups, int weaponId);

  std::array<int, 5> asked_{-1, -1, -1, -1, -1};  // what each slot was asked for last
};

}  // namespace vexel
