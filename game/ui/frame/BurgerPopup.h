#pragma once
// The side menu "burger_popup" of the tab bar: shortcuts to the rating,
// clans, statistics, friends and settings tabs.
#include "engine/core/Behaviour.h"

namespace vexel {

class BurgerPopup : public engine::Behaviour {
 public:
  void OnClick();
  void onCloseClick();
  void onRatingClick();
  void onClansClick();
  void onStatisticClick();
  void onFriendsClick();
  void onSettingsClick();

 private:
  void Open(const char* tab);
};

}  // namespace vexel
