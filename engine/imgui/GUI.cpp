/*
 * Runs a GUI in which controls are plain calls made from OnGUI, with state that must outlive a
 * call kept in GuiSystem. Once a frame LateUpdate samples the pointer, runs the enabled behaviours
 * in depth order, then sorts and publishes the recorded commands. Each control turns its rectangle
 * into absolute GUI units through the clip stack, tests the pointer, claims input by setting a
 * used flag, and records a DrawCommand. Control ids link one frame to the next: hot_ holds the
 * pressed control and keyboard_ the focused field, so a behaviour should make its calls in a
 * steady order.
 */
#include "engine/imgui/GUI.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/imgui/GuiSystem.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/render/Material.h"
#include "engine/ui/Text.h"

namespace engine::imgui {
namespace {

constexpr float kThumb = 12.0f;       // slider thumb width in GUI units
constexpr float kWheelStep = 20.0f;   // GUI units per wheel step

// The system of the current OnGUI call, or null (logged once) outside one.
GuiSystem* Pass() {
  GuiSystem* s = GuiSystem::Find();
  if (s && s->inPass()) return s;
  static bool logged = false;
  if (!logged) {
    logged = true;
    Log::Error("GUI: controls can only be drawn from OnGUI");
  }
  return nullptr;
}

// Disjoint rectangles give a zero width or height instead of a negative one, which Visible and
// Contains then treat as empty.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = Mathf::Max(a.x, b.x), y0 = Mathf::Max(a.y, b.y);
  float x1 = Mathf::Min(a.x + a.width, b.x + b.width), y1 = Mathf::Min(a.y + a.height, b.y + b.height);
  return Rect(x0, y0, Mathf::Max(0.0f, x1 - x0), Mathf::Max(0.0f, y1 - y0));
}

// The right and bottom edges are excluded, so two controls that share an edge cannot both contain
// the same point.
bool Contains(const Rect& r, Vector2 p) { return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height; }

}  // namespace

// --- GuiSystem -------------------------------------------------------------------

GuiSystem::GuiSystem(World& world) { world.GetSystem<InputSystem>(); }

// Puts back only what one OnGUI call may alter. hot_, keyboard_ and the pointer stay, because they
// span behaviours, and the first two also span frames.
void GuiSystem::ResetState() {
  skin_ = defaultSkin;
  matrix_ = Matrix4x4::identity;
  depth_ = 0;
  color_ = background_ = content_ = Color::white;
  enabled_ = true;
  changed_ = false;
  clips_.clear();
  layout_.clear();
  windowId_ = -1;
  windowRect_ = nullptr;
}

// Uses the matrix in force at the time of the call, so setting GUI::matrix halfway through OnGUI
// also changes where later controls are hit.
Vector2 GuiSystem::PointerPos() const {
  Vector3 p = matrix_.inverse().MultiplyPoint3x4(Vector3(screenPointer_.x, screenPointer_.y, 0));
  return {p.x, p.y};
}

Rect GuiSystem::ToAbsolute(const Rect& r) const {
  // The top offset alone is enough, since each push stores an absolute one. A group at (10,10)
  // holding a group at (5,5) has offset (15,15), and a control at (1,1) lands on (16,16).
  Vector2 off = clips_.empty() ? Vector2::zero : clips_.back().offset;
  return Rect(r.x + off.x, r.y + off.y, r.width, r.height);
}

bool GuiSystem::Visible(const Rect& a) const {
  if (clips_.empty()) return true;
  Rect i = Intersect(a, clips_.back().area);
  return i.width > 0 && i.height > 0;
}

// The clip area is tested too, so the scrolled-out part of a control does not react.
bool GuiSystem::Hover(const Rect& a) const {
  Vector2 p = PointerPos();
  return Contains(a, p) && (clips_.empty() || Contains(clips_.back().area, p));
}

DrawCommand& GuiSystem::Record(DrawCommand::Kind kind, const Rect& local, std::string_view text, const GUIStyle& style) {
  DrawCommand c;
  c.kind = kind;
  c.text = std::string(text);
  c.style = style.name;
  c.guiRect = ToAbsolute(local);
  // Two opposite corners are mapped: under a scale of 2, guiRect (10,10,50,20) becomes rect
  // (20,20,100,40).
  Vector3 p0 = matrix_.MultiplyPoint3x4(Vector3(c.guiRect.x, c.guiRect.y, 0));
  Vector3 p1 = matrix_.MultiplyPoint3x4(Vector3(c.guiRect.x + c.guiRect.width, c.guiRect.y + c.guiRect.height, 0));
  c.rect = Rect(p0.x, p0.y, p1.x - p0.x, p1.y - p0.y);
  c.depth = depth_;
  c.color = color_ * content_ * style.normalText;
  c.backgroundColor = color_ * background_;
  c.enabled = enabled_;
  building_.push_back(std::move(c));
  // The reference points into a growing vector, so callers must finish with it before the next
  // Record.
  return building_.back();
}

