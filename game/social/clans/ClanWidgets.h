#pragma once
// The widgets the clan screens build for themselves: placed frames, labels,
// text inputs cleaned while typing and left/right selectors.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Input;
class Label;
}  // namespace engine::ui

namespace vexel {

class LRButton;

namespace clan_widgets {

// A clickable frame of w × h at (x, y).
engine::SceneObject& Place(engine::SceneObject& parent, const std::string& name, float x, float y, int w, int h);
engine::ui::Label& AddLabel(engine::SceneObject& parent, const std::string& name);
engine::Ref<engine::ui::Input> PlaceInput(engine::SceneObject& parent, const std::string& name, float x, float y);
engine::Ref<LRButton> PlaceSelector(engine::SceneObject& parent, const std::string& name, float x, float y);

// The rank names offered: all but the last, the first as "any rank".
std::vector<std::string> RankChoices();

using Cleaner = std::string (*)(std::string_view);
// At most `limit` characters; each change writes back what `clean` leaves.
void CleanWhileTyping(engine::ui::Input& input, int limit, Cleaner clean);

}  // namespace clan_widgets
}  // namespace vexel
