#pragma once
// Automatic placement for the immediate-mode GUI, in one pass: controls stack
// down a vertical group (filling its width unless their style says otherwise)
// or run along a horizontal one at their own width. A layout scroll view knows
// its content size from the frame before.
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/imgui/GUI.h"

namespace engine::imgui {

struct GUILayoutOption {
  enum class Type { Width, Height, ExpandWidth, ExpandHeight };
  Type type;
  float value;
};

class GUILayout {
 public:
  using Options = std::initializer_list<GUILayoutOption>;
  static constexpr float kSpacing = 4.0f;

  static GUILayoutOption Width(float w) { return {GUILayoutOption::Type::Width, w}; }
  static GUILayoutOption Height(float h) { return {GUILayoutOption::Type::Height, h}; }
  static GUILayoutOption ExpandWidth(bool on) { return {GUILayoutOption::Type::ExpandWidth, on ? 1.0f : 0.0f}; }
  static GUILayoutOption ExpandHeight(bool on) { return {GUILayoutOption::Type::ExpandHeight, on ? 1.0f : 0.0f}; }

  static void BeginArea(const Rect& r);
  static void EndArea();
  static void BeginHorizontal(Options options = {});
  static void EndHorizontal();
  static void BeginVertical(Options options = {});
  static void EndVertical();
  // Takes the rest of the group's height unless given one.
  static Vector2 BeginScrollView(Vector2 scroll, Options options = {});
  static void EndScrollView();

  static void Label(std::string_view text, Options options = {});
  static void Box(std::string_view text, Options options = {});
  static bool Button(std::string_view text, Options options = {});
  static bool Toggle(bool value, std::string_view text, Options options = {});
  static std::string TextField(std::string_view text, int maxLength = 0, Options options = {});
  static float HorizontalSlider(float value, float left, float right, Options options = {});
  static void Space(float pixels);

  // The next rectangle of the current group for content of `size` in `style`.
  static Rect GetRect(Vector2 size, const GUIStyle& style, Options options = {});

 private:
  static void BeginGroup(bool horizontal, Options options);
  static void EndGroup(bool horizontal);
};

}  // namespace engine::imgui
