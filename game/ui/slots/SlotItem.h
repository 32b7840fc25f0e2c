#pragma once
// One quick-inventory cell: the icon, name (as tooltip), rarity colour and
// count of the item it shows, a lock and its number label. The icon loads when
// the item changes; clicks reach whoever listens to `onClick`, which reads
// `current` to know the cell.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "game/data/FastInventar.h"

namespace vexel {

class SlotItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> id;  // the number label, the child "Label"
  int kind = 0;
  engine::Ref<engine::ui::Sprite> frame;  // coloured when the slot is the current one
  engine::Ref<engine::ui::TextureWidget> tx;
  float _txheight = 0;  // the icon's height as laid out
  engine::Ref<engine::ui::Label> cnt;
  int itemOffset = 0;  // added to the panel's index of this slot
  std::string itemname;
  std::function<void()> onClick;
  engine::Ref<engine::ui::Sprite> lockSprite;
  std::vector<engine::Ref<engine::ui::Widget>> colorizeSprites;
  engine::Ref<engine::ui::TextureWidget> emptyIco;
  // The cell whose click is being handled.
  static inline SlotItem* current = nullptr;

  // A slot widget `name` under `parent`, clickable, with its icon and labels.
  static SlotItem& Build(engine::SceneObject& parent, std::string name, float x, float y);

  FastInventar invItem() const { return _invItem; }
  // Ignored for the item already shown with its icon, and while the cell is hidden.
  void set_invItem(FastInventar fi);
  int cntvalue() const { return _cnt; }
  void set_cntvalue(int value);
  bool locked() const { return _locked; }
  void set_locked(bool locked);
  void SetAlpha(float alpha);
  void OnTooltip(bool show);
  void OnClick();
  void AddTx();
  // Battle items show the owned count, or the own character's usable count in a match.
  void UpdateCount();

  void Update() override { UpdateCount(); }

 private:
  void LoadIcon();
  void FitIcon();
  FastInventar _invItem = FastInventar::NONE;
  int _cnt = -1;
  bool _locked = false;
  ENGINE_MESSAGES(SlotItem)
};

}  // namespace vexel
