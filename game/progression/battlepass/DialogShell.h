#pragma once
// The shell the progression dialogs are built in: an inactive modal panel
// with its frame, and a clickable button.
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"

namespace vexel {

engine::SceneObject& MakeProgressionDialog(engine::SceneObject& parent, std::string name, float width, float height);
engine::ui::Button& MakeProgressionButton(engine::SceneObject& parent, std::string name);

}  // namespace vexel
