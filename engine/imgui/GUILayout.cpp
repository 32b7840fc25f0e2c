/*
 * Places controls by keeping a stack of layout groups on the GuiSystem whose OnGUI call is
 * running. A control takes its size from the skin, asks GetRect for a rectangle at the top group's
 * cursor, and passes that rectangle to the matching GUI call. Begin calls push a group and End
 * calls pop it, so they must nest; an End that does not fit the top group logs an error and leaves
 * the stack alone. Rows and columns are charged to their parent when they end, a scroll view when
 * it begins, and an area not at all.
 */
#include "engine/imgui/GUILayout.h"

#include "engine/base/Log.h"
#include "engine/imgui/GuiSystem.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"

namespace engine::imgui {
namespace {

constexpr float kOpen = 1.0e7f;  // the open end of a scroll view's content

// Negative sizes mean that no option was given, so an explicit width or height of 0 still counts
// as a request.
struct Sizing {
  float width = -1, height = -1;
  int expandWidth = -1, expandHeight = -1;  // -1: the style decides
};

// A later option of the same type replaces an earlier one. Negative sizes are clamped to 0,
// because they would otherwise read as not given.
Sizing Read(GUILayout::Options options) {
  Sizing s;
  for (const GUILayoutOption& o : options) {
    switch (o.type) {
      case GUILayoutOption::Type::Width: s.width = Mathf::Max(0.0f, o.value); break;
      case GUILayoutOption::Type::Height: s.height = Mathf::Max(0.0f, o.value); break;
      case GUILayoutOption::Type::ExpandWidth: s.expandWidth = o.value != 0 ? 1 : 0; break;
      case GUILayoutOption::Type::ExpandHeight: s.expandHeight = o.value != 0 ? 1 : 0; break;
    }
  }
  return s;
}

}  // namespace

// The layout state lives on the system of the running OnGUI call.
struct LayoutAccess {
  static GuiSystem* System() {
    GuiSystem* s = GuiSystem::Find();
    if (!s || !s->inPass()) {
      Log::Error("GUILayout: used outside OnGUI");
      return nullptr;
    }
    if (s->layout_.empty()) {  // the whole screen, in GUI units
      // The root is created by the first layout call, under the matrix set at that moment: an
      // 800x600 screen under a scale of 2 gives a 400x300 group. A matrix set later does not
      // resize it.
      Matrix4x4 inv = s->matrix_.inverse();
      Vector3 size = inv.MultiplyVector(Vector3(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())));
      GuiSystem::LayoutGroup root;
      root.area = Rect(0, 0, size.x, size.y);
      root.scrollId = GuiSystem::kScreenGroup;
      s->layout_.push_back(root);
    }
    return s;
  }
  static GuiSystem::LayoutGroup& Top(GuiSystem& s) { return s.layout_.back(); }
  // Moves the group's cursor past a block of `size`.
  static void Advance(GuiSystem::LayoutGroup& g, Vector2 size) {
    if (g.horizontal) {
      g.cursor += size.x + GUILayout::kSpacing;
      g.extent = Mathf::Max(g.extent, size.y);
    } else {
      g.cursor += size.y + GUILayout::kSpacing;
      g.extent = Mathf::Max(g.extent, size.x);
    }
  }
  static Vector2 Used(const GuiSystem::LayoutGroup& g) {
    // Advance adds spacing after every block, so the last one is taken off again: two blocks of 20
    // leave the cursor at 48 and use 44. The clamp keeps an empty group at 0 instead of -4.
    float along = Mathf::Max(0.0f, g.cursor - GUILayout::kSpacing);
    return g.horizontal ? Vector2(along, g.extent) : Vector2(g.extent, along);
  }
  // The free space left in the group from its cursor.
  static Rect Free(const GuiSystem::LayoutGroup& g) {
    if (g.horizontal) return Rect(g.area.x + g.cursor, g.area.y, Mathf::Max(0.0f, g.area.width - g.cursor), g.area.height);
    return Rect(g.area.x, g.area.y + g.cursor, g.area.width, Mathf::Max(0.0f, g.area.height - g.cursor));
  }
};

Rect GUILayout::GetRect(Vector2 size, const GUIStyle& style, Options options) {
  GuiSystem* s = LayoutAccess::System();
  if (!s) return Rect();
  GuiSystem::LayoutGroup& g = LayoutAccess::Top(*s);
  Sizing z = Read(options);
  Rect free = LayoutAccess::Free(g);
  // A style stretches only in a vertical group. In a row, the first stretching control would take
  // all the width left for its neighbours, so that needs an explicit ExpandWidth.
  bool expandW = z.expandWidth >= 0 ? z.expandWidth == 1 : (!g.horizontal && style.stretchWidth);
  bool expandH = z.expandHeight == 1;
  // An explicit size wins, then expansion, then the content. Expansion never goes below the
  // content size, even when the group has no room left.
  float w = z.width >= 0 ? z.width : (expandW ? Mathf::Max(size.x, free.width) : size.x);
  float h = z.height >= 0 ? z.height : (expandH ? Mathf::Max(size.y, free.height) : size.y);
  Rect r(free.x, free.y, w, h);
  LayoutAccess::Advance(g, {w, h});
  return r;
}

void GUILayout::BeginGroup(bool horizontal, Options options) {
  GuiSystem* s = LayoutAccess::System();
  if (!s) return;
  Sizing z = Read(options);
  Rect free = LayoutAccess::Free(LayoutAccess::Top(*s));
  GuiSystem::LayoutGroup g;
  g.horizontal = horizontal;
  g.area = Rect(free.x, free.y, z.width >= 0 ? z.width : free.width, z.height >= 0 ? z.height : free.height);
  s->layout_.push_back(g);
}

