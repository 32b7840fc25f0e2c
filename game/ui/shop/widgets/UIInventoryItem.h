#pragma once
// The general cell of a shop item or special item: icon, name, owned count,
// price button or open button, and a lock while the item cannot be bought
// yet. It redraws at start, when shown, and on "UnlockEvent" and
// "ItemsCubesUpdate"; subclasses add their own refresh and purchase.
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Widget.h"
#include "game/data/FastInventar.h"
#include "game/ui/shop/widgets/PriceButton.h"

namespace vexel {

class UIInventoryItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Widget> checkmark, currentmark;  // may be absent
  engine::Ref<engine::SceneObject> rangLock;
  engine::Ref<engine::ui::TextureWidget> tx;
  engine::Ref<engine::ui::Label> title, cnt, damage;
  engine::Ref<BasePriceButton> btn;
  engine::Ref<engine::ui::Button> openBtn;  // owned cases
  engine::Ref<KeyButton> keyBtn;            // may be absent
  engine::Ref<engine::SceneObject> loading;
  bool loaded = false;

  FastInventar fi() const { return _fi; }
  void set_fi(FastInventar fi) { _fi = fi; }
  int itemId() const { return _fi.Num; }
  void set_itemId(int id) { _fi = FastInventar(InventarType::items, id); }
  bool value() const { return _value; }
  void set_value(bool on);
  bool current() const { return _current; }
  void set_current(bool on);

  void Invalidate();
  virtual void SpecificInvalidate() {}
  virtual void OnBuyClick() {}
  void UnlockEvent() { Invalidate(); }
  void ItemsCubesUpdate() { Invalidate(); }

  void Awake() override;
  void OnEnable() override;
  void Start() override {
    _started = true;
    Invalidate();
  }
  void Update() override;

 private:
  static engine::Routine LoadIcon(engine::Ref<UIInventoryItem> cell);
  void SetIcon();
  FastInventar _fi = FastInventar::NONE;
  bool _value = false, _current = false, _started = false;
  ENGINE_MESSAGES(UIInventoryItem)
};

}  // namespace vexel
