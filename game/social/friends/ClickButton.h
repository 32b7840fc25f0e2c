#pragma once
// A clickable box of the social screens: a widget of the given size with its
// collider and a button running `onClick` (none for an empty callback).
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Callback.h"
#include "engine/ui/Widget.h"

namespace vexel {

engine::ui::Widget& AddClickButton(engine::SceneObject& parent, std::string name, int depth, int width, int height,
                                   engine::ui::Callback onClick);

}  // namespace vexel
