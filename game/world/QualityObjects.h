#pragma once
// Scene parts that follow the graphics quality level. A changed level reaches
// every live instance through the static evaluations, which the options screen
// calls after it applies the level.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace engine {
class Renderer;
}

namespace vexel {

// At quality level 0 swaps the renderer material's shader for the low-quality
// one, and gives back the renderer's own shader at higher levels. Acts only in a
// battle, and only while the global switch is on.
class ChangeMaterial : public engine::Behaviour {
 public:
  static std::vector<ChangeMaterial*> changeMaterialsList;  // live instances, in creation order
  static bool IsChangingMaterialActive;                      // set by scripts only

  engine::Ref<engine::Renderer> renderers;  // one renderer; its own object's when empty at start

  ChangeMaterial();
  ~ChangeMaterial() override;

  static void ChangeAllMaterial();
  void ChangeMaterials();
  void GedRendererComponent();  // the editor's command

  void OnEnable() override;
  void Start() override;

 private:
  std::optional<std::string> _defShader;
};

// Shows its targets only in a battle and only above the lowest quality level.
class ShowObjectFromQuality : public engine::Behaviour {
 public:
  static std::vector<ShowObjectFromQuality*> all;  // started instances, in start order

  std::vector<engine::Ref<engine::SceneObject>> targets;

  ~ShowObjectFromQuality() override;

  static void SetActiveAllObjs();
  void SetActive();

  void Start() override;
};

}  // namespace vexel
