#pragma once
// What the cells reach above them, and the small services every cell shares:
// the "Assets2" test, the waiting indicator copied from the menu shell, the
// rarity sprite. The arsenal screens install the selection hooks; until then a
// click on a cell logs the missing hook once and does nothing.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "game/data/RareType.h"

namespace engine {
class Texture;
namespace ui {
class Sprite;
class TextureWidget;
}  // namespace ui
}  // namespace engine

namespace vexel {

class WeaponItem;
class WSkinItem;
class WSkinDescObj;

struct CellLinks {
  std::function<void(WeaponItem& cell)> selectWeapon;  // WeaponsMenu.onSelectWeapon
  std::function<void(WSkinItem& cell)> selectSkin;     // WSkinsMenu.onSelectWeapon
};

class Cells {
 public:
  static CellLinks& links();

  // The minimal part of "Assets2" is loaded.
  static bool AssetsReady();
  // Asks the back-end client for "Assets2" (nothing while its pack hook is absent).
  static void RequireAssets();
  // A hidden copy of the menu shell's waiting indicator under `parent`, scale
  // 0.6; null without a shell or template.
  static engine::SceneObject* MakeLoading(engine::SceneObject& parent, bool shown);
  // The catalogue's sprite of a rarity (values below 0 count as 0).
  static void ShowRarity(engine::ui::Sprite* sprite, RareType rare);
  // Entry `index` of a localised list; "" outside it.
  static std::string ListEntry(const std::optional<std::vector<std::string>>& list, int index);
  // The registry's skin; null outside it.
  static WSkinDescObj* Skin(int skinId);
  // The localised name of the skin's base skin; "" when none.
  static std::string BaseSkinName(int skinId);
  // The localised weapon name; "" outside the list.
  static std::string WeaponName(int weaponId);
  // The collection picture of a market case kind; null when there is none.
  static std::shared_ptr<engine::Texture> CollectionIcon(int marketCaseType);
};

}  // namespace vexel
