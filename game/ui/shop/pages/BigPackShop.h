#pragma once
// The large pack cell of the stocks page: the pack of the day with its items,
// the figures of the weapon it holds, a countdown to local midnight, when the
// day's pack changes, and the store's buy button while the player still lacks
// something of it.
#include <ctime>
#include <memory>
#include <string>

#include "game/data/PackBox.h"
#include "game/ui/shop/pages/BigSpecialEventShop.h"

namespace vexel {

class BigPackShop : public BigSpecialEventShop {
 public:
  std::shared_ptr<PackInfo> info;
  int _sec = -1;

  // A cell named `name` under `parent` for `pack`, its countdown hidden until EnableTimer.
  static BigPackShop& Build(engine::SceneObject& parent, std::string name, std::shared_ptr<PackInfo> pack);
  // Whole seconds from the local time `now` to the next local midnight.
  static long long SecondsToMidnight(std::time_t now);
  // The countdown's text, "H:MM:SS".
  static std::string FormatLeft(long long seconds);

  void PackInit() override;
  void onBuyClick() override;
  void NotifyUpdate();
  void Update() override;

 private:
  ENGINE_MESSAGES(BigPackShop)
};

}  // namespace vexel
