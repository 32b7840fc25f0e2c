#pragma once
// What sprites and texture widgets share: how the picture fills the rect.
//   Simple   one stretched quad
//   Sliced   nine regions: corners kept, edges and centre stretched
//   Tiled    the picture (without borders) repeated; the last tile is cut
//   Filled   a part of the picture, `fillAmount` along `fillDirection`
//   Advanced nine regions, each edge and the centre Invisible, Sliced or Tiled
#include "engine/ui/Widget.h"

namespace engine::ui {

enum class SpriteType { Simple, Sliced, Tiled, Filled, Advanced };
enum class FillDirection { Horizontal, Vertical };
enum class Flip { Nothing, Horizontally, Vertically, Both };
enum class AdvancedType { Invisible, Sliced, Tiled };

class BasicSprite : public Widget {
 public:
  SpriteType type() const { return type_; }
  void set_type(SpriteType t);
  FillDirection fillDirection() const { return fillDirection_; }
  void set_fillDirection(FillDirection d);
  // 0..1, clamped.
  float fillAmount() const { return fillAmount_; }
  void set_fillAmount(float amount);
  // Filled from the right (horizontal) or the top (vertical).
  bool invert() const { return invert_; }
  void set_invert(bool on);
  Flip flip() const { return flip_; }
  void set_flip(Flip f);
  bool fillCenter() const { return fillCenter_; }
  void set_fillCenter(bool on);
  AdvancedType centerType = AdvancedType::Sliced;
  AdvancedType leftType = AdvancedType::Sliced;
  AdvancedType rightType = AdvancedType::Sliced;
  AdvancedType bottomType = AdvancedType::Sliced;
  AdvancedType topType = AdvancedType::Sliced;

  void OnFill(Geometry& geometry) override;

 protected:
  // Borders of the picture as texture coordinates (l, b, r, t), and the UI size
  // of one whole tile of the picture without its borders.
  virtual Vector4 uvBorder() const { return Vector4(); }
  virtual Vector2 tileSize() const;
  virtual bool hasPicture() const = 0;

 private:
  SpriteType type_ = SpriteType::Simple;
  FillDirection fillDirection_ = FillDirection::Horizontal;
  float fillAmount_ = 1.0f;
  bool invert_ = false;
  Flip flip_ = Flip::Nothing;
  bool fillCenter_ = true;
};

}  // namespace engine::ui
