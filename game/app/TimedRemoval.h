#pragma once
// What the sound calls of Vexel need of the timed-removal component of effect
// objects (AutoDestroyScript, combat, implements it): the time after which the
// pooled copy goes back, set to the clip's length.
namespace vexel {

class TimedRemoval {
 public:
  virtual void SetTimeToDestroy(float seconds) = 0;

 protected:
  ~TimedRemoval() = default;
};

}  // namespace vexel
