#pragma once
// The own clan's screen (the tab "myclan_menu"): the clan screen for
// GameParamsScript's clan, with leaving it. The owner leaves only alone or
// when an admin is there to take over, and the clan is dropped only when the
// back end answers "1".
#include <string>
#include <string_view>

#include "game/social/clans/ClanMenu.h"

namespace vexel {

class MyClanMenu : public ClanMenu {
 public:
  static constexpr std::string_view kTab = "myclan_menu";

  void OnEnable() override;
  void onLeaveClick();
  void onLeaveAns(const std::string& answer);

 protected:
  bool ownClanScreen() const override { return true; }
};

}  // namespace vexel
