/*
 * Builds one toggle of the weapon-set selector and keeps its two pictures in step with the
 * inventory. Build assembles the object while it is inactive; switching it on leads to Awake,
 * which picks the initial toggle state, and Start, which hooks the change callback. ItemsUpdate
 * returns quietly until the game data and the asset pack are there, so it can be called early;
 * RedrawOnceLoaded calls it again when the pack has arrived.
 */
#include "game/ui/shop/widgets/SetItem.h"

#include <string>

#include "engine/ui/Callback.h"
#include "engine/ui/Sprite.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {

SetItem& SetItem::Build(engine::SceneObject& parent, int index, int group, float x, float y) {
  auto& frame = market::Place(parent, "set" + std::to_string(index), x, y, 110, 60, 6);
  engine::SceneObject& o = frame.gameObject();
  engine::ui::Tools::AddWidgetCollider(o);
  o.SetActive(false);  // awake once the parts are set
  o.AddComponent<engine::ui::Toggle>().group = group;
  auto& item = o.AddComponent<SetItem>();
  // Awake and Start read `index`, so it has to be set before the object is switched on.
  item.index = index;
  for (int i = 0; i < 2; ++i) {
    const float px = i == 0 ? -25.0f : 30.0f;
    engine::SceneObject& rarity = market::Place(o, "rare" + std::to_string(i), px, -24, 50, 6, 7).gameObject();
    market::Place<engine::ui::Sprite>(rarity, "bar", 0, 0, 50, 6, 7);
    item.rareSprite.emplace_back(&rarity);
    item.tx.emplace_back(&market::Place<engine::ui::TextureWidget>(o, "tx" + std::to_string(i), px, 0, 50, 40, 7));
  }
  item.setLabel = &market::Place<engine::ui::Label>(o, "setLabel", 0, 22, 100, 20, 8);
  o.SetActive(true);
  return item;
}

void SetItem::Awake() {
  _tg = GetComponent<engine::ui::Toggle>();
  const GameParamsScript* gps = Vexel::GPS.get();
  const bool on = gps != nullptr && gps->SelectedInventorySetIndex == index;
  if (_tg) _tg->startsActive = on;
}

void SetItem::Start() {
  if (setLabel) setLabel->set_text(Localize::Format("ui_set", index + 1));
  if (_tg) _tg->onChange.Add(engine::ui::Callback(this, "onChange", [this] { onChange(); }));
  ItemsUpdate();
  StartRoutine(RedrawOnceLoaded());
}

// Polls every two seconds, because OnEnable and Start may run before the pack is loaded; with the
// pack already there it redraws without waiting.
engine::Routine SetItem::RedrawOnceLoaded() {
  while (Vexel::RM == nullptr || !Vexel::RM->minASS2) co_await engine::WaitForSeconds(2.0);
  ItemsUpdate();
}

void SetItem::ItemsUpdate() {
  ResourceManager* rm = Vexel::RM;
  const GameParamsScript* gps = Vexel::GPS.get();
  const InventoryScript* is = Vexel::IS.get();
  // The pictures come with the asset pack "Assets2".
  if (rm == nullptr || !rm->minASS2 || gps == nullptr) return;
  for (size_t i = 0; i < tx.size(); ++i) {
    const FastInventar fi = gps->RealInventory(index, i == 0 ? 0 : 6);
    if (tx[i]) tx[i]->set_mainTexture(rm->getTextureByFI(static_cast<int>(fi.Type), fi.Num, 0));
    // Without inventory data the picture is still set and just its rarity colour is left out.
    if (i >= rareSprite.size() || !rareSprite[i] || is == nullptr) continue;
    const engine::Color colour = is->getRareColorByFI(fi, true);
    for (engine::ui::Sprite* sprite : rareSprite[i]->GetComponentsInChildren<engine::ui::Sprite>(true))
      sprite->set_color(colour);
  }
}

void SetItem::onChange() {
  GameParamsScript* gps = Vexel::GPS.get();
  // Acts only when the toggle is on and its set is not the selected one, so showing the current
  // set sends no change.
  if (_tg && _tg->value() && gps != nullptr && gps->SelectedInventorySetIndex != index) gps->ChangeSet(index);
}

}  // namespace vexel
