/*
 * Stores a rectangle as a corner and a size, and derives the max edges, center and containment
 * tests from them. Sizes may be negative: nothing reorders the edges unless a query is called with
 * allowInverse, which works on a reordered copy.
 */
#pragma once
// 2D rectangle: (x, y) is the min corner.
#include "engine/math/Vector2.h"

namespace engine {

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
  constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}

  static const Rect zero;

  static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    // The edges are taken as given: xmin 5 and xmax 2 make a width of -3.
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  void Set(float newX, float newY, float newWidth, float newHeight) {
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
  }

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 position() const { return {x, y}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
  Vector2 min() const { return {xMin(), yMin()}; }
  Vector2 max() const { return {xMax(), yMax()}; }

  // The Set*Min/Max setters keep the opposite edge where it is.
  void SetXMin(float value) {
    // Read before x changes, because xMax() depends on x. With x = 2 and width = 3, SetXMin(4)
    // keeps the edge at 5 and leaves width 1; SetXMin(6) makes it -1.
    float oldXMax = xMax();
    x = value;
    width = oldXMax - x;
  }
  void SetYMin(float value) {
    float oldYMax = yMax();
    y = value;
    height = oldYMax - y;
  }
  void SetXMax(float value) { width = value - x; }
  void SetYMax(float value) { height = value - y; }
  void SetPosition(Vector2 value) { x = value.x; y = value.y; }
  void SetSize(Vector2 value) { width = value.x; height = value.y; }
  void SetCenter(Vector2 value) {
    // Moves the corner and keeps the size, so a later SetSize shifts the center again.
    x = value.x - width / 2.0f;
    y = value.y - height / 2.0f;
  }

  // Min edges inclusive, max edges exclusive. With allowInverse a negative
  // width or height is read as the same area.
  bool Contains(Vector2 point, bool allowInverse = false) const {
    // Without allowInverse a rect of negative width contains no point: for x = 5 and width = -3 it
    // would need x >= 5 and x < 2.
    Rect r = allowInverse ? Normalized() : *this;
    return point.x >= r.xMin() && point.x < r.xMax() && point.y >= r.yMin() && point.y < r.yMax();
  }
  // Edges that only touch do not overlap.
  bool Overlaps(const Rect& other, bool allowInverse = false) const {
    Rect a = allowInverse ? Normalized() : *this;
    Rect b = allowInverse ? other.Normalized() : other;
    // Strict comparisons leave out shared edges: spans 0 to 2 and 2 to 4 do not overlap. A
    // zero-size rect strictly inside another still does.
    return b.xMax() > a.xMin() && b.xMin() < a.xMax() && b.yMax() > a.yMin() && b.yMin() < a.yMax();
  }

  // (0, 0) is the min corner, (1, 1) the max corner; clamped to the rect.
  static Vector2 NormalizedToPoint(const Rect& rect, Vector2 normalized) {
    return {Mathf::Lerp(rect.x, rect.xMax(), normalized.x), Mathf::Lerp(rect.y, rect.yMax(), normalized.y)};
  }
  static Vector2 PointToNormalized(const Rect& rect, Vector2 point) {
    // Undoes NormalizedToPoint for points inside the rect: with x = 10 and width = 20, 0.25 maps
    // to 15 and 15 back to 0.25.
    return {Mathf::InverseLerp(rect.x, rect.xMax(), point.x), Mathf::InverseLerp(rect.y, rect.yMax(), point.y)};
  }

  friend constexpr bool operator==(const Rect& a, const Rect& b) {
    // Compares the stored fields exactly, so two rects that cover the same area with opposite size
    // signs are not equal.
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
  friend constexpr bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

 private:
  Rect Normalized() const {
    // Reorders the edges so that neither size is negative: x = 5 with width -3 becomes x = 2 with
    // width 3.
    return MinMaxRect(Mathf::Min(xMin(), xMax()), Mathf::Min(yMin(), yMax()), Mathf::Max(xMin(), xMax()),
                      Mathf::Max(yMin(), yMax()));
  }
};

// Defined out here because Rect is still incomplete inside its own body; inline lets several
// source files include the header.
inline constexpr Rect Rect::zero{0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace engine
