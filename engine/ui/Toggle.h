#pragma once
// An on/off control. A click flips it. Toggles sharing a group number form a
// radio group: switching one on first switches every other one of the group
// off (each notified), then notifies the new one; a click on the one that is on
// switches it off only when optionCanBeNone is set.
//
// Before its Start a toggle's value reads startsActive; at Start it takes that
// value and notifies onChange once (on or off), so handlers added earlier see
// the initial state. Later writes notify only on change.
#include "engine/core/Behaviour.h"
#include "engine/ui/Callback.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Toggle : public Behaviour {
 public:
  // The toggle whose onChange handlers are running.
  static Toggle* current;

  int group = 0;  // 0: none
  bool optionCanBeNone = false;
  bool startsActive = false;
  Ref<Widget> activeSprite;  // the checkmark: alpha 1 when on, 0 when off
  CallbackList onChange;

  bool value() const { return started_ ? isActive_ : startsActive; }
  void set_value(bool on) { Set(on, true); }
  void Set(bool on, bool notify);
  // The toggle of the group that is on, or null.
  static Toggle* GetActiveToggle(int group);

  void OnEnable() override;
  void Start() override;
  ~Toggle() override;
  void OnClick();

 private:
  void Notify();
  void SwitchOthersOff(bool notify);
  void UpdateLook();
  bool started_ = false;
  bool isActive_ = false;
  ENGINE_MESSAGES(Toggle)
};

}  // namespace engine::ui
