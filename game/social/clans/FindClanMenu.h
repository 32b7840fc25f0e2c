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
#include "game/social/clans/MyClanDialog.h"

namespace engine::ui {
class Input;
}

namespace vexel {

class ClansListTab;
class LRButton;

class FindClanMenu : public engine::Behaviour, public IClanMenu {
 public:
  static constexpr std::string_view kTab = "findclan_menu";

  // A search longer than the longest clan name finds nothing.
  static constexpr int kFindLimit = MyClanDialog::kNameLimit;

  engine::Ref<ClansListTab> clansTab;
  engine::Ref<engine::ui::Input> findInput;
  engine::Ref<engine::SceneObject> findButton, createClanButton;
  engine::Ref<LRButton> typeFilter, rangFilter;

  // The selectors: every type, and the player's best rank shown without filtering by it.
  void Start() override;
  void OnEnable() override;
  // Both selectors' changes: type 2 and rank 0 are "any".
  void onChangeTypeClick();
  void onChangeRangClick();
  // The search with the search box's text.
  void onFindClick();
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
