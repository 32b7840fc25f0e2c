#pragma once
// On a character model's root: turns a dress string into the look (body mesh
// of the skin, clothes on named bones, team colours, body material) and keeps
// the armour worn and its common set.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Messages.h"
#include "engine/core/SceneObject.h"
#include "game/data/ItemEnums.h"

namespace engine {
class SkinnedMeshRenderer;
}

namespace vexel {

class ArmorDescObj;
class CharSkinMeshRes;

class DressScript : public engine::Behaviour {
 public:
  static constexpr int kPlaces = 32;

  bool isRagdol = false;
  std::array<engine::Ref<engine::SceneObject>, kPlaces> clothesTypeGO{};
  std::vector<ArmorDescObj*> ado = std::vector<ArmorDescObj*>(3);
  SetKind setKind = SetKind::None;
  int cachedClothesHash = 0;

  template <class F>
  void Fields(F& f) {
    f("isRagdol", isRagdol);
  }

  // Also reached by the message "DressSkin" with the string.
  void DressSkin(const std::string& dress);
  void SetView(bool thirdPerson);
  void SetHead(bool show);
  static void Precache(int skin, int team, std::string_view clothes);

  const std::string& cachedStr() const { return _cachedStr; }

 private:
  ENGINE_MESSAGES(DressScript)

  engine::SkinnedMeshRenderer* BodyRenderer() const;
  void SwapMesh(int skin, engine::SkinnedMeshRenderer* body);
  void Attach(int place, const engine::Template& piece, int team);
  void ApplyMaterial(int skin, int team, engine::SkinnedMeshRenderer* body);

  std::string _cachedStr;
  bool cached_ = false;
};

}  // namespace vexel
