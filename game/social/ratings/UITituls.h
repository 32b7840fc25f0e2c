#pragma once
// The title chooser of the own profile: a popup list of the titles the
// player may use. A row hands its title to the own profile screen; the popup
// closes on a row click or on the first press, click or drag start outside it.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

namespace engine::ui {
class Button;
class Grid;
class Label;
}  // namespace engine::ui

namespace vexel {

class TitulItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Button> button;
  engine::Ref<engine::ui::Label> titulLabel;
  int index = 0;

  // The own profile screen takes this row's title.
  void OnTitulClick();

 private:
  ENGINE_MESSAGES(TitulItem)
};

class UITituls : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Grid> grid;
  std::shared_ptr<engine::Template> itemTemplate;  // a TitulItem whose button runs OnTitulClick

  // The popup under `parent`, hidden, with its grid and row template.
  static UITituls& Fill(engine::SceneObject& parent);

  void OnEnable() override;
  void OnDisable() override;
  void OnGlobalClick(engine::SceneObject* touched);
  void OnGlobalPress(engine::SceneObject* touched, bool down);
  bool listening() const { return pressId_ != 0; }

 private:
  void Rebuild();
  void RemoveGlobalHandlers();
  int pressId_ = 0, clickId_ = 0, dragId_ = 0;
};

}  // namespace vexel
