#pragma once
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Input;
class Label;
}  // namespace engine::ui

namespace vexel {

// The one-line search dialog: a title, an input and a button that hands the
// typed text to the opener's callback.
class FindDialog : public engine::Behaviour {
 public:
  static inline FindDialog* instance = nullptr;  // the dialog whose button was pressed last
  engine::Ref<engine::ui::Label> title;
  engine::Ref<engine::ui::Input> input;
  std::function<void()> onFind;

  void Open(const std::string& titleText, std::function<void()> callback, int validation);
  void OnClick();
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;
  std::string text() const;

  static FindDialog& Create(engine::SceneObject& parent);
};

}  // namespace vexel
