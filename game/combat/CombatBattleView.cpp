/*
 * Builds the message for the battle's floating text and delivers it to a fresh copy of the text
 * template, using whichever battle view is current.
 */
#include "game/combat/CombatBattleView.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/value/Value.h"

namespace vexel {

void CombatBattleView::ShowPointsText(const engine::Vector3& position, const engine::Value& message) {
  // No battle and a battle without a text end the same way, in a quiet return.
  std::shared_ptr<engine::Template> text = current != nullptr ? current->pointsText() : nullptr;
  if (!text) return;
  if (engine::SceneObject* shown =
          engine::Instantiate(*text, position + engine::Vector3(0, 2, 0), engine::Quaternion::identity))
    shown->SendMessage("SetText", message, engine::SendMessageOptions::RequireReceiver);
}

engine::Value CombatBattleView::PointsTextList(const engine::Color& color, int32_t size, const std::string& text) {
  // The colour travels as its four channels.
  return engine::Value(engine::ValueArray{engine::Value(engine::FloatArray{color.r, color.g, color.b, color.a}),
                                          engine::Value(size), engine::Value(0.75f), engine::Value(0.5f),
                                          engine::Value(text)});
}

}  // namespace vexel
