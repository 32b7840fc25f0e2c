#pragma once
// A value selector: a left and a right arrow step through a list of texts.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Callback.h"
#include "engine/ui/Label.h"

namespace vexel {

class LRButton : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Button> left;
  engine::Ref<engine::ui::Button> right;
  engine::Ref<engine::ui::Label> label;
  engine::ui::CallbackList onChange;
  int _index = 0;
  std::vector<std::string> _states;
  // The selector whose change handlers are running.
  static LRButton* current;

  int index() const { return _index; }
  // Clamped to the list; -1 for an empty list.
  void set_index(int v);
  const std::vector<std::string>& states() const { return _states; }
  void set_states(std::vector<std::string> states);
  std::vector<std::string> items() const { return _states; }
  void set_items(const std::vector<std::string>& items) { set_states(items); }
  // "" while nothing is selected.
  std::string value() const;
  // Selects v, or index 0 when v is not in the list.
  void set_value(const std::string& v);
  void PreSet(int index, std::vector<std::string> states);
  void Change();
  void Invalidate();
  void onLeft();
  void onRight();

  void Start() override;
};

}  // namespace vexel