// Searches the last published frame, not the one being built. Higher depths come first there, so
// among equal texts the one furthest back wins. The pointer lasts until the next LateUpdate
// replaces the list.
const DrawCommand* GuiSystem::Find(std::string_view text) const {
  for (const DrawCommand& c : commands_)
    if (c.text == text) return &c;
  return nullptr;
}

const DrawCommand* GuiSystem::Find(std::string_view text, DrawCommand::Kind kind) const {
  for (const DrawCommand& c : commands_)
    if (c.text == text && c.kind == kind) return &c;
  return nullptr;
}

void GuiSystem::LateUpdate() {
  const float h = static_cast<float>(Screen::height());
  Vector2 px;
  Pointer p;
  if (!engine::Input::mousePresent() && engine::Input::touchCount() > 0) {
    Touch t = engine::Input::GetTouch(0);  // the first finger acts as the mouse
    px = t.position;
    p.down = t.phase == TouchPhase::Began;
    p.up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    p.held = !p.up;
  } else {
    px = engine::Input::mousePosition();
    p.down = engine::Input::GetMouseButtonDown(0);
    p.up = engine::Input::GetMouseButtonUp(0);
    p.held = engine::Input::GetMouseButton(0);
  }
  p.scroll = engine::Input::mouseScrollDelta();
  lastScreenPointer_ = screenPointer_;
  // Input counts y from the bottom, the GUI from the top: on a screen 600 high, y 590 becomes 10.
  screenPointer_ = Vector2(px.x, h - px.y);
  pointer_ = p;
  const int focusBefore = keyboard_;
  focusTaken_ = false;

  std::vector<GuiBehaviour*> order;
  for (GuiBehaviour* b : behaviours)
    if (b->isActiveAndEnabled()) order.push_back(b);
  // A depth is set inside OnGUI and so is known only afterwards; last frame's value decides the
  // order, and a change affects input one frame later. A behaviour without an entry counts as 0,
  // and ties keep their list order.
  std::stable_sort(order.begin(), order.end(),
                   [this](const GuiBehaviour* a, const GuiBehaviour* b) { return lastDepth_[a] < lastDepth_[b]; });

  building_.clear();
  for (GuiBehaviour* b : order) {
    ResetState();
    // Each behaviour gets its own block of ids with the low 12 bits clear: instance 3 starts at
    // 12288. Restarting the count gives a control the same id every frame, which hot_ and
    // keyboard_ rely on.
    idBase_ = static_cast<int>((b->GetInstanceID() & 0x7FFF) << 12);
    idCount_ = 0;
    pass_ = true;
    b->OnGUI();
    pass_ = false;
    lastDepth_[b] = depth_;
    // A lone kScreenGroup entry does not count as left open.
    bool openLayout = !layout_.empty() && !(layout_.size() == 1 && layout_.front().scrollId == kScreenGroup);
    if (!clips_.empty() || openLayout) Log::Error("GUI: a group, area or scroll view was not ended");
  }
  pass_ = false;
  ResetState();
  // Back to front, so lower depths are drawn last and end on top. The stable sort keeps call order
  // within one depth.
  std::stable_sort(building_.begin(), building_.end(),
                   [](const DrawCommand& a, const DrawCommand& b) { return a.depth > b.depth; });
  commands_ = std::move(building_);
  building_.clear();
  // Waits until every OnGUI has run, so the pressed control can see its release first. This also
  // ends a press whose control was not called this frame.
  if (pointer_.up) hot_ = 0;
  // focusTaken_ covers a press on the field that already has the focus, where keyboard_ does not
  // change.
  if (pointer_.down && keyboard_ == focusBefore && !focusTaken_) keyboard_ = 0;  // a press elsewhere
  // Drops depths of behaviours no longer listed, so a later object at the same address does not
  // inherit one.
  std::erase_if(lastDepth_, [this](const auto& e) {
    return std::find(behaviours.begin(), behaviours.end(), e.first) == behaviours.end();
  });
}

// --- GuiBehaviour ---------------------------------------------------------------

void GuiBehaviour::OnEnable() {
  auto& list = GuiSystem::Get().behaviours;
  // A second entry would run OnGUI twice a frame.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void GuiBehaviour::OnDisable() {
  if (GuiSystem* s = GuiSystem::Find()) std::erase(s->behaviours, this);
}

