/*
 * Pins down Rect's edges, overlap, setters and normalized coordinates on small rectangles whose
 * results are worked out by hand.
 */
#include "engine/math/Rect.h"

#include <gtest/gtest.h>

#include "engine/math/MathTesting.h"

namespace engine {
namespace {

TEST(Rect, EdgesContainAndOverlap) {
  Rect r(10, 20, 30, 40);
  EXPECT_EQ(r.xMax(), 40.0f);
  EXPECT_EQ(r.yMax(), 60.0f);
  EXPECT_EQ(r.center(), Vector2(25, 40));
  EXPECT_EQ(Rect::MinMaxRect(10, 20, 40, 60), r);

  struct Case {
    Vector2 point;
    bool inside;
  };
  // Minimum edges count as inside and maximum edges as outside, so x = 40 and y = 60 both miss.
  const Case cases[] = {{{10, 20}, true}, {{39.9f, 59.9f}, true}, {{40, 30}, false}, {{20, 60}, false},
                        {{9.9f, 30}, false}};
  for (const Case& c : cases) EXPECT_EQ(r.Contains(c.point), c.inside) << testing::PrintToString(c.point);

  EXPECT_TRUE(r.Overlaps(Rect(39, 59, 5, 5)));
  EXPECT_FALSE(r.Overlaps(Rect(40, 20, 5, 5)));  // edges touching only
  // Negative sizes cover the same area as r from the opposite corner; it takes the extra true
  // argument to accept them.
  Rect inverted(40, 60, -30, -40);
  EXPECT_FALSE(inverted.Contains(Vector2(25, 40)));
  EXPECT_TRUE(inverted.Contains(Vector2(25, 40), true));
  EXPECT_TRUE(inverted.Overlaps(Rect(35, 55, 10, 10), true));
}

TEST(Rect, SettersAndNormalizedCoordinates) {
  Rect r(10, 20, 30, 40);
  r.SetXMin(0);  // keeps xMax
  EXPECT_EQ(r, Rect(0, 20, 40, 40));
  r.SetYMax(100);
  EXPECT_EQ(r, Rect(0, 20, 40, 80));
  // Moving the center keeps the 40 by 80 size, so the corner lands at minus half of it.
  r.SetCenter(Vector2(0, 0));
  EXPECT_EQ(r, Rect(-20, -40, 40, 80));

  Rect area(100, 200, 50, 100);
  EXPECT_EQ(Rect::NormalizedToPoint(area, Vector2(0.5f, 0.25f)), Vector2(125, 225));
  // (2, -1) clamps to (1, 0), giving 100 + 50 and 200 + 0.
  EXPECT_EQ(Rect::NormalizedToPoint(area, Vector2(2, -1)), Vector2(150, 200));  // clamped
  EXPECT_EQ(Rect::PointToNormalized(area, Vector2(110, 300)), Vector2(0.2f, 1));
  EXPECT_EQ(Rect::PointToNormalized(area, Vector2(0, 999)), Vector2(0, 1));
}

}  // namespace
}  // namespace engine
