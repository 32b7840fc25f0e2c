#pragma once
// What the battle, the player character and the tutorial shop call in a
// running tutorial; the scenario controller implements it. Current() is the
// running tutorial, null outside one.
#include <string>

namespace engine {
class SceneObject;
}

namespace vexel {

class TutorialCalls {
 public:
  virtual ~TutorialCalls() = default;
  virtual void SendAnalitics(const std::string& step) = 0;
  virtual void ShowAll(int step) = 0;
  virtual void ZoomActive() = 0;
  virtual void GetKillStreakWeapon() = 0;
  virtual void SetFinger(engine::SceneObject* target, bool tap, bool mirrored) = 0;
  virtual void ShowPreviewFireZone() = 0;
  virtual int startWeapon() const = 0;
  virtual int shopWeapon() const = 0;

  static TutorialCalls* Current();
};

}  // namespace vexel
