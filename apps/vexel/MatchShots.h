#pragma once
// Pictures of the main job's match, drawn off screen with the UI over them:
// the main menu before it, its start and the HUD in its middle from the local
// player's camera, the map from above and the end screen, as PNG files in a
// folder beside the run's data. Without OpenGL the match plays on undrawn.
#include <memory>
#include <string>
#include <vector>

namespace engine::gfx {
class Gfx;
}

namespace vexel::app {

class MatchShots {
 public:
  // Opens the drawing unless `folder` is empty (no pictures asked for).
  explicit MatchShots(std::string folder);
  ~MatchShots();
  MatchShots(const MatchShots&) = delete;
  MatchShots& operator=(const MatchShots&) = delete;

  // The frame as the player sees it (the battle's output camera), saved as match-NAME.png.
  void Take(const std::string& name);
  bool drawing() const { return gfx_ != nullptr; }
  // The map from high above its middle, saved as match-NAME.png.
  void TakeFromAbove(const std::string& name);
  // Prints where the pictures went, or that none were drawn.
  void Report() const;
  const std::vector<std::string>& saved() const { return saved_; }

  // The folder beside the back end's store (the run's data), or the working one.
  static std::string FolderBeside(const std::string& dataFile);

 private:
  void Save(const std::string& name);
  std::string folder_;
  std::unique_ptr<engine::gfx::Gfx> gfx_;
  std::vector<std::string> saved_;
};

}  // namespace vexel::app
