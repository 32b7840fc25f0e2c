#pragma once
// The kill feed: five pooled rows, newest on top, each shown for
// `bonusShowTime` seconds; a sixth death recycles the oldest row and at most
// one row expires per frame.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"

namespace vexel {

class KilledItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> label, label1;  // killer, victim
  engine::Ref<engine::ui::Sprite> icon;
  engine::Ref<engine::SceneObject> headshot;
  engine::Ref<engine::ui::Sprite> colorYouSprite;
  engine::Color colorBg = engine::Color(1, 1, 0, 0.5f), defaultColorBg = engine::Color(0, 0, 0, 0.5f);
  float beginShowTime = 0;
  // Moves the row by half its background's width: right when left-handed.
  void SetLeftHanded();
};

class HUDKills : public engine::Behaviour {
 public:
  static constexpr int kRows = 5;
  // Makes one row under the grid (the row template of the scene).
  std::function<KilledItem&(engine::SceneObject& grid)> itemPrefab;
  std::vector<engine::Ref<KilledItem>> showBonuses;  // shown, oldest first
  float bonusShowTime = 1.5f;
  std::string grenade_sprite = "kill_grenade", landmine_sprite = "landmine";
  std::string default_sprite = "dead_dead_1", turrel_sprite = "turel_killog", Ignition_sprite = "ignition";

  void Add(const std::string& killer, const std::string& victim, int32_t weaponId, const engine::Color& c1,
           const engine::Color& c2, bool headshoot, bool isMine);
  void Remove(bool forcibly);
  // The icon's sprite name for a weapon id ("" when there is none).
  std::string IconName(int32_t weaponId) const;
  engine::ui::Grid* grid();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Free(size_t index);
  std::vector<engine::Ref<KilledItem>> _itemPool;
  engine::Ref<engine::ui::Grid> _grid;
};

}  // namespace vexel
