#pragma once
// Case keys: the counter of owned keys, the key shop's rows of key packs,
// each sold for real money, and the list of owned key items. Without a key
// item the counter shows 0 and rows without a pack are hidden.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"
#include "game/data/PackBox.h"

namespace vexel {

class KeyCounter : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> label;
  int itemId = -1;

  void Invalidate();
  void onAddKeyClick();
  void ItemsCubesUpdate() { Invalidate(); }
  void Awake() override;
  void OnEnable() override { Invalidate(); }

 private:
  ENGINE_MESSAGES(KeyCounter)
};

struct KeyShopItem {
  engine::Ref<engine::SceneObject> row;
  engine::Ref<engine::ui::Label> keyCountlabel, pricelabel;
  engine::Ref<engine::SceneObject> button;
};

// Rows of the key items the player holds, made once, when first shown.
class KeyInfoList : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> container;

  void SelectItemsForMenu();
  void OnEnable() override;

 private:
  bool built_ = false;
};

class KeyShopDialog : public engine::Behaviour {
 public:
  static constexpr const char* kName = "dialog_keyshop";
  std::vector<KeyShopItem> keyItems;
  std::vector<PackBox::Pack> packs;
  engine::Ref<KeyInfoList> owned;

  // A dialog with `rows` rows named "row<i>", each with its button "btnBuy",
  // a close button and the list of owned keys "owned".
  static KeyShopDialog& Build(engine::SceneObject& dialog, int rows);

  void onClickItem(size_t row);
  void OnEnable() override;

 private:
  bool built_ = false;
};

}  // namespace vexel
