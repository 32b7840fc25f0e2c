#pragma once
// Looks of the immediate-mode controls: per control kind a style (text size and
// colours, padding, fixed sizes), gathered in a skin.
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Font.h"

namespace engine::imgui {

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                        LowerCenter, LowerRight };

struct GUIStyle {
  std::string name;
  std::shared_ptr<ui::Font> font;  // null: the skin's font
  int fontSize = 0;                // 0: the font's own size
  Color normalText = Color::white;
  Color hoverText = Color::white;
  Color activeText = Color::white;
  RectOffset padding{4, 4, 3, 3};
  float fixedWidth = 0;   // 0: from the content
  float fixedHeight = 0;
  bool wordWrap = false;
  bool stretchWidth = true;  // fills the width of a vertical layout group
  TextAnchor alignment = TextAnchor::UpperLeft;

  GUIStyle() = default;
  explicit GUIStyle(std::string n) : name(std::move(n)) {}
};

struct GUISkin {
  std::shared_ptr<ui::Font> font;  // null: a fixed advance of half the size
  int fontSize = 14;
  GUIStyle box{"box"};
  GUIStyle button{"button"};
  GUIStyle toggle{"toggle"};
  GUIStyle label{"label"};
  GUIStyle textField{"textfield"};
  GUIStyle window{"window"};
  GUIStyle horizontalSlider{"horizontalslider"};
  GUIStyle scrollView{"scrollview"};

  GUISkin();
  // Size of `text` in `style` (text plus padding; fixed sizes win).
  Vector2 CalcSize(const GUIStyle& style, std::string_view text) const;
  int SizeOf(const GUIStyle& style) const { return style.fontSize > 0 ? style.fontSize : fontSize; }
};

}  // namespace engine::imgui
