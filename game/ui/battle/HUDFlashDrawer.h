#pragma once
// The whiteout of a flash grenade near the own player: a white texture and a
// frozen picture of the screen taken at the end of the flash's frame, weaker
// and shorter with distance and halved when the flash is behind.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "engine/ui/TextureWidget.h"
#include "game/data/FlashbangConf.h"

namespace engine {
class Transform;
}

namespace vexel {

class HUDFlashDrawer : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::TextureWidget> _drawFlashTx, _whiteTx;
  FlashbangConf config;  // the settings record, read when the widget wakes

  void ApplyFlash(const engine::Transform& psTr, float time, float alpha, const engine::Vector3& pos);
  void ResetFlash() { _flashTime = 0; }

  float flashDuration() const { return _flashDuration; }
  float flashAlpha() const { return _flashAlpha; }
  float flashTime() const { return _flashTime; }
  float flashEndTime() const { return _flashEndTime; }

  void Awake() override;
  void Update() override;

 private:
  engine::Routine Capture(engine::Ref<HUDFlashDrawer> self);
  float _flashDuration = 0, _flashEndTime = 0, _flashTime = 0, _flashAlpha = 0;
};

}  // namespace vexel
