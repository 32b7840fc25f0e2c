/*
 * Turns mouse, touch and key input into messages on scene objects, and refreshes the panels late
 * in the frame. PreUpdate updates the roots first, then handles touches, mouse and keys with the
 * settings of the camera that sorts first. Both pointer paths find the object under the pointer
 * with Raycast and feed ProcessPointer, which keeps press, drag and click state in one record per
 * mouse button or finger. Handlers run in the middle of these steps and can change the selection
 * or hand over a press, so state is updated or copied before messages go out.
 */
#include "engine/ui/UISystem.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/BoxCollider.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Root.h"
#include "engine/ui/Widget.h"
#include "engine/value/Value.h"

namespace engine::ui {

void Notify(SceneObject* target, std::string_view event) { Notify(target, event, Value()); }

void Notify(SceneObject* target, std::string_view event, const Value& arg) {
  // A null or inactive target is skipped, so callers pass refs that may be empty without checking
  // them.
  if (target && target->activeInHierarchy()) target->SendMessage(event, arg, SendMessageOptions::DontRequireReceiver);
}

namespace {

Value ObjectValue(const Ref<SceneObject>& o) { return o ? Value(o->handle()) : Value(); }

// Sibling indices from the root down: later in the hierarchy compares greater.
std::vector<int> HierarchyPath(const Transform& t) {
  std::vector<int> path;
  for (const Transform* p = &t; p; p = p->parent()) path.push_back(p->GetSiblingIndex());
  // Root-first paths compare element by element: {0, 2} beats {0, 1, 5}, and a child beats its own
  // ancestor, whose path is a prefix of the child's.
  std::reverse(path.begin(), path.end());
  return path;
}

int HighestWidgetDepth(const SceneObject& o) {
  int depth = 0;
  bool any = false;
  for (const Widget* w : o.GetComponentsInChildren<Widget>()) {
    // The first widget sets the depth outright, so a subtree with only negative depths, say -5 and
    // -8, gives -5 and not 0. Without widgets the result is 0.
    depth = any ? std::max(depth, w->depth()) : w->depth();
    any = true;
  }
  return depth;
}

bool InsideClipping(const Transform& t, const Vector3& world) {
  // The object's own panel and each one above it must show the point; one that clips it is enough
  // to reject the hit.
  for (const Transform* p = &t; p; p = p->parent())
    if (const Panel* panel = p->gameObject().GetComponent<Panel>(); panel && !panel->IsVisible(world)) return false;
  return true;
}

}  // namespace

UISystem::UISystem(World& world) {
  world.GetSystem<InputSystem>();  // made first, so the input advances before the UI reads it
}

std::vector<EventCamera*> UISystem::SortedCameras() const {
  std::vector<EventCamera*> out = cameras;
  // Higher cameraDepth comes first; the stable sort keeps cameras of equal depth in the order they
  // joined.
  std::stable_sort(out.begin(), out.end(),
                   [](const EventCamera* a, const EventCamera* b) { return a->cameraDepth > b->cameraDepth; });
  return out;
}

// Front-most by panel depth × 1000 + widget depth, then nearer the camera, then
// later in the hierarchy. Hidden, transparent and clipped-out hits pass through.
SceneObject* UISystem::Raycast(Vector2 screenPos, EventCamera** camera) {
  if (camera) *camera = nullptr;
  // The first camera with a hit wins, so depths are compared only among colliders seen by the same
  // camera.
  for (EventCamera* cam : SortedCameras()) {
    Vector3 world = cam->ScreenToWorldPoint(screenPos);
    BoxCollider* best = nullptr;
    long long bestDepth = 0;
    float bestZ = 0.0f;
    std::vector<int> bestPath;
    for (BoxCollider* col : colliders) {
      SceneObject& o = col->gameObject();
      if (!col->enabled() || !o.activeInHierarchy() || !cam->Covers(o.layer())) continue;
      if (!col->Contains2D(world)) continue;
      const Widget* w = o.GetComponent<Widget>();
      if (w && !w->isDrawable()) continue;
      if (!InsideClipping(o.transform(), world)) continue;
      const Panel* p = Panel::Find(o.transform());
      // Panel 2 with widget 5 gives 2005 and beats panel 1 with widget 999, at 1999. A collider
      // without its own widget takes the highest depth found among the widgets below it. The
      // product is computed in long long so that large panel depths do not overflow an int.
      long long depth = static_cast<long long>(p ? p->depth() : 0) * 1000 + (w ? w->depth() : HighestWidgetDepth(o));
      float z = col->transform().TransformPoint(col->center).z;
      bool better = !best || depth > bestDepth || (depth == bestDepth && z < bestZ);
      std::vector<int> path;
      // The hierarchy path is built for a challenger only on an exact tie in depth and z;
      // otherwise it is built below, once the collider has won.
      if (best && depth == bestDepth && z == bestZ) {
        path = HierarchyPath(o.transform());
        better = path > bestPath;
      }
      if (better) {
        best = col;
        bestDepth = depth;
        bestZ = z;
        bestPath = path.empty() ? HierarchyPath(o.transform()) : std::move(path);
      }
    }
    if (best) {
      if (camera) *camera = cam;
      return &best->gameObject();
    }
  }
  return nullptr;
}

void UISystem::SetSelected(SceneObject* object) {
  if (selected.get() == object) return;
  Ref<SceneObject> old = selected;
  // Set before the messages go out, so a handler that reads the selection sees the new one.
  selected = object;
  Notify(old.get(), "OnSelect", false);
  // An OnSelect(false) handler may have selected something else; this object is then no longer the
  // selection and gets no OnSelect(true).
  if (selected.get() == object) Notify(object, "OnSelect", true);
}

void UISystem::CheckScreen() {
  int w = Screen::width(), h = Screen::height();
  // Iterates over a copy, so a root that joins or leaves during the loop does not invalidate it.
  for (Root* r : std::vector<Root*>(roots)) r->UpdateScale();
  if (w == screenWidth_ && h == screenHeight_) return;
  // A stored width of 0 means no size has been seen yet, so the first check records the size
  // without raising the resize event.
  bool first = screenWidth_ == 0;
  screenWidth_ = w;
  screenHeight_ = h;
  if (!first) onScreenResize();
}

void UISystem::PreUpdate() {
  CheckScreen();
  if (cameras.empty() || ignoreAllEvents) {
    overUI = false;
    return;
  }
  EventCamera& settings = *SortedCameras().front();
  // Cleared before the pointers run, because touches and mouse each only add to it.
  overUI = false;
  if (settings.useTouch) ProcessTouches(settings);
  if (settings.useMouse && engine::Input::mousePresent()) ProcessMouse(settings);
  if (settings.useKeyboard) ProcessKeys();
}

void UISystem::ProcessMouse(EventCamera& settings) {
  Vector2 pos = engine::Input::mousePosition();
  // The first position seen becomes the baseline, so the first delta is zero rather than a jump
  // from the origin.
  if (!mouseSeen_) {
    lastMousePos_ = pos;
    mouseSeen_ = true;
  }
  Vector2 delta = pos - lastMousePos_;
  lastMousePos_ = pos;
  bool moved = delta.sqrMagnitude() > 0.0f;
  bool held = false, changed = false;
  for (int b = 0; b < 3; ++b) {
    // A button that went down this frame does not count as held unless its record is still
    // pressed, so hover reaches the new object before its OnPress. On the release frame the record
    // is still pressed, so a hover change waits for the next frame.
    held |= mouse_[b].pressed || (engine::Input::GetMouseButton(b) && !engine::Input::GetMouseButtonDown(b));
    changed |= engine::Input::GetMouseButtonDown(b) || engine::Input::GetMouseButtonUp(b);
  }
  if (moved || changed) {
    scheme = ControlScheme::Mouse;
    lastEventPosition = pos;
  }

  EventCamera* cam = nullptr;
  SceneObject* under = Raycast(pos, &cam);
  overUI = overUI || under != nullptr;
  MouseOrTouch& left = mouse_[0];

  // Hover follows the mouse only while no button is held.
  if (!held && under != hovered.get()) {
    CurrentEventScope scope(cam ? cam : &settings, &left);
    if (left.tooltipShown) Notify(hovered.get(), "OnTooltip", false);
    left.tooltipShown = false;
    // hovered is switched before either message is sent, and the old object is kept in a Ref to
    // receive its OnHover(false).
    Ref<SceneObject> old = hovered;
    hovered = under;
    Notify(old.get(), "OnHover", false);
    Notify(under, "OnHover", true);
  }

  for (int b = 0; b < 3; ++b) {
    MouseOrTouch& m = mouse_[b];
    // Buttons 0, 1 and 2 get ids -1, -2 and -3, the mapping HandOverPress reverses.
    m.pointerId = -1 - b;
    m.lastPos = m.pos;
    m.pos = pos;
    m.delta = delta;
    m.current = under;
    m.camera = cam ? cam : &settings;
    bool down = engine::Input::GetMouseButtonDown(b), up = engine::Input::GetMouseButtonUp(b);
    // A button that is neither changing nor pressing an object only has its position and target
    // tracked.
    if (down || up || m.pressed) ProcessPointer(m, down, up, true, settings);
    m.last = m.current;
  }

  float scroll = engine::Input::mouseScrollDelta().y;
  if (scroll != 0.0f && hovered) {
    CurrentEventScope scope(left.camera.get(), &left);
    Notify(hovered.get(), "OnScroll", scroll);
  }

  // The tooltip of the object the mouse rests on.
  float now = Time::unscaledTime();
  if (moved || changed || held) {
    if (left.tooltipShown) {
      CurrentEventScope scope(left.camera.get(), &left);
      Notify(hovered.get(), "OnTooltip", false);
    }
    left.tooltipShown = false;
    // Movement, a button change or a held button pushes the show time forward, so the delay counts
    // from the last activity.
    left.tooltipTime = now + settings.tooltipDelay;
  } else if (!left.tooltipShown && hovered && now >= left.tooltipTime) {
    left.tooltipShown = true;
    CurrentEventScope scope(left.camera.get(), &left);
    Notify(hovered.get(), "OnTooltip", true);
  }
}

bool UISystem::HandOverPress(int pointerId, SceneObject* from, SceneObject* to) {
  MouseOrTouch* rec = nullptr;
  if (pointerId < 0 && pointerId >= -3)
    rec = &mouse_[-1 - pointerId];
  else if (auto it = touches_.find(pointerId); it != touches_.end())
    rec = &it->second;
  // The press moves only if this pointer still holds `from`, so a late or repeated call changes
  // nothing and returns false.
  if (rec == nullptr || from == nullptr || rec->pressed.get() != from) return false;
  rec->pressed = to;
  if (rec->dragged.get() == from) rec->dragged = to;
  return true;
}

void UISystem::ProcessTouches(EventCamera& settings) {
  const std::vector<Touch> touches = engine::Input::touches();
  // Fingers that vanished without an end are dropped.
  std::erase_if(touches_, [&](const auto& entry) {
    return std::none_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == entry.first; });
  });
  for (const Touch& t : touches) {
    bool began = t.phase == TouchPhase::Began;
    bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    MouseOrTouch& rec = touches_[t.fingerId];
    if (began) {
      rec = MouseOrTouch{};
      rec.pointerId = t.fingerId;
      // Setting the position here makes lastPos equal to it below, so a new finger starts without
      // movement.
      rec.pos = t.position;
    }
    rec.lastPos = rec.pos;
    rec.pos = t.position;
    rec.delta = began ? Vector2::zero : rec.pos - rec.lastPos;
    scheme = ControlScheme::Touch;
    lastEventPosition = rec.pos;
    EventCamera* cam = nullptr;
    rec.current = Raycast(rec.pos, &cam);
    rec.camera = cam ? cam : &settings;
    // A finger that lifts this frame no longer counts as being over the UI.
    overUI = overUI || (!ended && rec.current);
    // Without a mouse the finger is what hovers (no hover events are sent).
    const bool fingerHovers = !engine::Input::mousePresent();
    if (began && fingerHovers) hovered = rec.current;
    ProcessPointer(rec, began, ended, false, settings);
    rec.last = rec.current;
    if (ended) {
      if (fingerHovers && hovered == rec.current) hovered = nullptr;
      touches_.erase(t.fingerId);
    }
  }
}

