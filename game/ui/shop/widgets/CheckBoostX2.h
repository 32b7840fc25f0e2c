#pragma once
// Whether the double weapon-experience boost (special item 4) is on, with a
// countdown of its time left, re-read when the items change.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"

namespace vexel {

class CheckBoostX2 : public engine::Behaviour {
 public:
  static constexpr int kBoostItem = 4;

  engine::Ref<engine::SceneObject> _activeObj, _notActiveObj;
  engine::Ref<engine::ui::Label> _notActiveLabel, _timerLabel;
  std::int64_t _expire = 0;  // the boost's end, unix seconds
  bool _active = false;

  static CheckBoostX2& Build(engine::SceneObject& parent);
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void UpdateMinutes();
  void ItemsCubesUpdate();

 private:
  bool timerRunning_ = false;
  void ReadEnd();
  ENGINE_MESSAGES(CheckBoostX2)
};

}  // namespace vexel
