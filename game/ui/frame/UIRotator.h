#pragma once
// Turns the pages of a paged list every `delay` seconds and colours its page dots.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Sprite.h"

namespace vexel {

class PagePanel;

class UIRotator : public engine::Behaviour {
 public:
  engine::Ref<PagePanel> page;
  float delay = 4;
  engine::Ref<engine::ui::Grid> dots;
  std::vector<engine::Ref<engine::ui::Sprite>> _sdots;
  float _nextDrag = 0;

  void UpdateButtons();
  // After the player dragged the list: a longer pause, back onto the page.
  void Stop();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  void rotate();
};

}  // namespace vexel
