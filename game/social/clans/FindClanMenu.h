#pragma once
// The find-clan screen "findclan_menu": the clan list with its filters and
// search, the check whether the last join request was decided (8331), and
// founding a clan (831) from the create form.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/data/Clans.h"
#include "game/social/clans/IClanMenu.h"

namespace vexel {

class ClansListTab;

class FindClanMenu : public engine::Behaviour, public IClanMenu {
 public:
  static constexpr std::string_view kTab = "findclan_menu";

  engine::Ref<ClansListTab> clansTab;
  engine::Ref<engine::SceneObject> createClanButton;

  void OnEnable() override;
  // The type and rank selectors' indexes: type 2 and rank 0 are "any".
  void onChangeFilter(int typeIndex, int rankIndex);
  void onFindClick(const std::string& text);
  // False (with the level message) below the founding level.
  bool onCreateClanClick();
  void createClan(const data::ClanInfo& clan);
  // Nothing to change here: the form founds clans from this screen.
  void updateClan(std::shared_ptr<data::ClanInfo>) override {}
  void onCreated(const std::string& answer);
  void onCheckReq(const std::string& answer);

  static FindClanMenu& Fill(engine::SceneObject& tab);
};

}  // namespace vexel
