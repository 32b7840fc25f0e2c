/*
 * Turns a key into label text; an empty key is first filled from the label, so later broadcasts
 * translate that key again, not the text already translated.
 */
#include "engine/ui/Localize.h"

#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"

namespace engine::ui {

ENGINE_MESSAGES_TABLE(Localize, OnLocalize)

std::function<std::string(const std::string&)> Localize::provider;

void Localize::OnEnable() { OnLocalize(); }

void Localize::OnLocalize() {
  if (!enabled()) return;
  Label* label = gameObject().GetComponent<Label>();
  if (!label) return;
  if (key.empty()) key = label->text();
  label->set_text(provider ? provider(key) : key);
}

}  // namespace engine::ui