void GUILayout::EndGroup(bool horizontal) {
  GuiSystem* s = LayoutAccess::System();
  if (!s) return;
  // The size check protects the screen group at the bottom of the stack. A non-zero scrollId marks
  // an area or a scroll view, which has its own End call.
  if (s->layout_.size() < 2 || LayoutAccess::Top(*s).horizontal != horizontal || LayoutAccess::Top(*s).scrollId) {
    Log::Error(horizontal ? "GUILayout: EndHorizontal without BeginHorizontal" : "GUILayout: EndVertical without BeginVertical");
    return;
  }
  // Measured before the pop, since Top is the parent afterwards.
  Vector2 used = LayoutAccess::Used(LayoutAccess::Top(*s));
  s->layout_.pop_back();
  LayoutAccess::Advance(LayoutAccess::Top(*s), used);
}

void GUILayout::BeginHorizontal(Options options) { BeginGroup(true, options); }
void GUILayout::EndHorizontal() { EndGroup(true); }
void GUILayout::BeginVertical(Options options) { BeginGroup(false, options); }
void GUILayout::EndVertical() { EndGroup(false); }

void GUILayout::BeginArea(const Rect& r) {
  GuiSystem* s = LayoutAccess::System();
  if (!s) return;
  // The GUI group moves the origin to the corner of `r`, which is why the layout area starts at 0,
  // 0.
  GUI::BeginGroup(r);
  GuiSystem::LayoutGroup g;
  g.area = Rect(0, 0, r.width, r.height);
  g.scrollId = -1;  // an area: ended by EndArea only
  s->layout_.push_back(g);
}

void GUILayout::EndArea() {
  GuiSystem* s = LayoutAccess::System();
  if (!s) return;
  if (s->layout_.size() < 2 || LayoutAccess::Top(*s).scrollId != -1) {
    Log::Error("GUILayout: EndArea without BeginArea");
    return;
  }
  s->layout_.pop_back();
  GUI::EndGroup();
}

Vector2 GUILayout::BeginScrollView(Vector2 scroll, Options options) {
  GuiSystem* s = LayoutAccess::System();
  if (!s) return scroll;
  Sizing z = Read(options);
  GuiSystem::LayoutGroup& parent = LayoutAccess::Top(*s);
  Rect free = LayoutAccess::Free(parent);
  Rect position(free.x, free.y, z.width >= 0 ? z.width : free.width, z.height >= 0 ? z.height : free.height);
  // The parent is charged with the visible size, not the content size. This has to happen before
  // push_back, which may move the stack's storage and leave `parent` dangling.
  LayoutAccess::Advance(parent, {position.width, position.height});
  // The id comes from a running count, so the size stored last frame is found only if this view
  // gets the same id again.
  int id = s->NextId();
  auto known = s->contentSize_.find(id);
  // Before the content was measured once, nothing limits the scroll position.
  Rect view(0, 0, position.width, known != s->contentSize_.end() ? known->second.y : kOpen);
  Vector2 out = GUI::BeginScrollView(position, scroll, view);
  GuiSystem::LayoutGroup g;
  g.area = Rect(0, 0, position.width, kOpen);
  g.scrollId = id;
  s->layout_.push_back(g);
  return out;
}

void GUILayout::EndScrollView() {
  GuiSystem* s = LayoutAccess::System();
  if (!s) return;
  // Refuses plain groups (0), areas (-1) and the screen group (-2); real view ids are positive.
  if (s->layout_.size() < 2 || LayoutAccess::Top(*s).scrollId <= 0) {
    Log::Error("GUILayout: EndScrollView without BeginScrollView");
    return;
  }
  // Kept for the next BeginScrollView with this id. Twenty rows of height h give 20h + 19 * 4.
  s->contentSize_[LayoutAccess::Top(*s).scrollId] = LayoutAccess::Used(LayoutAccess::Top(*s));
  s->layout_.pop_back();
  GUI::EndScrollView();
}

void GUILayout::Label(std::string_view text, Options options) {
  GUISkin& skin = GUI::skin();
  GUI::Label(GetRect(skin.CalcSize(skin.label, text), skin.label, options), text);
}

void GUILayout::Box(std::string_view text, Options options) {
  GUISkin& skin = GUI::skin();
  GUI::Box(GetRect(skin.CalcSize(skin.box, text), skin.box, options), text);
}

bool GUILayout::Button(std::string_view text, Options options) {
  GUISkin& skin = GUI::skin();
  return GUI::Button(GetRect(skin.CalcSize(skin.button, text), skin.button, options), text);
}

bool GUILayout::Toggle(bool value, std::string_view text, Options options) {
  GUISkin& skin = GUI::skin();
  return GUI::Toggle(GetRect(skin.CalcSize(skin.toggle, text), skin.toggle, options), value, text);
}

std::string GUILayout::TextField(std::string_view text, int maxLength, Options options) {
  GUISkin& skin = GUI::skin();
  return GUI::TextField(GetRect(skin.CalcSize(skin.textField, text), skin.textField, options), text, maxLength);
}

float GUILayout::HorizontalSlider(float value, float left, float right, Options options) {
  GUISkin& skin = GUI::skin();
  Vector2 size(100, skin.horizontalSlider.fixedHeight > 0 ? skin.horizontalSlider.fixedHeight : 12);
  return GUI::HorizontalSlider(GetRect(size, skin.horizontalSlider, options), value, left, right);
}

void GUILayout::Space(float pixels) {
  GuiSystem* s = LayoutAccess::System();
  if (!s) return;
  // Moves the cursor alone, with no spacing of its own: after a block of 20, Space(10) puts the
  // next one at 34.
  LayoutAccess::Top(*s).cursor += pixels;
}

}  // namespace engine::imgui
