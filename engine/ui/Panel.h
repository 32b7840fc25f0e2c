#pragma once
// A panel owns the widgets below it (down to the next panel): it orders them by
// depth, clips them and batches their geometry into draw calls. Panels order
// among themselves by `depth`; a higher depth draws on top and is hit first.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/ui/Geometry.h"
#include "engine/render/Material.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class Widget;

enum class Clipping { None, SoftClip, TextureMask };

namespace detail {
// A widget the panel draws, with its final alpha and its place in the walk.
struct GatheredWidget {
  Widget* widget;
  float alpha;
  uint32_t order;  // ties of depth keep it
};

// What a walk down from a panel finds, before any alpha is read: the rects
// whose alphas multiply down, each after the one it inherits from, and the
// widgets that may draw.
struct PanelWalk {
  struct Link {
    const Rect* rect;
    int32_t above;  // the link it inherits from; -1 for what is above the panel
  };
  struct Candidate {
    Widget* widget;
    int32_t base;  // the link whose final alpha it multiplies
  };
  std::vector<Link> links;
  std::vector<Candidate> widgets;
  std::vector<float> finals;  // each link's final alpha, worked out anew each time
};
}  // namespace detail

struct DrawCall {
  std::shared_ptr<Material> material;  // a copy per draw call, kept across rebuilds
  std::shared_ptr<Material> baseMaterial;
  std::shared_ptr<Texture> texture;
  std::vector<Ref<Widget>> widgets;  // in draw order
  Geometry geometry;                 // panel space
  int depthStart = 0;
  int depthEnd = 0;
  size_t vertexCount() const { return geometry.vertexCount(); }
};

class Panel : public Rect {
 public:
  int depth() const { return depth_; }
  void set_depth(int d) { depth_ = d; }
  float alpha() const override { return alpha_; }
  void set_alpha(float a) override;

  Clipping clipping = Clipping::None;
  Vector4 baseClipRegion{0, 0, 300, 200};  // centre x, y and size w, h in panel space
  Vector2 clipOffset;
  Vector2 clipSoftness{4, 4};
  std::shared_ptr<Texture> clipTexture;

  bool hasClipping() const { return clipping != Clipping::None; }
  // Base region moved by the offset: (cx, cy, w, h).
  Vector4 finalClipRegion() const;
  // Clip size when clipping, else the screen in UI units.
  Vector2 GetViewSize() const;
  // The clip area, or the screen when not clipping, in panel space.
  Corners localCorners() const override;

  // The shift that brings the rectangle [min, max] (panel space) inside the
  // visible area (soft edges count as outside): a rectangle larger than the
  // area is moved to cover it.
  Vector2 CalculateConstrainOffset(Vector2 min, Vector2 max) const;
  // Moves a child transform so its widgets lie inside the visible area: at once,
  // or with a spring. False when it was inside already.
  bool ConstrainTargetToBounds(Transform& target, bool immediate);

  // A point (world) or a widget inside the clip area; always true without clipping.
  bool IsVisible(const Vector3& worldPoint) const;
  bool IsVisible(const Widget& widget) const;

  // Moves the panel by `delta` (its parent's space) and shifts the clip offset
  // back, so the clip area stays where it is on screen.
  void MoveBy(const Vector3& delta);

  // The widgets this panel draws, in draw order (rebuilt when read).
  std::vector<Widget*> widgets() const;
  const std::vector<DrawCall>& drawCalls();
  // Batches the widgets again; the draw calls are kept as they are when every
  // input of the batch is the same as at the last one.
  void Refresh();
  // How often the draw calls were made again, wholly or in part (the drawing
  // keeps its buffers while this stays).
  uint64_t batchCount() const { return batchCount_; }

  // The panel that draws `t`: the nearest panel on it or an ancestor.
  static Panel* Find(const Transform& t);
  // The panel of the top-most object above `t` that has one (the hierarchy's root panel).
  static Panel* FindRoot(const Transform& t);
  // Active panels of the current world, by depth (ties: creation order).
  static std::vector<Panel*> list();

  void OnEnable() override;
  void OnDisable() override;
  ~Panel() override;

 protected:
  void OnAnchor(float left, float bottom, float right, float top) override;

 private:
  // What the last batch took from each widget, in draw order.
  struct Drawing {
    Widget* widget = nullptr;
    float alpha = 0;
    int depth = 0;
    uint64_t fill = 0;
    const Geometry* geometry = nullptr;
    uint32_t pose = 0;  // the transform's pose version that `toWorld` was read at
    std::shared_ptr<Material> material;
    std::shared_ptr<Texture> texture;
    Matrix4x4 toWorld;
  };
  void Batch(const Matrix4x4& toPanel);
  // The walk and its gathered widgets brought up to date; true when the walk was made again.
  bool RefreshWidgets(float inherited);
  // A widget's batch inputs read into `was`: `sameCalls` cleared when its draw
  // call may differ, `changed` set when its vertices may.
  void ReadWidget(Drawing& was, const detail::GatheredWidget& now, bool rewalk, bool& sameCalls,
                  unsigned char& changed);

  int depth_ = 0;
  float alpha_ = 1.0f;
  // The last walk, kept while nothing at or below the panel's object changed.
  detail::PanelWalk walk_;
  uint64_t walkStamp_ = 0;
  bool walkKnown_ = false;
  // Its answer, kept while no alpha at or below changed and the alpha the
  // panel inherits is the same.
  std::vector<detail::GatheredWidget> gathered_;
  uint64_t gatheredValues_ = 0;
  float gatheredAbove_ = 0;
  bool gatheredKnown_ = false;
  std::vector<DrawCall> drawCalls_;
  std::vector<Drawing> drawn_;
  Matrix4x4 toPanel_;
  bool batched_ = false;
  uint64_t batchCount_ = 0;
};

}  // namespace engine::ui
