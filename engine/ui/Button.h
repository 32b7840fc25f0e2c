#pragma once
// A clickable control: runs onClick on a click while it is enabled, and shows
// its state (normal, hover, pressed, disabled) by tweening the target widget's
// colour and swapping the target sprite.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/ui/Callback.h"
#include "engine/value/Value.h"

namespace engine::ui {

class Button : public Behaviour {
 public:
  enum class State { Normal, Hover, Pressed, Disabled };

  // The button whose onClick handlers are running.
  static Button* current;
  // Heard on every click of an enabled button; the game installs its click
  // sound here, so a button no builder gave a sound still clicks.
  static inline std::function<void(Button&)> clickSound;

  CallbackList onClick;
  Ref<SceneObject> tweenTarget;  // defaults to the button's own object; read at Start
  Color hover{225 / 255.0f, 200 / 255.0f, 150 / 255.0f, 1.0f};
  Color pressed{183 / 255.0f, 163 / 255.0f, 123 / 255.0f, 1.0f};
  Color disabledColor{0.5f, 0.5f, 0.5f, 1.0f};
  float duration = 0.2f;
  std::string hoverSprite;
  std::string pressedSprite;
  std::string disabledSprite;

  const std::string& normalSprite();
  void set_normalSprite(std::string name);
  Color defaultColor();
  void set_defaultColor(const Color& c);
  // Component enabled and its collider enabled; writing sets the collider (and
  // the look), so a disabled button is neither clickable nor hit.
  bool isEnabled() const;
  void set_isEnabled(bool on);
  State state() const { return state_; }
  void SetState(State s, bool immediate);

  void OnEnable() override;
  void Start() override;

  void OnHover(bool over);
  void OnPress(bool down);
  void OnClick();
  void OnDragOver(const Value& dragged);
  void OnDragOut(const Value& dragged);

 private:
  void Init();
  bool initDone_ = false;
  State state_ = State::Normal;
  Color defaultColor_ = Color::white;
  std::string normalSprite_;
  ENGINE_MESSAGES(Button)
};

}  // namespace engine::ui
