#pragma once
// Reads a text file of the built-in content (the assets folder, VEXEL_ASSETS
// when set). Names are relative with "/" between parts; absolute names and ".."
// are refused so that a name from a data file never reaches outside the folder.
#include <optional>
#include <string>
#include <string_view>

namespace engine::ui {

std::optional<std::string> ReadAssetText(std::string_view relative);

}  // namespace engine::ui