// Press, drag and release of one pointer. Release order: OnDragOut, OnDragEnd,
// global onPress(false), OnPress(false), global onClick, OnClick, OnDoubleClick.
void UISystem::ProcessPointer(MouseOrTouch& rec, bool pressed, bool released, bool isMouse, EventCamera& settings) {
  const float dragThreshold = isMouse ? settings.mouseDragThreshold : settings.touchDragThreshold;
  const float clickThreshold = isMouse ? settings.mouseClickThreshold : settings.touchClickThreshold;
  const float now = Time::unscaledTime();
  CurrentEventScope scope(rec.camera.get(), &rec);

  if (pressed) {
    rec.pressed = rec.current;
    rec.dragged = rec.current;
    rec.dragStarted = false;
    rec.totalDelta = Vector2::zero;
    rec.clickNotification = ClickNotification::Always;
    rec.pressTime = now;
    rec.tooltipShown = false;
    onPress(rec.current.get(), true);
    // A press on empty space has no target, which clears the selection.
    if (selected != rec.pressed) SetSelected(rec.pressed.get());
    Notify(rec.pressed.get(), "OnPress", true);
  } else if (rec.pressed && rec.delta.sqrMagnitude() > 0.0f) {
    rec.totalDelta += rec.delta;
    // totalDelta is the net offset from the press, compared squared: with a threshold of 4, a move
    // of (3, 3) gives 18 > 16 and starts the drag. Once started, the drag lasts until release even
    // if the pointer comes back.
    if (!rec.dragStarted && rec.totalDelta.sqrMagnitude() > dragThreshold * dragThreshold) {
      rec.dragStarted = true;
      if (rec.tooltipShown) Notify(rec.pressed.get(), "OnTooltip", false);
      rec.tooltipShown = false;
      onDragStart(rec.dragged.get());
      Notify(rec.dragged.get(), "OnDragStart");
    }
    if (rec.dragStarted) {
      // Over and out messages go out only when the object under the pointer changes, and carry the
      // dragged object as their argument.
      if (rec.current != rec.last) {
        Notify(rec.last.get(), "OnDragOut", ObjectValue(rec.dragged));
        Notify(rec.current.get(), "OnDragOver", ObjectValue(rec.dragged));
      }
      Notify(rec.dragged.get(), "OnDrag", rec.delta);
    }
    if (rec.clickNotification != ClickNotification::None &&
        rec.totalDelta.sqrMagnitude() > clickThreshold * clickThreshold)
      rec.clickNotification = ClickNotification::None;
  }

  // A finger held still on an object shows its tooltip.
  if (!isMouse && !released && rec.pressed && !rec.dragStarted && !rec.tooltipShown &&
      now >= rec.pressTime + settings.tooltipDelay) {
    rec.tooltipShown = true;
    Notify(rec.pressed.get(), "OnTooltip", true);
  }

  if (released) {
    if (rec.dragStarted) {
      Notify(rec.current.get(), "OnDragOut", ObjectValue(rec.dragged));
      Notify(rec.dragged.get(), "OnDragEnd");
    }
    if (!isMouse && rec.tooltipShown) Notify(rec.pressed.get(), "OnTooltip", false);
    rec.tooltipShown = false;
    // A local Ref keeps the release and click on the same object even if a handler moves
    // rec.pressed with HandOverPress.
    Ref<SceneObject> target = rec.pressed;
    onPress(target.get(), false);
    Notify(target.get(), "OnPress", false);
    // A click needs the release to be over the pressed object and a travel that never passed the
    // click threshold.
    if (target && rec.current == target && rec.clickNotification != ClickNotification::None) {
      onClick(target.get());
      Notify(target.get(), "OnClick");
      if (rec.lastClicked == target && now - rec.clickTime < settings.doubleClickTime) {
        Notify(target.get(), "OnDoubleClick");
        // Puts the last click far in the past, so a third quick click starts a new pair instead of
        // making another double click.
        rec.clickTime = -1000.0f;
      } else {
        rec.clickTime = now;
      }
      rec.lastClicked = target;
    }
    rec.pressed = nullptr;
    rec.dragged = nullptr;
    rec.dragStarted = false;
  }
}

void UISystem::ProcessKeys() {
  if (!selected) return;
  static constexpr KeyCode kKeys[] = {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow,
                                      KeyCode::Escape};
  for (KeyCode k : kKeys) {
    if (!engine::Input::GetKeyDown(k)) continue;
    // Arrow keys switch to the controller scheme; Escape is sent on but leaves the scheme as it
    // was.
    if (k != KeyCode::Escape) scheme = ControlScheme::Controller;
    Notify(selected.get(), "OnKey", static_cast<int>(k));
  }
}

void UISystem::LateUpdate() {
  // Copied so that panels may join or leave the list while others refresh; the enabled check is
  // made just before each refresh.
  for (Panel* p : std::vector<Panel*>(panels))
    if (p->isActiveAndEnabled()) p->Refresh();
}

}  // namespace engine::ui
