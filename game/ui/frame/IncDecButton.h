#pragma once
// A bounded counter with plus and minus buttons; the owner sets the bounds.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Delegate.h"
#include "engine/ui/Label.h"

namespace vexel {

class IncDecButton : public engine::Behaviour {
 public:
  int _maxCount = 0;
  int _minCount = 0;
  engine::Ref<engine::ui::Label> _countLabel;
  engine::Ref<engine::ui::Button> _incButton;
  engine::Ref<engine::ui::Button> _decButton;
  bool HideMaxCount = false;
  engine::ui::Delegate<> OnCountChanged;
  int _currentCount = 0;

  void set_MaxCount(int v);
  void set_MinCount(int v);
  int Count() const { return _currentCount; }
  // Not compared with the bounds.
  void SetCount(int count);
  void RedrawCounter();
  void Plus();
  void Minus();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  int redrawId_ = 0;
};

}  // namespace vexel
