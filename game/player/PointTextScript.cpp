/*
 * Shows short texts that float in the world and face the camera. The template joins a text mesh,
 * this script and a timed destroyer; SetText, reached as a message, fills the mesh, and LateUpdate
 * then raises and turns the text each frame.
 */
#include "game/player/PointTextScript.h"

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/combat/AutoDestroyScript.h"
#include "game/world/WeaponModelParts.h"

ENGINE_MESSAGES_TABLE(vexel::PointTextScript, SetText)

namespace vexel {

namespace {

// Long enough to be read while it rises.
constexpr float kShownSeconds = 2;

std::string TextOf(const engine::Value& v) {
  if (const std::string* s = v.AsString()) return *s;
  if (auto i = v.AsInteger()) return std::to_string(*i);
  return v.ToString();
}

}  // namespace

std::shared_ptr<engine::Template> PointTextScript::FloatingText() {
  // A function-local static, so the template is registered once, on first use.
  static const std::shared_ptr<engine::Template> text =
      engine::Templates::Register("Battle/PointsText", [](engine::SceneObject& root) {
        root.AddComponent<TextMesh>();
        root.AddComponent<PointTextScript>();
        root.AddComponent<AutoDestroyScript>().timeToDestroy = kShownSeconds;
      });
  return text;
}

void PointTextScript::Start() { mainCamera = engine::SceneObject::FindWithTag("MainCamera"); }

void PointTextScript::LateUpdate() {
  engine::SceneObject* camera = mainCamera.get();
  if (camera == nullptr) return;
  engine::Transform& t = transform();
  // One unit per second, about two units over the time it is shown.
  if (flyUp) t.set_position(t.position() + engine::Vector3(0, engine::Time::deltaTime(), 0));
  t.LookAt(camera->transform());
  // Seen from the camera the text would read mirrored.
  t.Rotate(engine::Vector3::up, 180, engine::Space::World);
}

void PointTextScript::SetText(const engine::Value& message) {
  std::string text;
  if (const engine::ValueArray* list = message.TryGet<engine::ValueArray>()) {
    // In a list the text is the fifth entry, so a shorter one is logged and the old text stays.
    if (list->size() < 5) {
      engine::Log::Error("Floating text without its text: " + message.ToString());
      return;
    }
    text = TextOf((*list)[4]);
  } else {
    text = TextOf(message);
  }
  if (auto* mesh = GetComponent<TextMesh>()) mesh->text = std::move(text);
}

}  // namespace vexel
