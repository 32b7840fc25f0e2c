/*
 * Fills in the default look of each control kind and measures text in a style, which gives the
 * layout code the size of a control before it is placed.
 */
#include "engine/imgui/GUIStyle.h"

#include <algorithm>

#include "engine/ui/Text.h"

namespace engine::imgui {

GUISkin::GUISkin() {
  label.padding = {2, 2, 2, 2};
  label.stretchWidth = true;
  button.alignment = TextAnchor::MiddleCenter;
  button.hoverText = Color(0.9f, 0.9f, 0.9f, 1);
  button.activeText = Color(0.8f, 0.8f, 0.8f, 1);
  toggle.padding = {18, 4, 3, 3};  // room for the box
  toggle.stretchWidth = false;
  textField.padding = {3, 3, 3, 3};
  window.padding = {8, 8, 20, 8};  // the title bar
  horizontalSlider.fixedHeight = 12;
  scrollView.padding = {0, 0, 0, 0};
}

Vector2 GUISkin::CalcSize(const GUIStyle& style, std::string_view text) const {
  const int size = SizeOf(style);
  // The style's font wins over the skin's. The last resort is owned by `fallback`, which must live
  // as long as `f` is used.
  const ui::Font* f = style.font ? style.font.get() : font.get();
  std::shared_ptr<ui::Font> fallback;
  if (!f) {
    fallback = ui::Font::Fixed(size, std::max(1, size / 2));
    f = fallback.get();
  }
  ui::text::Settings s;
  s.font = f;
  s.finalSize = size;
  s.encoding = false;
  Vector2 printed = ui::text::CalculatePrintedSize(text, s);
  // Empty text keeps the height of one line, so an empty text field does not collapse to its
  // padding.
  if (text.empty()) printed.y = static_cast<float>(size);
  Vector2 out(printed.x + style.padding.horizontal(), printed.y + style.padding.vertical());
  if (style.fixedWidth > 0) out.x = style.fixedWidth;
  if (style.fixedHeight > 0) out.y = style.fixedHeight;
  return out;
}

}  // namespace engine::imgui
