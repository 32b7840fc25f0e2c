/*
 * Makes the common parts of the progression dialogs; callers add their own labels and click
 * handlers to what is returned.
 */
#include "game/progression/battlepass/DialogShell.h"

#include "engine/ui/Panel.h"
#include "engine/ui/Tools.h"
#include "engine/ui/Widget.h"
#include "game/ui/frame/ModalChild.h"

namespace vexel {

using engine::ui::Tools;

engine::SceneObject& MakeProgressionDialog(engine::SceneObject& parent, std::string name, float width, float height) {
  engine::SceneObject& o = Tools::AddChild(parent, std::move(name));
  // Hidden before any component is added, so nothing is enabled half built. The object is returned
  // still hidden, and showing it is left to the caller.
  o.SetActive(false);
  o.AddComponent<engine::ui::Panel>();
  Tools::AddWidget<engine::ui::Widget>(o, "frame", 1).SetDimensions(width, height);
  o.AddComponent<ModalChild>();
  return o;
}

engine::ui::Button& MakeProgressionButton(engine::SceneObject& parent, std::string name) {
  auto& widget = Tools::AddWidget<engine::ui::Widget>(parent, std::move(name), 5);
  widget.SetDimensions(160, 60);
  Tools::AddWidgetCollider(widget.gameObject());
  return widget.gameObject().AddComponent<engine::ui::Button>();
}

}  // namespace vexel
