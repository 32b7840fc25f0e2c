#pragma once
// The quality levels of the project and the render-pipeline settings in use.
// Each level has its own pipeline settings; a game may install a copy of its
// own in their place (null falls back to the level's).
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct RenderPipelineSettings {
  float renderScale = 1.0f;
};

class QualitySettings {
 public:
  struct Level {
    std::string name;
    std::shared_ptr<const RenderPipelineSettings> pipeline = std::make_shared<RenderPipelineSettings>();
  };

  static std::vector<Level>& levels();
  static int GetQualityLevel() { return level_; }
  // An index outside the levels is ignored.
  static void SetQualityLevel(int level);

  // The installed settings, else the current level's (null without levels).
  static std::shared_ptr<const RenderPipelineSettings> renderPipeline();
  static void set_renderPipeline(std::shared_ptr<const RenderPipelineSettings> settings) {
    installed_ = std::move(settings);
  }

  // Back to the project's defaults: Low, Medium, High at render scale 1.
  static void Reset();

 private:
  static int level_;
  static std::shared_ptr<const RenderPipelineSettings> installed_;
};

}  // namespace engine
