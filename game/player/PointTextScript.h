#pragma once
// The floating text shown over the world (a score, a notice): it rises and
// turns to the camera. Its creator sends it "SetText".
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Messages.h"
#include "engine/core/Object.h"
#include "engine/value/Value.h"

namespace engine {
class SceneObject;
class Template;
}  // namespace engine

namespace vexel {

class PointTextScript : public engine::Behaviour {
 public:
  bool flyUp = true;
  engine::Ref<engine::SceneObject> mainCamera;

  // The battle's floating text: a text mesh with this component, removed a
  // while after it shows.
  static std::shared_ptr<engine::Template> FloatingText();

  void Start() override;
  void LateUpdate() override;
  // A text, or a list whose element 4 is the text (the others are ignored).
  void SetText(const engine::Value& message);

  ENGINE_MESSAGES(PointTextScript)
};

}  // namespace vexel