GuiBehaviour::~GuiBehaviour() {
  if (GuiSystem* s = GuiSystem::Find()) std::erase(s->behaviours, this);
}

// --- GUI state ---------------------------------------------------------------------

namespace {
// Values set outside a pass do not reach a control, because LateUpdate resets the state before
// each OnGUI.
GuiSystem& State() {
  GuiSystem* s = Pass();
  return s ? *s : GuiSystem::Get();  // outside a pass the values are read and written harmlessly
}
}  // namespace

GUISkin& GUI::skin() { return State().skin_; }
void GUI::set_skin(const GUISkin& skin) { State().skin_ = skin; }
const Matrix4x4& GUI::matrix() { return State().matrix_; }
void GUI::set_matrix(const Matrix4x4& m) { State().matrix_ = m; }
int GUI::depth() { return State().depth_; }
void GUI::set_depth(int d) { State().depth_ = d; }
Color GUI::color() { return State().color_; }
void GUI::set_color(const Color& c) { State().color_ = c; }
Color GUI::backgroundColor() { return State().background_; }
void GUI::set_backgroundColor(const Color& c) { State().background_ = c; }
Color GUI::contentColor() { return State().content_; }
void GUI::set_contentColor(const Color& c) { State().content_ = c; }
bool GUI::enabled() { return State().enabled_; }
void GUI::set_enabled(bool on) { State().enabled_ = on; }
bool GUI::changed() { return State().changed_; }
void GUI::set_changed(bool on) { State().changed_ = on; }

// --- Controls ---------------------------------------------------------------------

void GUI::Label(const Rect& r, std::string_view text) {
  if (GuiSystem* s = Pass()) Label(r, text, s->skin_.label);
}

void GUI::Label(const Rect& r, std::string_view text, const GUIStyle& style) {
  GuiSystem* s = Pass();
  // Labels take no id, so leaving early here does not shift the ids of later controls.
  if (!s || !s->Visible(s->ToAbsolute(r))) return;
  s->Record(DrawCommand::Kind::Label, r, text, style);
}

void GUI::Box(const Rect& r, std::string_view text) {
  if (GuiSystem* s = Pass()) Box(r, text, s->skin_.box);
}

void GUI::Box(const Rect& r, std::string_view text, const GUIStyle& style) {
  GuiSystem* s = Pass();
  if (!s || !s->Visible(s->ToAbsolute(r))) return;
  s->Record(DrawCommand::Kind::Box, r, text, style);
}

void GUI::DrawTexture(const Rect& r, const Texture* texture) {
  GuiSystem* s = Pass();
  if (!s || !texture || !s->Visible(s->ToAbsolute(r))) return;
  s->Record(DrawCommand::Kind::Texture, r, texture->name(), GUIStyle()).texture = texture;
}

namespace {

// Press and release of one clickable control; true on the release over it.
bool Clickable(int id, bool hover, int& hot, bool enabled, bool& downUsed, bool& upUsed, bool down, bool up) {
  if (!enabled) return false;
  // The first control to ask takes the press, which is why behaviours of lower depth run first.
  if (down && !downUsed && hover) {
    hot = id;
    downUsed = true;
  }
  // Only the control that took the press may answer the release. Sliding off before letting go
  // returns false, and a press and release within one frame still click.
  if (up && !upUsed && hot == id) {
    upUsed = true;
    hot = 0;
    return hover;
  }
  return false;
}

}  // namespace

bool GUI::Button(const Rect& r, std::string_view text) {
  GuiSystem* s = Pass();
  return s && Button(r, text, s->skin_.button);
}

bool GUI::Button(const Rect& r, std::string_view text, const GUIStyle& style) {
  GuiSystem* s = Pass();
  if (!s) return false;
  // Taken before the visibility test, so a control that scrolls out of view leaves the ids after
  // it unchanged.
  int id = s->NextId();
  Rect abs = s->ToAbsolute(r);
  bool hover = s->enabled_ && s->Hover(abs);
  bool clicked = Clickable(id, hover, s->hot_, s->enabled_, s->pointer_.downUsed, s->pointer_.upUsed,
                           s->pointer_.down, s->pointer_.up);
  if (clicked) s->changed_ = true;
  if (s->Visible(abs)) {
    DrawCommand& c = s->Record(DrawCommand::Kind::Button, r, text, style);
    c.hover = hover;
    c.active = s->hot_ == id;
    c.controlId = id;
  }
  return clicked;
}

