#pragma once
// The immediate-mode GUI: controls are functions called every frame from a
// GuiBehaviour's OnGUI; each call records what it draws and answers the frame's
// input (a button returns true on the frame it is clicked). Positions are GUI
// units, origin top left, y down; GUI::matrix maps them to screen pixels.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/imgui/DrawCommand.h"
#include "engine/imgui/GUIStyle.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"

namespace engine::imgui {

class GUI {
 public:
  // State of the current OnGUI call; reset before each behaviour's call.
  static GUISkin& skin();
  static void set_skin(const GUISkin& skin);
  static const Matrix4x4& matrix();
  static void set_matrix(const Matrix4x4& m);
  // Lower depths draw on top and get the input first.
  static int depth();
  static void set_depth(int d);
  static Color color();
  static void set_color(const Color& c);
  static Color backgroundColor();
  static void set_backgroundColor(const Color& c);
  static Color contentColor();
  static void set_contentColor(const Color& c);
  static bool enabled();
  static void set_enabled(bool on);
  // Set when a control changed its value in this call.
  static bool changed();
  static void set_changed(bool on);

  static void Label(const Rect& r, std::string_view text);
  static void Label(const Rect& r, std::string_view text, const GUIStyle& style);
  static void Box(const Rect& r, std::string_view text = {});
  static void Box(const Rect& r, std::string_view text, const GUIStyle& style);
  // The whole image stretched over `r`; nothing for a null texture.
  static void DrawTexture(const Rect& r, const Texture* texture);
  static bool Button(const Rect& r, std::string_view text);
  static bool Button(const Rect& r, std::string_view text, const GUIStyle& style);
  static bool Toggle(const Rect& r, bool value, std::string_view text);
  static bool Toggle(const Rect& r, bool value, std::string_view text, const GUIStyle& style);
  // maxLength in characters; 0 or less: none.
  static std::string TextField(const Rect& r, std::string_view text, int maxLength = 0);
  static float HorizontalSlider(const Rect& r, float value, float left, float right);
  // `view` is the content rectangle; the scroll position is clamped to it.
  static Vector2 BeginScrollView(const Rect& position, Vector2 scroll, const Rect& view);
  static void EndScrollView();
  // Draws the window, runs `contents` inside it, returns its (dragged) rectangle.
  static Rect Window(int id, const Rect& r, const std::function<void(int)>& contents, std::string_view title);
  // Inside a window's contents: pressing in `area` (window units; the whole
  // window when empty) drags the window.
  static void DragWindow(const Rect& area = Rect());
  static void BeginGroup(const Rect& r);
  static void EndGroup();
};

// A behaviour that draws with the immediate-mode GUI: OnGUI runs once a frame
// (after LateUpdate) while it is enabled and active.
class GuiBehaviour : public Behaviour {
 public:
  virtual void OnGUI() = 0;
  void OnEnable() override;
  void OnDisable() override;
  ~GuiBehaviour() override;
};

}  // namespace engine::imgui
