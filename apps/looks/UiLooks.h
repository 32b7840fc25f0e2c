#pragma once
// The UI atlases' pictures, painted from the atlas records: every sprite of
// a record gets a look chosen by its name (buttons in their states, frames,
// bars, the HUD's sticks, buttons and crosshair, icons). Deterministic, so
// the files in assets/ui/atlases can be checked against them.
#include <string>
#include <string_view>
#include <vector>

#include "apps/looks/LookGen.h"

namespace vexel::looks {

// The picture of an atlas record (its JSON); named after the record's
// texture file stem. Empty (width 0) when the record does not parse.
Picture PaintAtlas(std::string_view atlasJson);

// The records under assets/ui/atlases that have pictures.
std::vector<std::string> UiAtlasRecords();

}  // namespace vexel::looks