bool GUI::Toggle(const Rect& r, bool value, std::string_view text) {
  GuiSystem* s = Pass();
  return s ? Toggle(r, value, text, s->skin_.toggle) : value;
}

bool GUI::Toggle(const Rect& r, bool value, std::string_view text, const GUIStyle& style) {
  GuiSystem* s = Pass();
  if (!s) return value;
  int id = s->NextId();
  Rect abs = s->ToAbsolute(r);
  bool hover = s->enabled_ && s->Hover(abs);
  if (Clickable(id, hover, s->hot_, s->enabled_, s->pointer_.downUsed, s->pointer_.upUsed, s->pointer_.down,
                s->pointer_.up)) {
    // Flipped before recording, so the command already shows the new state on the frame of the
    // click.
    value = !value;
    s->changed_ = true;
  }
  if (s->Visible(abs)) {
    DrawCommand& c = s->Record(DrawCommand::Kind::Toggle, r, text, style);
    c.hover = hover;
    c.active = s->hot_ == id;
    c.on = value;
    c.controlId = id;
  }
  return value;
}

std::string GUI::TextField(const Rect& r, std::string_view text, int maxLength) {
  GuiSystem* s = Pass();
  std::string out(text);
  if (!s) return out;
  int id = s->NextId();
  Rect abs = s->ToAbsolute(r);
  bool hover = s->enabled_ && s->Hover(abs);
  if (s->enabled_ && s->pointer_.down && !s->pointer_.downUsed && hover) {
    s->keyboard_ = id;
    s->focusTaken_ = true;
    s->pointer_.downUsed = true;
  }
  if (s->enabled_ && s->keyboard_ == id) {
    // Works on code points, so backspace and maxLength count characters, not UTF-8 bytes. Input is
    // applied in order: "ab" with backspace then "c" gives "ac". Text already over the limit is
    // not cut; it just takes no more.
    std::u32string chars = ui::text::DecodeUtf8(out);
    for (char32_t c : ui::text::DecodeUtf8(engine::Input::inputString())) {
      if (c == '\b') {
        if (!chars.empty()) chars.pop_back();
      } else if (c >= 0x20 && c != 0x7F && (maxLength <= 0 || chars.size() < static_cast<size_t>(maxLength))) {
        chars.push_back(c);
      }
    }
    std::string typed;
    for (char32_t c : chars) ui::text::AppendUtf8(typed, c);
    // Compares the end result, so typing a character and erasing it in the same frame does not set
    // changed.
    if (typed != out) {
      out = std::move(typed);
      s->changed_ = true;
    }
  }
  if (s->Visible(abs)) {
    DrawCommand& c = s->Record(DrawCommand::Kind::TextField, r, out, s->skin_.textField);
    c.hover = hover;
    c.active = s->keyboard_ == id;
    c.controlId = id;
  }
  return out;
}

float GUI::HorizontalSlider(const Rect& r, float value, float left, float right) {
  GuiSystem* s = Pass();
  if (!s) return value;
  int id = s->NextId();
  Rect abs = s->ToAbsolute(r);
  bool hover = s->enabled_ && s->Hover(abs);
  if (s->enabled_) {
    if (s->pointer_.down && !s->pointer_.downUsed && hover) {
      s->hot_ = id;
      s->pointer_.downUsed = true;
    }
    // Once pressed, the slider follows the pointer even outside its rectangle, and Clamp01 holds
    // the value at the ends.
    if (s->hot_ == id) {
      // Keeps the divisor positive when the slider is no wider than its thumb.
      float track = Mathf::Max(1.0f, abs.width - kThumb);
      // The thumb's centre follows the pointer. With x 10, width 112 and pointer 66, f is (66 - 10
      // - 6) / 100 = 0.5, so a range of 0 to 10 gives 5. left may exceed right for a reversed
      // slider.
      float f = Mathf::Clamp01((s->PointerPos().x - abs.x - kThumb * 0.5f) / track);
      float v = left + (right - left) * f;
      if (v != value) {
        value = v;
        s->changed_ = true;
      }
      if (s->pointer_.up) {
        s->hot_ = 0;
        s->pointer_.upUsed = true;
      }
    }
  }
  if (s->Visible(abs)) {
    DrawCommand& c = s->Record(DrawCommand::Kind::Slider, r, {}, s->skin_.horizontalSlider);
    c.hover = hover;
    c.active = s->hot_ == id;
    c.value = value;
    c.controlId = id;
  }
  return value;
}

