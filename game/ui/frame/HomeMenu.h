#pragma once
// The main menu's home tab: the player's name, title, avatar, level and
// progress, the pack tiles of the left column, the task and news buttons of
// the right column, the play button (or, in a squad, the ready button), the
// free case with its countdown, the owned-case counter and the battle pass's
// end timer. It connects the network and the chat when the menu starts.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Messages.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "game/ui/frame/PositionController.h"

namespace vexel {

struct PackInfo;
class Offer;

namespace data {
class TaskDesc;
}

class HomeMenu : public engine::Behaviour {
 public:
  // The level widget: its label, progress bar and optional progress text.
  struct Rank {
    engine::Ref<engine::ui::Label> label;
    engine::Ref<engine::ui::Sprite> progress;
    engine::Ref<engine::ui::Label> progressLabel;
  };

  static engine::Ref<HomeMenu> Instance;
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::ui::Label> nickname, titul;
  engine::Ref<engine::ui::Sprite> avatar;
  Rank rank;
  engine::Ref<engine::ui::Grid> leftMenuButtons, rightMenuButtons;
  std::shared_ptr<engine::Template> packTile, gunsUnlockTile, offerTile;
  engine::Ref<engine::ui::Label> version;
  engine::Ref<engine::SceneObject> gameModeButtonSquad, gameModeButtonBackground;
  engine::Ref<engine::SceneObject> vkLink, instaLink;
  engine::Ref<engine::SceneObject> squadPanel;
  std::vector<engine::Ref<engine::SceneObject>> squadCharacter;  // one 3D stand per squad row
  engine::Ref<engine::SceneObject> createSquadBtns, playBtn, readyBtn, middleScreenBtns;
  engine::Ref<engine::ui::Label> readyBtnLabel;
  engine::Ref<PositionController> Cam;
  engine::Ref<engine::Transform> _squadCamPosition;
  engine::Ref<engine::ui::Label> _customizeLoadoutText;
  engine::Ref<engine::ui::Button> _battlepassButton;
  engine::Ref<engine::SceneObject> _battlepassEndTimer;
  engine::Ref<engine::ui::Button> _openFreeCaseButton;
  engine::Ref<engine::ui::Label> _openFreeCaseLabel, _openFreeCaseTimerLabel;  // the first's parent is the group
  engine::Ref<engine::ui::Label> _caseCounterLabel;                            // its parent is the badge
  engine::Ref<engine::ui::TextureWidget> _bombRatingTexture, _blitzRatingTexture;  // league icons of bomb and blitz
  engine::Ref<engine::SceneObject> _newsObject;
  bool _hotMarked = false;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Named broadcasts.
  void InvalidateTasks();
  void UpgradeTasks();
  void NotifyUpdate();
  void UpdateName();
  void PlayerJoinSquad();
  void PlayerLeaveSquad();
  void MasterSquad() { RefreshGameMode(); }

  void ShowTask(const std::shared_ptr<data::TaskDesc>& desc);
  void ShowPack(const std::shared_ptr<PackInfo>& info);
  // Opens the offer's dialog (OfferDialogName) with the offer.
  void ShowOffer(const std::shared_ptr<Offer>& offer);
  // The dialog of an offer type ("dialog_offer_1" discount, "dialog_offer_2" bank); null for a type without one.
  static const char* OfferDialogName(int type);
  void DisplayReadyState();
  void UpdateProfileCustoms();
  void onClanTaskProbe(const std::string& answer);
  void onClanProbe(const std::string& answer);
  void LoadRanksTextures();
  void RefreshGameMode();
  void RefreshRanking();
  void FreeCaseStateUpdate();
  void TryShowCaseCounter();
  void ShowOpenFreeCaseLabel();

  // Buttons.
  void onPlayClick();
  void onGameModeClick() { onPlayClick(); }
  void onMarketplaceClick();
  void OpenMarketMenu();
  void onRatingClick();
  void onCareerClick() { onRatingClick(); }
  void onStatisticClick();
  void onFriendsClick();
  void onCreateServer();
  void OnInvClick();
  void OpenArsenalMenu();
  void OpenCharMenu();
  void OnStocksClicK();
  void onBoostX2Click();
  void OnAddsClick();
  void OnUpgradeParams();
  void onReadyClick();
  void OnCustomizeLoadoutClick();
  void onBattlePassClick();
  void onTasksClick();
  void onDailyClick();
  void onOptionsClick();
  void onClanClick();
  void onNewsClick();
  void OnInviteClick();
  void OnDragClick();
  void OpenCaseMenu();
  void onShopClick();
  void OnFreeCaseClick();

  engine::Routine _ShowValidPacks();

 private:
  void Refresh();
  void SetFreeCaseGroup(bool on);
  bool freeCaseScheduled_ = false;
  ENGINE_MESSAGES(HomeMenu)
};

}  // namespace vexel
