#pragma once
// The main menu's room where the arsenal screens show one model at a time: a
// weapon with its setup, an item, a charm or gloves. Models load on first use
// by a routine, stay cached per kind and id, and are afterwards only shown or
// hidden. The screens turn the model and own the cameras.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace vexel {

namespace data {
class VexelTask;
}
class WeaponCameraFollow;

class WeaponsRoom : public engine::Behaviour {
 public:
  enum class ItemPreviewType { weapon = 0, item = 1, breloque = 2, dress = 3 };
  struct CachedObjectsStruct {
    ItemPreviewType previewType = ItemPreviewType::weapon;
    int currentItemId = -1;
    std::map<int, engine::Ref<engine::SceneObject>> gameObjects;
  };
  static constexpr int kSetupSlots = 7;
  static inline engine::Ref<WeaponsRoom> Instance;
  // The display model of a weapon template (its weapon component's shop
  // model), else null; installed by the arsenal (WeaponDisplayModel).
  static inline std::function<std::shared_ptr<engine::Template>(const engine::Template& weapon)> displayModel;
  // The weapon component's shop model, else the template of its battle model.
  static std::shared_ptr<engine::Template> WeaponDisplayModel(const engine::Template& weapon);

  int CurrentWeaponSkinId = -1;
  float breloqueMul = 10.0f;
  std::vector<CachedObjectsStruct> _cachedObjects;
  // A weapon's own display meshes, kept while a skin with meshes replaces them.
  std::map<int, std::vector<std::shared_ptr<engine::Mesh>>> _defaultMeshes;
  std::map<int, engine::Ref<engine::SceneObject>> _optionalWeaponsAttachmentsMeshes;

  // Where a screen's camera stands to see the room's model, from the room's position.
  static constexpr float kViewDistance = 1.4f, kViewHeight = 0.1f;

  // The room of the menu scene under `parent`, away from the menu's own room.
  static WeaponsRoom& Build(engine::SceneObject& parent);
  // Puts a screen's camera before the model of the room created last, looking at it.
  static void PlaceCamera(engine::Camera* camera);

  void Awake() override;

  void onSelectWeapon(int weaponId);
  void ChangeUpgrade(int weaponId, int slot, int upgradeId);
  void onSelectItem(int itemId);
  void OnSelectBreloque(int id);
  void OnSelectDress(int id);
  void Redraw() { ChangeWeaponSkin(nullptr, -1); }

  int CurrentWeaponId() const { return CurrentId(ItemPreviewType::weapon); }
  int CurrentDressId() const { return CurrentId(ItemPreviewType::dress); }
  const std::array<int, kSetupSlots>& setup() const { return _setup; }

  // The kind's entry; null (logged) when the kind has none.
  CachedObjectsStruct* Entry(ItemPreviewType kind);
  const CachedObjectsStruct* Entry(ItemPreviewType kind) const;
  // The loaded object of the kind's current id, else null.
  engine::SceneObject* Shown(ItemPreviewType kind) const;
  // The last load routine started (a test reads whether it runs).
  const std::shared_ptr<data::VexelTask>& instantiateProcess() const { return _instantiateProcess; }

  void ActivateModifications(engine::SceneObject& weapon);
  static void MapPrefab(engine::SceneObject& weapon);

  // Puts skin `skinId`'s showcase meshes, `material` and colour effect on the
  // rig's skin parts (a skin without meshes gets the remembered defaults of
  // `weaponId`) and shows its attachment model, made once per `attachmentKey`.
  // Shared with the other showcases of weapon skins.
  using MeshesByWeapon = std::map<int, std::vector<std::shared_ptr<engine::Mesh>>>;
  using AttachmentsByKey = std::map<int, engine::Ref<engine::SceneObject>>;
  static void ApplyShowcaseSkin(int skinId, int weaponId, int attachmentKey, WeaponCameraFollow& rig,
                                const std::shared_ptr<engine::Material>& material, MeshesByWeapon& defaultMeshes,
                                AttachmentsByKey& attachments);
  // Dresses a showcase weapon's rig: skin `skinId` (its material copied), or
  // below 0 the weapon's own meshes and material, the attachment hidden.
  static void DressShowcase(engine::SceneObject& object, int weaponId, int skinId, MeshesByWeapon& defaultMeshes,
                            AttachmentsByKey& attachments);

 private:
  int CurrentId(ItemPreviewType kind) const;
  void ShowItemObject(int id, ItemPreviewType kind);
  void InstantiateObject(int id, ItemPreviewType kind);
  // Dresses `object`, the model just loaded for `id`, else the current one.
  void ChangeWeaponSkin(engine::SceneObject* object, int id);
  static void ChangeNonSkinGO(int weaponId, WeaponCameraFollow& rig, const std::shared_ptr<engine::Material>& material,
                              MeshesByWeapon& defaultMeshes, AttachmentsByKey& attachments);
  void CustomizeGloves(engine::SceneObject* object, int id);
  void FillSetup(int weaponId, int slot, int upgradeId);
  engine::Routine WeaponRoutine();
  engine::Routine ItemRoutine();
  engine::Routine BreloqueRoutine();
  engine::Routine DressRoutine();
  engine::Routine Load(ItemPreviewType kind, int id);
  engine::SceneObject* Make(const engine::Template& source);
  void Store(ItemPreviewType kind, int id, engine::SceneObject* object);

  std::array<int, kSetupSlots> _setup{-2, -2, -2, -2, -2, -2, -2};
  std::array<int, 4> loading_{-1, -1, -1, -1};  // the id each kind's routine loads
  std::shared_ptr<data::VexelTask> _instantiateProcess;
  // Every load still running: a task stops when its last owner lets go.
  std::vector<std::shared_ptr<data::VexelTask>> running_;
};

}  // namespace vexel
