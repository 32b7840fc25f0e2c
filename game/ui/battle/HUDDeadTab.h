#pragma once
// The death screen: the killer panel while the local player is dead, then
// after five seconds the follow bar (or, in the bomb modes, the spectator
// tab); the report of the killer; the battle-royale panel.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Toggle.h"

namespace vexel {

class LRButton;
class PlayerScript;
class SpectatorDeadTab;

class BattleRoyaleDeadTab : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> scoreLabel, killsLabel;
  engine::Ref<engine::ui::Button> continueButton;
  void onContinueClick();
};

class BaseDeadTab : public engine::Behaviour {
 public:
  engine::Ref<LRButton> follow;
  // Only while the local character is dead: null lets the death camera pick.
  void onFollowChange(PlayerScript* newFollow);
};

class HUDDeadTab : public BaseDeadTab {
 public:
  engine::Ref<engine::ui::Label> killerNick, killerHP, _killerLvlLabel, YouVersuskillerLabel, titulLabel;
  engine::Ref<engine::ui::TextureWidget> killerWeaponTx;
  engine::Ref<engine::SceneObject> weaponItem;  // an item cell
  engine::Ref<engine::ui::Sprite> avaSprite;
  std::vector<engine::Ref<engine::ui::Toggle>> Sets;
  engine::Ref<engine::SceneObject> killMenu, reportButton, bombDeadTab, respawnBanner;
  engine::Ref<engine::ui::Label> bombDeadLable;
  engine::Ref<BattleRoyaleDeadTab> brTab;
  engine::Ref<vexel::SpectatorDeadTab> SpectatorDeadTab;

  // A death seen by this client; a killer or victim that is no player character is null.
  void KilledPlayerFull(PlayerScript* killer, PlayerScript* victim, int32_t weaponType);
  void FollowSwap();
  void HideSets();
  void onReportClick();
  std::string VictimName() const;
  std::string EnemyName() const;
  PlayerScript* lastKiller() const { return _lastKiller.get(); }

  void Update() override;

 private:
  ENGINE_MESSAGES_INLINE(HUDDeadTab, FollowSwap)
  using Counts = std::vector<std::pair<engine::Ref<PlayerScript>, int>>;
  static int& CountOf(Counts& counts, PlayerScript& character);
  static std::string MostOften(const Counts& counts);
  void ShowWeapon(int32_t weaponType, int skin);
  void DrawHealth(int health);

  int _displayHealth = 0;
  Counts killedBy, killedByMe;
  engine::Ref<PlayerScript> _lastKiller;
};

}  // namespace vexel
