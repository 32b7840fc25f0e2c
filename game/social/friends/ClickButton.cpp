/*
 * Builds the widget, its collider and its button in one call; a caller whose handler needs a
 * component of the new object passes an empty callback and adds to the button's onClick
 * afterwards.
 */
#include "game/social/friends/ClickButton.h"

#include "engine/ui/Button.h"
#include "engine/ui/Tools.h"

namespace vexel {

engine::ui::Widget& AddClickButton(engine::SceneObject& parent, std::string name, int depth, int width, int height,
                                   engine::ui::Callback onClick) {
  using engine::ui::Tools;
  auto& w = Tools::AddWidget<engine::ui::Widget>(parent, std::move(name), depth);
  w.SetDimensions(width, height);
  Tools::AddWidgetCollider(w.gameObject());
  auto& button = w.gameObject().AddComponent<engine::ui::Button>();
  if (onClick.isValid()) button.onClick.Add(std::move(onClick));
  return w;
}

}  // namespace vexel