Vector2 GUI::BeginScrollView(const Rect& position, Vector2 scroll, const Rect& view) {
  GuiSystem* s = Pass();
  if (!s) return scroll;
  Rect abs = s->ToAbsolute(position);
  // scrollUsed lets at most one view consume the wheel in a frame.
  if (!s->pointer_.scrollUsed && s->pointer_.scroll.y != 0 && s->Hover(abs)) {
    scroll.y -= s->pointer_.scroll.y * kWheelStep;
    s->pointer_.scrollUsed = true;
  }
  // Content 300 high in a view 100 high scrolls from 0 to 200; content that fits stays at 0.
  float maxX = Mathf::Max(0.0f, view.width - position.width);
  float maxY = Mathf::Max(0.0f, view.height - position.height);
  scroll.x = Mathf::Clamp(scroll.x, 0.0f, maxX);
  scroll.y = Mathf::Clamp(scroll.y, 0.0f, maxY);
  if (s->Visible(abs)) s->Record(DrawCommand::Kind::ScrollView, position, {}, s->skin_.scrollView).value = scroll.y;
  Rect area = s->clips_.empty() ? abs : Intersect(abs, s->clips_.back().area);
  // Pushed even when the view is invisible, so EndScrollView has its match. With the view at y 10
  // and scroll.y 30, content at y 30 lands on 10, the top edge.
  s->clips_.push_back({area, Vector2(abs.x - scroll.x - view.x, abs.y - scroll.y - view.y)});
  return scroll;
}

void GUI::EndScrollView() { EndGroup(); }

void GUI::BeginGroup(const Rect& r) {
  GuiSystem* s = Pass();
  if (!s) return;
  Rect abs = s->ToAbsolute(r);
  Rect area = s->clips_.empty() ? abs : Intersect(abs, s->clips_.back().area);
  s->clips_.push_back({area, Vector2(abs.x, abs.y)});
}

void GUI::EndGroup() {
  GuiSystem* s = Pass();
  if (!s) return;
  if (s->clips_.empty()) {
    Log::Error("GUI: EndGroup without a group");
    return;
  }
  s->clips_.pop_back();
}

Rect GUI::Window(int id, const Rect& r, const std::function<void(int)>& contents, std::string_view title) {
  GuiSystem* s = Pass();
  if (!s) return r;
  Rect rect = r;
  if (s->Visible(s->ToAbsolute(rect))) s->Record(DrawCommand::Kind::Window, rect, title, s->skin_.window).controlId = id;
  int previousId = s->windowId_;
  Rect* previousRect = s->windowRect_;
  s->windowId_ = id;
  // Points at a local, so it is valid only while contents runs; the previous pointer is restored
  // below, which lets windows nest.
  s->windowRect_ = &rect;
  // Uses r, not the dragged rect: a drag shows once the caller passes the returned rectangle back
  // in.
  BeginGroup(r);
  size_t depth = s->clips_.size();
  if (contents) contents(id);
  while (s->clips_.size() > depth) s->clips_.pop_back();  // contents left a group open
  EndGroup();
  s->windowId_ = previousId;
  s->windowRect_ = previousRect;
  return rect;
}

void GUI::DragWindow(const Rect& area) {
  GuiSystem* s = Pass();
  if (!s) return;
  if (!s->windowRect_) {
    Log::Error("GUI: DragWindow outside a window");
    return;
  }
  Rect local = area.width > 0 && area.height > 0 ? area : Rect(0, 0, s->windowRect_->width, s->windowRect_->height);
  // Kept per window id across frames, so the drag goes on when the pointer leaves the area.
  bool& dragging = s->draggingWindow_[s->windowId_];
  if (s->pointer_.down && !s->pointer_.downUsed && s->Hover(s->ToAbsolute(local))) {
    dragging = true;
    // Controls called before DragWindow get the press first; those called after it find it used.
    s->pointer_.downUsed = true;
  }
  if (!dragging) return;
  Matrix4x4 inv = s->matrix_.inverse();
  // Both positions go through the inverse matrix to give a distance in GUI units: at a scale of 2,
  // 10 pixels move the window by 5.
  Vector3 now = inv.MultiplyPoint3x4(Vector3(s->screenPointer_.x, s->screenPointer_.y, 0));
  Vector3 before = inv.MultiplyPoint3x4(Vector3(s->lastScreenPointer_.x, s->lastScreenPointer_.y, 0));
  // On the press frame the pointer's movement belongs to the time before the drag, so it is left
  // out.
  if (!s->pointer_.down) {
    s->windowRect_->x += now.x - before.x;
    s->windowRect_->y += now.y - before.y;
  }
  // Cleared after the move, so the release frame's movement still counts.
  if (s->pointer_.up || !s->pointer_.held) dragging = false;
}

}  // namespace engine::imgui
