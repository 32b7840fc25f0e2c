#pragma once
// The own clan's screen (the tab "myclan_menu"): the clan screen for
// GameParamsScript's clan, with leaving it. The owner leaves only alone or
// when an admin is there to take over, and the clan is dropped only when the
// back end answers "1". A squad of its members starts a clan war from it.
#include <string>
#include <string_view>

#include "game/social/clans/ClanMenu.h"

namespace vexel {

class MyClanMenu : public ClanMenu {
 public:
  static constexpr std::string_view kTab = "myclan_menu";

  void OnEnable() override;
  void onLeaveClick();
  // Opens the find-clan screen.
  void OnFindClanClick();
  void onLeaveAns(const std::string& answer);
  void Invalidate() override;
  void ClanWarTick() override;

  // The clan-war button, shown to roles above def.
  engine::Ref<engine::SceneObject> clanWarBtn, blockClanWarLabel;
  // Shown to the clan's leaders; the upgrade also only below the last level.
  engine::Ref<engine::SceneObject> settingsButton, upgradeButton;
  // The join-request page's switch, for officers and up of a closed clan.
  engine::Ref<engine::SceneObject> requestsFilter;
  // The squad master starts the search for the current clan-war mode: the
  // squad must hold between the mode's minimum and its team size of members,
  // all of the player's clan; else one message box and nothing is sent.
  void onOpenWar();
  // The search found a room: the squad is told to join it.
  void cbDone(const std::string& answer);

 protected:
  bool ownClanScreen() const override { return true; }
};

}  // namespace vexel
