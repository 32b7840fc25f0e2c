#pragma once
// Base of everything a panel draws (sprites, textures, labels); usable bare as a
// frame or a holder for a collider. Headless: a widget fills geometry (see
// Geometry.h) that its panel batches into draw calls tests can read.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector4.h"
#include "engine/ui/Geometry.h"
#include "engine/render/Material.h"
#include "engine/ui/Pivot.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class Panel;

enum class AspectRatioSource { Free, BasedOnWidth, BasedOnHeight };

class Widget : public Rect {
 public:
  static constexpr int kMinSize = 2;

  int width() const { return width_; }
  int height() const { return height_; }
  void set_width(int w);
  void set_height(int h);
  void SetDimensions(int w, int h);
  int depth() const { return depth_; }
  void set_depth(int d);
  const Color& color() const { return color_; }
  void set_color(const Color& c);
  float alpha() const override { return color_.a; }
  void set_alpha(float a) override;
  Pivot pivot() const { return pivot_; }
  void set_pivot(Pivot p);
  Vector2 pivotOffset() const { return PivotOffset(pivot_); }
  AspectRatioSource keepAspectRatio() const { return keepAspect_; }
  void set_keepAspectRatio(AspectRatioSource source);
  float aspectRatio = 1.0f;  // width / height when the aspect is kept
  // The object's BoxCollider follows the rect.
  bool autoResizeCollider = false;

  Rect* parentRect() const override;
  Corners localCorners() const override;

  // Fill inputs: the rect to draw (x0, y0, x1, y1), the texture rectangle, the
  // colour with the final alpha, UI units per texture pixel, borders (l, b, r, t).
  virtual Vector4 drawingDimensions() const;
  virtual engine::Rect drawingUVs() const { return engine::Rect(0, 0, 1, 1); }
  Color drawingColor() const;
  virtual float pixelSize() const { return 1.0f; }
  virtual Vector4 border() const { return Vector4(); }
  // A bare widget has none, unless the installed looks dress it (see Looks.h).
  virtual std::shared_ptr<Texture> mainTexture() const;
  virtual std::shared_ptr<Material> material() const;

  // The widget's geometry in its own space; a subclass may replace it.
  virtual void OnFill(Geometry& geometry);
  std::function<void(Widget& widget, int firstVertex, Geometry& geometry)> onPostFill;
  // Refills before the panel's next batch.
  void MarkAsChanged() { changed_ = true; }
  // Fills when changed (or when the final colour moved) and returns the geometry.
  const Geometry& UpdateGeometry();
  // The same, given the final alpha its panel worked out.
  const Geometry& UpdateGeometry(float finalAlpha);
  // A number new with each fill of any widget: the geometry is the same as
  // long as it is.
  uint64_t fillStamp() const { return fillStamp_; }

  // Active, enabled, not transparent and inside its panel's clip area.
  bool isVisible() const;
  // Drawn and hit at all (active, enabled, final alpha above 0.001).
  bool isDrawable() const;
  // Size from the picture or the printed text.
  virtual void MakePixelPerfect();
  Panel* panel() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void OnAnchor(float left, float bottom, float right, float top) override;
  virtual void OnResize() {}
  void ResizeCollider();

 private:
  int width_ = 100;
  int height_ = 100;
  int depth_ = 0;
  Color color_ = Color::white;
  Pivot pivot_ = Pivot::Center;
  AspectRatioSource keepAspect_ = AspectRatioSource::Free;
  bool changed_ = true;
  uint64_t fillStamp_ = 0;
  Color filledColor_;
  Geometry geometry_;
};

}  // namespace engine::ui
