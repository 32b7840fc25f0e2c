#pragma once
// The owner of the UI root's battle controls: its drag zones, sorted by depth,
// and its sticks. Once a frame (after the game's updates) it ends the down and
// up flags of every control.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Widget.h"

namespace vexel {

class TouchStick;
class TouchZone;

class TouchController : public engine::Behaviour {
 public:
  // The live controller.
  static engine::Ref<TouchController> instance;

  // Taken from the objects below the controller when left empty.
  std::vector<engine::Ref<TouchZone>> zones;
  std::vector<engine::Ref<TouchStick>> sticks;
  engine::Ref<engine::ui::Widget> shootZone;  // sized by the HUD

  // Null (logged) for an index outside the lists.
  TouchZone* GetZone(int i = 0) const;
  TouchStick* GetStick(int i = 0) const;
  // The HUD mirrors its own layout.
  void SetLeftHandedMode(bool) {}

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;
};

}  // namespace vexel
