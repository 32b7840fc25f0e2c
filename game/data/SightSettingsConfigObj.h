#pragma once
// The crosshair's defaults, used while the player has stored no sight settings.
#include "engine/math/Color.h"

namespace vexel {

struct SightSettingsConfigObj {
  engine::Color CrosshairColor = engine::Color(1, 1, 1, 1);
  bool LinesActive = true;
  float LinesTransparency = 1;
  int LinesLength = 12, LinesThickness = 2;
  float LinesOffset = 3;
  bool PointActive = true;
  float PointTransparency = 1;
  int PointWidth = 4;
};

}  // namespace vexel
