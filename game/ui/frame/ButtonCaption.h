#pragma once
// The caption a built button shows on its face: a label filled from a
// localisation key, or an icon sprite. Neither takes the pointer, so a tap on
// the caption reaches the button under it.
#include <string>
#include <string_view>

namespace engine::ui {
class Label;
class Sprite;
class Widget;
}  // namespace engine::ui

namespace vexel {

struct ButtonCaption {
  // The key (or, for an icon, the sprite) a button of that name shows; empty for none.
  std::string_view key;
  std::string_view icon;
  bool flipped = false;
};

// What the screens' buttons of that name show; both empty for a name the table lacks.
ButtonCaption CaptionFor(std::string_view buttonName);

// A label named "caption" over `button`, printing the text of `key`; a second call changes the key.
engine::ui::Label& AddCaption(engine::ui::Widget& button, std::string key);
// A sprite named "icon" of the common atlas in the middle of `button`.
engine::ui::Sprite& AddIcon(engine::ui::Widget& button, std::string sprite, bool flipped = false);
// Gives `button` what CaptionFor its object's name says, if anything.
void AddNamedCaption(engine::ui::Widget& button);

}  // namespace vexel
