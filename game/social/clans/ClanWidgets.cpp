/*
 * Builds the frames, labels, inputs and selectors of the clan screens in code and prepares the
 * values they offer. Inputs and selectors are composed from the same two steps, a placed frame
 * with a collider and a label under it, and are returned as references to the component on that
 * frame.
 */
#include "game/social/clans/ClanWidgets.h"

#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/Tools.h"
#include "engine/ui/Widget.h"
#include "game/app/Localize.h"
#include "game/ui/frame/LRButton.h"

namespace vexel::clan_widgets {

using engine::ui::Tools;

engine::SceneObject& Place(engine::SceneObject& parent, const std::string& name, float x, float y, int w, int h) {
  auto& widget = Tools::AddWidget<engine::ui::Widget>(parent, name, 30);
  widget.SetDimensions(w, h);
  widget.transform().set_localPosition(engine::Vector3(x, y, 0));
  Tools::AddWidgetCollider(widget.gameObject());
  return widget.gameObject();
}

engine::ui::Label& AddLabel(engine::SceneObject& parent, const std::string& name) {
  auto& label = Tools::AddWidget<engine::ui::Label>(parent, name, 31);
  label.SetDimensions(300, 40);
  return label;
}

engine::Ref<engine::ui::Input> PlaceInput(engine::SceneObject& parent, const std::string& name, float x, float y) {
  auto& field = Place(parent, name, x, y, 400, 50).AddComponent<engine::ui::Input>();
  field.label = &AddLabel(field.gameObject(), "text");
  return engine::Ref<engine::ui::Input>(&field);
}

// The label and both buttons are children of the row, so their offsets are relative to it and they
// move along with it.
engine::Ref<LRButton> PlaceSelector(engine::SceneObject& parent, const std::string& name, float x, float y) {
  engine::SceneObject& row = Place(parent, name, x, y, 400, 50);
  auto& lr = row.AddComponent<LRButton>();
  lr.label = &AddLabel(row, "label");
  lr.left = &Place(row, "left", -240, 0, 60, 50).AddComponent<engine::ui::Button>();
  lr.right = &Place(row, "right", 240, 0, 60, 50).AddComponent<engine::ui::Button>();
  return engine::Ref<LRButton>(&lr);
}

// With the names r0, r1, r2 the choices are the "any" text and r1. A single name leaves nothing
// after the last is dropped, hence the second check; without loaded names the list is empty.
std::vector<std::string> RankChoices() {
  std::vector<std::string> ranks;
  if (Localize::RankName && !Localize::RankName->empty())
    ranks.assign(Localize::RankName->begin(), Localize::RankName->end() - 1);
  if (!ranks.empty()) ranks[0] = Localize::T("ui_any");
  return ranks;
}

void CleanWhileTyping(engine::ui::Input& input, int limit, Cleaner clean) {
  input.characterLimit = limit;
  // The handler holds a reference and tests it before use. The busy flag is shared, so copies of
  // the handler see the same state.
  engine::Ref<engine::ui::Input> ref(&input);
  // The cleaned text is set once; its own change is not cleaned again.
  input.onChange.Add(engine::ui::Callback(&input, "onChange", [ref, clean, busy = std::make_shared<bool>(false)] {
    if (!ref || *busy) return;
    *busy = true;
    ref->set_value(clean(ref->value()));
    *busy = false;
  }));
}

}  // namespace vexel::clan_widgets
