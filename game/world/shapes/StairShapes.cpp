// Stairs climbing toward the back: one step, the same hanging from the top,
// and three steps. All turn by the plain rule.
#include <cmath>

#include "game/world/shapes/ShapeBuilder.h"
#include "game/world/shapes/ShapeTables.h"

namespace vexel {

using engine::Vector3;

namespace {

// Half the block's edge. Corners are measured from the block's centre, so 0 is a middle plane.
constexpr float h = 0.5f;
// The three-step stair's edges, at 0.17 and not 1/6.
constexpr float e = 0.17f;

// The solid is the back half (z from -h to 0) at full height and the front half up to y = 0. Faces
// on the planes at +-h take the slot of their direction; riser and tread lie within the block and
// go to inner. In each face the cross product of the first two edges points along the given
// normal, so keep that turn when moving corners.
ShapeTable Stair() {
  ShapeModel m;
  m.Add(ShapeSlot::up, Face({{-h, h, -h}, {-h, h, 0}, {h, h, 0}, {h, h, -h}}, {0, 1, 0}, PlanMapping));
  m.Add(ShapeSlot::down, Face({{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, {0, -1, 0}, PlanMapping));
  m.Add(ShapeSlot::forward, Face({{-h, -h, h}, {h, -h, h}, {h, 0, h}, {-h, 0, h}}, {0, 0, 1}, FrontMapping));
  m.Add(ShapeSlot::back, Face({{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}}, {0, 0, -1}, FrontMapping));
  m.Add(ShapeSlot::right,
        Face({{h, -h, -h}, {h, h, -h}, {h, h, 0}, {h, 0, 0}, {h, 0, h}, {h, -h, h}}, {1, 0, 0}, SideMapping));
  m.Add(ShapeSlot::left,
        Face({{-h, -h, -h}, {-h, -h, h}, {-h, 0, h}, {-h, 0, 0}, {-h, h, 0}, {-h, h, -h}}, {-1, 0, 0}, SideMapping));
  m.Add(ShapeSlot::inner, Face({{-h, 0, 0}, {h, 0, 0}, {h, h, 0}, {-h, h, 0}}, {0, 0, 1}, FrontMapping));  // riser
  m.Add(ShapeSlot::inner, Face({{-h, 0, 0}, {-h, 0, h}, {h, 0, h}, {h, 0, 0}}, {0, 1, 0}, PlanMapping));   // tread
  m.sideCodes = {2, 0, 2, 0, 1, 1, 1};
  return BuildShapeTable("gC", m);
}

// Stair mirrored in y: the bottom is now the half square and the step's flat part faces down. A
// mirror reverses the turn of an outline, so the corners are also listed in another order;
// negating y alone would leave them turning against their normals.
ShapeTable UpsideDownStair() {
  ShapeModel m;
  m.Add(ShapeSlot::up, Face({{-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}}, {0, 1, 0}, PlanMapping));
  m.Add(ShapeSlot::down, Face({{-h, -h, -h}, {h, -h, -h}, {h, -h, 0}, {-h, -h, 0}}, {0, -1, 0}, PlanMapping));
  m.Add(ShapeSlot::forward, Face({{-h, 0, h}, {h, 0, h}, {h, h, h}, {-h, h, h}}, {0, 0, 1}, FrontMapping));
  m.Add(ShapeSlot::back, Face({{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}}, {0, 0, -1}, FrontMapping));
  m.Add(ShapeSlot::right,
        Face({{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, 0, h}, {h, 0, 0}, {h, -h, 0}}, {1, 0, 0}, SideMapping));
  m.Add(ShapeSlot::left,
        Face({{-h, -h, -h}, {-h, -h, 0}, {-h, 0, 0}, {-h, 0, h}, {-h, h, h}, {-h, h, -h}}, {-1, 0, 0}, SideMapping));
  m.Add(ShapeSlot::inner, Face({{-h, -h, 0}, {h, -h, 0}, {h, 0, 0}, {-h, 0, 0}}, {0, 0, 1}, FrontMapping));  // riser
  m.Add(ShapeSlot::inner, Face({{-h, 0, 0}, {h, 0, 0}, {h, 0, h}, {-h, 0, h}}, {0, -1, 0}, PlanMapping));  // underside
  // Against Stair the first two codes trade places, just as the half and the full square trade
  // places between up and down.
  m.sideCodes = {0, 2, 2, 0, 1, 1, 1};
  return BuildShapeTable("gD", m);
}

// In the three-step stair's texture a step edge at +-0.17 counts as +-1/6, so
// the edges fall on thirds of the tile.
Vector3 Thirds(Vector3 p) {
  // Only a coordinate at +-e moves, and copysign keeps its side: -0.17 becomes -1/6, while 0.5
  // stays. From -0.5 to 0.5, 1/6 lies exactly two thirds of the way, where 0.17 would give 0.67.
  auto third = [](float c) { return std::fabs(std::fabs(c) - e) < 1e-6f ? std::copysign(1.0f / 6.0f, c) : c; };
  return {third(p.x), third(p.y), third(p.z)};
}
ExactUv StepPlan(Vector3 p) { return PlanMapping(Thirds(p)); }
ExactUv StepFront(Vector3 p) { return FrontMapping(Thirds(p)); }
ExactUv StepSide(Vector3 p) { return SideMapping(Thirds(p)); }

// The corners stay at +-0.17 and only the texture mapping sees +-1/6. The steps are thus 0.33,
// 0.34 and 0.33 high, and as deep.
ShapeTable ThreeStepStair() {
  ShapeModel m;
  m.Add(ShapeSlot::up, Face({{-h, h, -h}, {-h, h, -e}, {h, h, -e}, {h, h, -h}}, {0, 1, 0}, StepPlan));
  m.Add(ShapeSlot::down, Face({{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, {0, -1, 0}, StepPlan));
  m.Add(ShapeSlot::forward, Face({{-h, -h, h}, {h, -h, h}, {h, -e, h}, {-h, -e, h}}, {0, 0, 1}, StepFront));
  m.Add(ShapeSlot::back, Face({{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}}, {0, 0, -1}, StepFront));
  // The outline comes down the steps: y drops from h to e at z = -e, then to -e at z = e. Treads
  // and risers use the same constants, so their ends meet it exactly.
  m.Add(ShapeSlot::right, Face({{h, -h, -h}, {h, h, -h}, {h, h, -e}, {h, e, -e}, {h, e, e}, {h, -e, e}, {h, -e, h},
                                {h, -h, h}},
                               {1, 0, 0}, StepSide));
  m.Add(ShapeSlot::left, Face({{-h, -h, -h}, {-h, -h, h}, {-h, -e, h}, {-h, -e, e}, {-h, e, e}, {-h, e, -e},
                               {-h, h, -e}, {-h, h, -h}},
                              {-1, 0, 0}, StepSide));
  // Lower tread, lower riser, upper tread, upper riser.
  m.Add(ShapeSlot::inner, Face({{-h, -e, e}, {-h, -e, h}, {h, -e, h}, {h, -e, e}}, {0, 1, 0}, StepPlan));
  m.Add(ShapeSlot::inner, Face({{-h, -e, e}, {h, -e, e}, {h, e, e}, {-h, e, e}}, {0, 0, 1}, StepFront));
  m.Add(ShapeSlot::inner, Face({{-h, e, -e}, {-h, e, e}, {h, e, e}, {h, e, -e}}, {0, 1, 0}, StepPlan));
  m.Add(ShapeSlot::inner, Face({{-h, e, -e}, {h, e, -e}, {h, h, -e}, {-h, h, -e}}, {0, 0, 1}, StepFront));
  m.sideCodes = {2, 0, 2, 0, 1, 1, 1};
  return BuildShapeTable("gE", m);
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference.
const ShapeTable& gC::table() {
  static const ShapeTable t = Stair();
  return t;
}

const ShapeTable& gD::table() {
  static const ShapeTable t = UpsideDownStair();
  return t;
}

const ShapeTable& gE::table() {
  static const ShapeTable t = ThreeStepStair();
  return t;
}

}  // namespace vexel
