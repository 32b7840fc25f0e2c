#pragma once
// The immediate-mode GUI of one world: runs every GuiBehaviour's OnGUI once a
// frame (after the game's LateUpdate), top-most depth first so the controls on
// top take the input, and records what the frame drew (back to front).
// Input comes from engine/input: the mouse, or the first touch without a mouse.
#include <map>
#include <vector>

#include "engine/core/World.h"
#include "engine/imgui/DrawCommand.h"
#include "engine/imgui/GUIStyle.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"

namespace engine::imgui {

class GuiBehaviour;

class GuiSystem final : public WorldSystem {
 public:
  explicit GuiSystem(World& world);

  void LateUpdate() override;
  bool inPass() const { return pass_; }

  static GuiSystem& Get() { return World::Get().GetSystem<GuiSystem>(); }
  static GuiSystem* Find() { return World::current() ? World::current()->FindSystem<GuiSystem>() : nullptr; }

  // What the last frame drew, back to front.
  const std::vector<DrawCommand>& commands() const { return commands_; }
  // The first command of the last frame with this text (and kind), or null.
  const DrawCommand* Find(std::string_view text) const;
  const DrawCommand* Find(std::string_view text, DrawCommand::Kind kind) const;
  // The skin new OnGUI calls start with.
  GUISkin defaultSkin;

  std::vector<GuiBehaviour*> behaviours;

 private:
  friend class GUI;
  friend class GUILayout;
  friend struct LayoutAccess;

  struct Clip {
    Rect area;      // GUI units, absolute
    Vector2 offset;  // added to control positions inside
  };
  struct Pointer {
    Vector2 pos;  // GUI units (under the current matrix)
    bool down = false, up = false, held = false;
    bool downUsed = false, upUsed = false;
    Vector2 scroll;
    bool scrollUsed = false;
  };
  static constexpr int kScreenGroup = -2;  // the implicit group of the whole screen
  struct LayoutGroup {
    Rect area;  // GUI units, in the frame of the clip that was current when it began
    bool horizontal = false;
    float cursor = 0;  // next free position along the group
    float extent = 0;  // the largest size across the group
    int scrollId = 0;  // a layout scroll view's id; 0 a plain group; -1 an area
  };

  void ResetState();
  // The pointer in the current GUI units (depends on the matrix).
  Vector2 PointerPos() const;
  Rect ToAbsolute(const Rect& r) const;
  bool Visible(const Rect& absolute) const;
  bool Hover(const Rect& absolute) const;
  DrawCommand& Record(DrawCommand::Kind kind, const Rect& local, std::string_view text, const GUIStyle& style);
  int NextId() { return idBase_ + ++idCount_; }

  bool pass_ = false;
  std::vector<DrawCommand> commands_;
  std::vector<DrawCommand> building_;
  GUISkin skin_;
  Matrix4x4 matrix_ = Matrix4x4::identity;
  int depth_ = 0;
  Color color_ = Color::white, background_ = Color::white, content_ = Color::white;
  bool enabled_ = true;
  bool changed_ = false;
  int hot_ = 0;       // the control holding the pointer
  int keyboard_ = 0;  // the control holding the keyboard focus
  bool focusTaken_ = false;
  int idBase_ = 0, idCount_ = 0;
  Vector2 screenPointer_;  // pixels, y down
  Vector2 lastScreenPointer_;
  Pointer pointer_;
  std::vector<Clip> clips_;
  std::vector<LayoutGroup> layout_;
  std::map<int, Vector2> contentSize_;  // layout scroll views: last frame's content size
  int windowId_ = -1;                    // the window whose contents run
  Rect* windowRect_ = nullptr;
  std::map<int, bool> draggingWindow_;
  std::map<const GuiBehaviour*, int> lastDepth_;
};

}  // namespace engine::imgui
