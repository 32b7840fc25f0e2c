/*
 * Holds one process-wide quality level and resolves it to pipeline settings: installed settings
 * win, then those of the current level. The level list and the index into it change independently,
 * so the lookup checks the index again.
 */
#include "engine/render/QualitySettings.h"

namespace engine {

int QualitySettings::level_ = 2;
std::shared_ptr<const RenderPipelineSettings> QualitySettings::installed_;

static std::vector<QualitySettings::Level> DefaultLevels() { return {{"Low"}, {"Medium"}, {"High"}}; }

// Built on first call, so code running during static initialisation gets a filled list too.
std::vector<QualitySettings::Level>& QualitySettings::levels() {
  static std::vector<Level> levels = DefaultLevels();
  return levels;
}

void QualitySettings::SetQualityLevel(int level) {
  if (level >= 0 && static_cast<size_t>(level) < levels().size()) level_ = level;
}

std::shared_ptr<const RenderPipelineSettings> QualitySettings::renderPipeline() {
  if (installed_) return installed_;
  auto& all = levels();
  // Callers can shrink the list through levels(): with one entry left and level_ at 2, the result
  // is null.
  if (level_ < 0 || static_cast<size_t>(level_) >= all.size()) return nullptr;
  return all[static_cast<size_t>(level_)].pipeline;
}

void QualitySettings::Reset() {
  levels() = DefaultLevels();
  level_ = 2;
  installed_ = nullptr;
}

}  // namespace engine
