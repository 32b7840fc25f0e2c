#include "game/ui/slots/SlotItem.h"

#include "engine/ui/Button.h"
#include "engine/ui/Callback.h"
#include "engine/ui/Tools.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"

namespace vexel {

SlotItem& SlotItem::Build(engine::SceneObject& parent, std::string name, float x, float y) {
  auto& box = engine::ui::Tools::AddWidget<engine::ui::Widget>(parent, std::move(name), 5);
  box.SetDimensions(90, 90);
  box.transform().set_localPosition({x, y, 0});
  engine::ui::Tools::AddWidgetCollider(box.gameObject());
  auto& slot = box.gameObject().AddComponent<SlotItem>();
  slot.frame = &engine::ui::Tools::AddWidget<engine::ui::Sprite>(box.gameObject(), "frame", 5);
  slot.picture = &engine::ui::Tools::AddWidget<engine::ui::TextureWidget>(box.gameObject(), "picture", 6);
  slot.countLabel = &engine::ui::Tools::AddWidget<engine::ui::Label>(box.gameObject(), "count", 7);
  slot.numberLabel = &engine::ui::Tools::AddWidget<engine::ui::Label>(box.gameObject(), "Label", 7);
  SlotItem* self = &slot;
  box.gameObject().AddComponent<engine::ui::Button>().onClick.Add(
      engine::ui::Callback(self, "OnClick", [self] { self->OnClick(); }));
  return slot;
}

void SlotItem::Show(FastInventar fi, int n) {
  item = fi;
  count = n;
  if (countLabel) countLabel->set_text(n > 0 ? "x" + std::to_string(n) : "");
  if (!picture) return;
  ResourceManager* rm = Vexel::RM;
  std::shared_ptr<engine::Texture> tex;
  if (rm != nullptr && fi.Num >= 0) {
    if (fi.Type == InventarType::weapons) tex = rm->inventarWeaponsTex[fi.Num];
    else if (fi.Type == InventarType::items) tex = rm->gameItemsTex[fi.Num];
    else if (fi.Type == InventarType::spec && static_cast<size_t>(fi.Num) < rm->specItemsInvTex.size())
      tex = rm->specItemsInvTex[static_cast<size_t>(fi.Num)];
  }
  picture->set_mainTexture(tex);
}

void SlotItem::SetAlpha(float alpha) {
  if (picture) picture->set_alpha(alpha);
}

void SlotItem::OnClick() {
  if (onClick) onClick();
}

}  // namespace vexel
