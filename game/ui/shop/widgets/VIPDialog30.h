#pragma once
// The VIP dialog: VIP for thirty days (tariff 2) bought for gold through the
// back end or for real money through the platform, and how long VIP lasts.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"
#include "game/ui/shop/widgets/PriceButton.h"

namespace vexel {

class VIPDialog30 : public engine::Behaviour {
 public:
  static constexpr int kTariff = 2;
  static constexpr const char* kName = "VIPDialog30";

  engine::Ref<engine::SceneObject> activate;   // the buy panel
  engine::Ref<engine::SceneObject> vipactive;  // shown while VIP is active
  engine::Ref<engine::ui::Label> expireLabel;
  engine::Ref<engine::SceneObject> buttonBuy;  // real money, with a RealPriceButton under it
  engine::Ref<KeyButton> buttonKey;            // gold

  static VIPDialog30& Build(engine::SceneObject& dialog);
  void OnEnable() override;
  void EventBuyVIPDone() { OnEnable(); }
  void onBuyClick(bool realMoney);

  // The VIP time left at `end` on the game clock at `now`: "" for 1, the
  // unlimited text beyond 30 days, else the days or, on the last day, the
  // hours and minutes left.
  static std::string ExpriteTime(float end, double now);
  static std::string ExpriteTime(float end);
  // The gold price the dialog shows.
  static int Price();

 private:
  ENGINE_MESSAGES(VIPDialog30)
};

}  // namespace vexel
