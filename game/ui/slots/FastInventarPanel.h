#pragma once
// A run of quick-inventory slots of the selected set: a chosen item is put
// into the clicked slot (taken out of where it was), a click with nothing
// chosen empties the slot, and every change is saved to the back end. The
// battle HUD's item and weapon bars show the battle player's own copy.
#include <span>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Sprite.h"
#include "game/data/FastInventar.h"
#include "game/ui/slots/SlotItem.h"

namespace vexel {

class FastInventarPanel : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> arrows;  // hint shown while an item waits to be placed
  bool editable = true;
  static constexpr FastInventar empty = FastInventar::NONE;
  int slotOffset = 0;
  engine::Ref<engine::ui::Sprite> _current;
  FastInventar currentItem = FastInventar::NONE;
  std::vector<engine::Ref<SlotItem>> slots;

  // A panel `name` of `count` slots under `parent`; `T` is the panel kind.
  template <class T>
  static T& Build(engine::SceneObject& parent, std::string name, int count, int offset) {
    engine::SceneObject& o = Root(parent, std::move(name));
    auto& p = o.AddComponent<T>();
    p.slotOffset = offset;
    p.AddSlots(count);
    return p;
  }

  // The slots the panel shows; writable only for the profile's set.
  virtual std::span<const FastInventar> fastInventar();
  virtual int FindSlotIndex(int number) { return number - slotOffset; }
  virtual void NameSlots();
  virtual void Invalidate();

  void Start() override;
  void OnEnable() override;
  void Update() override;

  void SelectSlot(FastInventar fi) { _SelectSlot(fi); }
  void stop() { _Stop(); }
  void CurrentSlot(int number);
  void onSlotClick(int index);
  static int SortByName(const engine::SceneObject& a, const engine::SceneObject& b);

 protected:
  static engine::SceneObject& Root(engine::SceneObject& parent, std::string name);
  void AddSlots(int count);
  int highlighted_ = -1;

 private:
  void _SelectSlot(FastInventar fi);
  void _Stop();
};

// A battle bar's tap does not edit the profile's set: it takes the slot of the
// battle player that the tapped cell shows, as that slot's key does.
class BattleBar : public FastInventarPanel {
 public:
  // The fast-inventory slot that panel slot `index` shows; -1 for none.
  virtual int FastSlotOf(int index) = 0;
  // Makes the bar read-only and binds every cell's tap to `TakeSlot`.
  void BindTaps();
  void TakeSlot(int index);
};

// The HUD's consumable-items bar: the battle player's items with their counts.
class FastItemPanel : public BattleBar {
 public:
  std::vector<engine::Ref<SlotItem>> _slots;
  std::span<const FastInventar> fastInventar() override;
  void Invalidate() override;
  int FastSlotOf(int index) override;
};

// The HUD's weapons bar: the weapons of the set one after the other; weapon
// slot 6 is the fourth, "Q".
class FastWeaponPanel : public BattleBar {
 public:
  std::span<const FastInventar> fastInventar() override;
  int FastSlotOf(int index) override;
  int FindSlotIndex(int number) override { return number == 6 ? 3 : number; }
  void NameSlots() override;
  void Invalidate() override;
};

}  // namespace vexel
