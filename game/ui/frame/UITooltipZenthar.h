#pragma once
// The item tooltip of a scene: the item's name and picture and, for weapons,
// its parameter values; it fades in, stays a few seconds and fades out, or at
// once on a press or click outside it. Icons open it through TooltipZenthar.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"

namespace vexel {

// The weapon values the tooltip shows: the arsenal's conversion of a weapon's
// raw upgrade values into display numbers.
struct TooltipLinks {
  std::function<std::vector<float>(const std::array<float, 7>& upgradeValue)> weaponToScreen;
};

class UITooltipZenthar : public engine::Behaviour {
 public:
  static UITooltipZenthar* TooltipZenthar;
  static TooltipLinks& links();

  engine::Ref<engine::ui::Label> text;
  engine::Ref<engine::ui::Sprite> sprite;
  engine::Ref<engine::ui::TextureWidget> texture;
  std::vector<engine::Ref<engine::ui::Label>> ttx;
  engine::Vector3 mPos;
  bool isWeapon = false;
  engine::Ref<engine::ui::Panel> panel;
  bool isVisible = false;
  float alpha = 0;
  float alphaSpeed = 5;
  float timerVisible = 0;
  float TimeVisible = 3;

  // By item kind (0 weapon, 1 game item, 2 special item, 3 skin, 4 bonus, 5 clothes).
  void Show(int kind, int itemId);
  void Show(const std::string& name, const engine::ui::Sprite* picture, bool weapon, int itemId);
  void Hide();
  virtual void SetAlpha(float a);
  void OnTTXWeapon(int itemId);
  void OnGlobalPress(engine::SceneObject* g, bool pressed);
  void OnGlobalClick(engine::SceneObject* g);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void Open();
  void StopListening();
  int pressId_ = 0;
  int clickId_ = 0;
};

// On an item icon: a click opens the scene's tooltip for that item.
class TooltipZenthar : public engine::Behaviour {
 public:
  int TypeIthem = 0;
  int IdIthem = 0;
  void OnClick();

 private:
  ENGINE_MESSAGES(TooltipZenthar)
};

}  // namespace vexel
