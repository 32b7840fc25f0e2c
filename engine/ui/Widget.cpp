/*
 * Holds a widget's size, pivot, colour and depth and turns them into geometry that is kept until
 * something drawn changes. Setters of drawn state return early on an equal value and otherwise
 * mark the widget changed; UpdateGeometry refills at the next request. Sizes from setters and
 * anchors meet in SetDimensions, which applies the minimum size and the kept aspect and passes the
 * new rect on to the collider.
 */
#include "engine/ui/Widget.h"

#include <atomic>
#include <cstring>

#include "engine/math/Mathf.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/BoxCollider.h"
#include "engine/ui/Looks.h"
#include "engine/ui/Panel.h"

namespace engine::ui {

void Widget::set_width(int w) { SetDimensions(w, height_); }
void Widget::set_height(int h) {
  int w = width_;
  if (keepAspect_ == AspectRatioSource::BasedOnHeight) w = Mathf::RoundToInt(static_cast<float>(h) * aspectRatio);
  SetDimensions(w, h);
}

void Widget::SetDimensions(int w, int h) {
  w = Mathf::Max(w, kMinSize);
  h = Mathf::Max(h, kMinSize);
  // The width leads in this mode and the h passed in is dropped: at an aspect of 2, (100, 80)
  // becomes 100 × 50. aspectRatio is a public field, so it is checked before dividing.
  if (keepAspect_ == AspectRatioSource::BasedOnWidth && aspectRatio > 0.0f)
    h = Mathf::Max(Mathf::RoundToInt(static_cast<float>(w) / aspectRatio), kMinSize);
  if (w == width_ && h == height_) return;
  width_ = w;
  height_ = h;
  MarkAsChanged();
  OnResize();
  ResizeCollider();
}

void Widget::set_depth(int d) {
  if (d == depth_) return;
  depth_ = d;
  MarkAsChanged();
}

void Widget::set_color(const Color& c) {
  if (c == color_) return;
  // Alpha decides which widgets a panel draws: its panel works the alphas out again.
  const bool alphaChanged = std::memcmp(&c.a, &color_.a, sizeof(float)) != 0;
  color_ = c;
  if (alphaChanged && attached()) transform().MarkValuesChanged();
  MarkAsChanged();
}

void Widget::set_alpha(float a) {
  Color c = color_;
  c.a = Mathf::Clamp01(a);
  set_color(c);
}

void Widget::set_pivot(Pivot p) {
  if (p == pivot_) return;
  pivot_ = p;
  MarkAsChanged();
  ResizeCollider();
}

void Widget::set_keepAspectRatio(AspectRatioSource source) {
  keepAspect_ = source;
  // Taken from the present size, so 200 × 100 keeps 2 from here on. SetDimensions holds the height
  // at kMinSize or more, so this never divides by zero.
  if (source != AspectRatioSource::Free) aspectRatio = static_cast<float>(width_) / static_cast<float>(height_);
}

Rect* Widget::parentRect() const {
  if (Panel* p = gameObject().GetComponent<Panel>()) return p;
  return AncestorRect();
}

Vector4 Widget::drawingDimensions() const {
  // The pivot is the origin: 100 × 40 gives (-50, -20, 50, 20) about its centre.
  Vector2 po = pivotOffset();
  float x0 = -po.x * static_cast<float>(width_);
  float y0 = -po.y * static_cast<float>(height_);
  return {x0, y0, x0 + static_cast<float>(width_), y0 + static_cast<float>(height_)};
}

Corners Widget::localCorners() const {
  Vector2 po = pivotOffset();
  float x0 = -po.x * static_cast<float>(width_);
  float y0 = -po.y * static_cast<float>(height_);
  float x1 = x0 + static_cast<float>(width_);
  float y1 = y0 + static_cast<float>(height_);
  return {Vector3(x0, y0), Vector3(x0, y1), Vector3(x1, y1), Vector3(x1, y0)};
}

Color Widget::drawingColor() const { return Color(color_.r, color_.g, color_.b, finalAlpha()); }

void Widget::OnFill(Geometry& geometry) {
  if (const SpriteData* sprite = Looks::BareSprite(*this)) Looks::FillSliced(*this, *Looks::installed()->atlas, *sprite, geometry);
}

std::shared_ptr<Texture> Widget::mainTexture() const {
  return Looks::BareSprite(*this) ? Looks::installed()->atlas->texture : nullptr;
}

std::shared_ptr<Material> Widget::material() const {
  return Looks::BareSprite(*this) ? Looks::installed()->atlas->material : nullptr;
}

const Geometry& Widget::UpdateGeometry() { return UpdateGeometry(finalAlpha()); }

const Geometry& Widget::UpdateGeometry(float finalAlpha) {
  const Color c(color_.r, color_.g, color_.b, finalAlpha);
  // filledColor_ includes the final alpha, so a fading parent causes a refill here although
  // changed_ is still false.
  if (changed_ || c != filledColor_) {
    geometry_.Clear();
    OnFill(geometry_);
    if (onPostFill) onPostFill(*this, 0, geometry_);
    filledColor_ = c;
    changed_ = false;
    static std::atomic<uint64_t> fills{0};
    // fetch_add returns the old count, so stamps start at 1 and 0 means never filled.
    fillStamp_ = fills.fetch_add(1, std::memory_order_relaxed) + 1;
  }
  return geometry_;
}

bool Widget::isDrawable() const {
  return gameObject().activeInHierarchy() && enabled() && finalAlpha() > 0.001f;
}

bool Widget::isVisible() const {
  if (!isDrawable()) return false;
  const Panel* p = panel();
  return !p || p->IsVisible(*this);
}

void Widget::MakePixelPerfect() {
  Vector3 p = transform().localPosition();
  p.x = Mathf::Round(p.x);
  p.y = Mathf::Round(p.y);
  transform().set_localPosition(p);
}

Panel* Widget::panel() const { return Panel::Find(transform()); }

void Widget::OnEnable() {
  Rect::OnEnable();
  MarkAsChanged();
}

void Widget::OnDisable() { MarkAsChanged(); }

void Widget::OnAnchor(float left, float bottom, float right, float top) {
  Vector2 po = pivotOffset();
  Vector3 p = transform().localPosition();
  // The position is where the pivot falls in the anchored rect: edges 5 and 45 with a centre pivot
  // give 25.
  p.x = left + po.x * (right - left);
  p.y = bottom + po.y * (top - bottom);
  transform().set_localPosition(p);
  SetDimensions(Mathf::RoundToInt(right - left), Mathf::RoundToInt(top - bottom));
}

void Widget::ResizeCollider() {
  if (!autoResizeCollider) return;
  BoxCollider* box = gameObject().GetComponent<BoxCollider>();
  if (!box) return;
  Vector4 d = drawingDimensions();
  // Only x and y follow the rect; the collider keeps its own z centre and depth.
  box->center = Vector3((d.x + d.z) * 0.5f, (d.y + d.w) * 0.5f, box->center.z);
  box->size = Vector3(d.z - d.x, d.w - d.y, box->size.z);
}

}  // namespace engine::ui
