#pragma once
// The pack dialogs: "dialog_pack" lists one pack's contents with its
// real-money buy button; "dialog_starterpack" always sells the first starter
// pack, with its old price, while the starter offer lasts; the event pack's
// dialog sells its one pack while the player lacks its first item.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"
#include "game/data/PackBox.h"

namespace vexel {

class PackDialog : public engine::Behaviour {
 public:
  static constexpr const char* kName = "dialog_pack";

  engine::Ref<engine::SceneObject> cont;  // the icons, laid out by its table
  engine::Ref<engine::SceneObject> btn;   // the buy button
  engine::Ref<engine::ui::Label> btnLabel;
  bool isWeapon = false;
  std::shared_ptr<PackInfo> info;

  // The dialog's widgets under `dialog`; T is the dialog's component.
  template <class T>
  static T& Build(engine::SceneObject& dialog);

  virtual void PackInit();
  void OnButton();
  void OnEnable() override;

 protected:
  // The store's price text, empty when it sells no such product.
  std::string PriceText() const;
  static void BuildWidgets(PackDialog& d, engine::SceneObject& dialog);
};

class StarterpackDialog : public PackDialog {
 public:
  static constexpr const char* kName = "dialog_starterpack";
  engine::Ref<engine::ui::Label> oldPriceLabel;
  void PackInit() override;
};

class HalloweenpackDialog : public PackDialog {
 public:
  static constexpr const char* kName = "dialog_halloweenpack";
  // The event pack the home screen's event button sells.
  static constexpr int kEventPackId = 91;
  int packId = kEventPackId;
  engine::Ref<engine::ui::Label> oldPriceLabel;
  void PackInit() override;
};

template <class T>
T& PackDialog::Build(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<T>();
  BuildWidgets(d, dialog);
  return d;
}

}  // namespace vexel
