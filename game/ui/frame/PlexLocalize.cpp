/*
 * Start, a later enabling and the "OnLocalize" broadcast all end in OnLocalize, which translates
 * the key and passes the result to set_value for the widget on the same object.
 */
#include "game/ui/frame/PlexLocalize.h"

#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/app/Localize.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(PlexLocalize, OnLocalize)

void PlexLocalize::set_value(const std::string& v) {
  if (v.empty()) return;
  engine::ui::Widget* w = gameObject().GetComponent<engine::ui::Widget>();
  if (auto* label = dynamic_cast<engine::ui::Label*>(w)) {
    // An input may sit on the label's object or on any parent. If one uses this label, the text
    // becomes its placeholder and the label is left to the input.
    for (engine::Transform* t = &transform(); t; t = t->parent())
      for (auto* input : t->gameObject().GetComponents<engine::ui::Input>())
        if (input->label.get() == label) {
          input->set_defaultText(v);
          return;
        }
    label->set_text(v);
  } else if (auto* sprite = dynamic_cast<engine::ui::Sprite*>(w)) {
    sprite->set_spriteName(v);
    sprite->MakePixelPerfect();
  }
}

void PlexLocalize::OnLocalize() {
  // Switched off (as on the loading screen's label) it leaves the text alone;
  // a broadcast reaches every component of a shown object.
  if (!enabled()) return;
  // Stored before the translation overwrites the label, so later language changes still look up
  // the key.
  if (key.empty())
    if (auto* label = gameObject().GetComponent<engine::ui::Label>()) key = label->text();
  if (!key.empty()) set_value(Localize::T(key));
}

void PlexLocalize::OnEnable() {
  // An enabling before Start is skipped, because Start fills the widget itself.
  if (mStarted) OnLocalize();
}

void PlexLocalize::Start() {
  mStarted = true;
  OnLocalize();
}

}  // namespace vexel
