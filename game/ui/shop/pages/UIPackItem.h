#pragma once
// The small pack button of the home screen: the pack's icon (its own picture
// once the content pack is loaded), a click that shows the pack's dialog and,
// for the starter pack, a countdown; it hides once the player holds the
// pack's first item.
#include <chrono>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "game/data/PackBox.h"

namespace vexel {

class UIPackItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Sprite> sprite;
  engine::Ref<engine::ui::TextureWidget> texIcon;
  std::shared_ptr<PackInfo> info;
  engine::Ref<engine::ui::Label> label;
  std::chrono::sys_seconds expire{};

  // Gives the home screen's tile its parts and its pack.
  static UIPackItem& SetUp(engine::SceneObject& tile, std::shared_ptr<PackInfo> pack);
  // "ico_pack_<n>" by the pack's first item.
  static std::string DefaultIcon(const PackInfo& pack);

  void OnClick();
  void Validate();
  void UpdateMinutes();
  void OnEnable() override { Validate(); }
  void Start() override;
  void Update() override;

 private:
  void ShowPicture();
  bool waitPicture_ = false;
  ENGINE_MESSAGES(UIPackItem)
};

}  // namespace vexel
