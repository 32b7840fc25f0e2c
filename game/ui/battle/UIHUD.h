#pragma once
// The in-battle head-up display, one component on the HUD object under the
// battle scene's UI root. It holds every HUD widget, prepares them for a
// battle, applies the control settings, refreshes bars, ammunition, counters
// and timed indicators each frame, and is the battle's, the weapons' and the
// player's HUD while it lives.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Toggle.h"
#include "game/battle/BattleHud.h"
#include "game/battle/BattleViewer.h"
#include "game/player/PlayerMoveLinks.h"
#include "game/ui/battle/HUDCrosshair.h"
#include "game/ui/battle/HUDFlashDrawer.h"
#include "game/ui/battle/HUDPoints.h"
#include "game/ui/battle/HUDTeams.h"
#include "game/ui/battle/UIAimTexture.h"

namespace engine {
class Animation;
class Texture;
}  // namespace engine

namespace vexel {

class BattleShopMenu;
class KillBanner;
class BulletHitDrawer;
class DamageSprite;
class HUDBanner;
class HUDBar;
class HUDBonus;
class HUDKills;
class HUDStatus;
class HUDTasks;
class HUDTimer;
class HUDValue;
class MiniMap;
class PlayerScript;
class SystemMessages;
class TouchStick;

// The ammunition display: rounds in the magazine, "/" and the reserve, and
// the bullet type's icon.
class HUDAmmo : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> label, labeltotal;
  engine::Ref<engine::ui::Sprite> sprite;
  std::vector<std::string> names;  // icon names by bullet type
};

class UIHUD : public engine::Behaviour, public BattleHud, public PlayerHud {
 public:
  // Bars, counters and panels.
  engine::Ref<HUDBar> hp, armor;
  engine::Ref<HUDAmmo> ammo;
  engine::Ref<engine::SceneObject> score;
  engine::Ref<engine::ui::Label> frags;
  engine::Ref<HUDTimer> timer, SurvTimer;
  engine::Ref<HUDTeams> teams;
  engine::Ref<HUDPoints> points;
  engine::Ref<HUDValue> jetpack, respawnBanner;
  engine::Ref<HUDTasks> tasks;  // the battle tasks' timer and counter
  std::array<engine::Ref<engine::ui::BasicSprite>, 2> recharge;  // indicator, its fill
  std::array<engine::Ref<engine::ui::Widget>, 2> CrouchSprites;  // crouching, standing
  engine::Ref<HUDBonus> bonus, gungameBonus;
  engine::Ref<engine::SceneObject> chat;
  engine::Ref<engine::ui::Label> chatLabel;
  engine::Ref<HUDKills> kills;
  engine::Ref<engine::SceneObject> shooterStats, survivalStats, teamsStats, ctfStats, dominatingStats, gunGameStats,
      mission0Stats, BattleRoyaleStats;
  engine::Ref<engine::SceneObject> specItems, weapons;
  engine::Ref<engine::ui::Panel> _weaponsPanel;
  engine::Ref<UIAimTexture> aim;
  engine::Ref<HUDCrosshair> crosshair, aimCrosshair;
  engine::Ref<BulletHitDrawer> hitDrawer;
  engine::Ref<HUDBanner> banner;
  // Touch controls.
  engine::Ref<engine::ui::Sprite> zoom, fire, fireSniper, jump, weaponSwitch, useActivity;
  engine::Ref<HUDBar> activityProgress;
  engine::Ref<engine::ui::Widget> shootZone;
  engine::Ref<engine::SceneObject> touchReload;
  engine::Ref<engine::ui::Sprite> touchDown, touchChange;
  engine::Ref<engine::SceneObject> twoHandedGO;
  std::vector<engine::Ref<engine::SceneObject>> GrenadesBtns;  // one per grenade of the set; the tutorial hides them
  // Scene references that nothing drives.
  engine::Ref<engine::SceneObject> tutorialMessage;
  std::vector<engine::Ref<engine::SceneObject>> _touchUI;
  std::vector<engine::Ref<engine::ui::Sprite>> dragControls;
  // Messages, overlays and indicators.
  engine::Ref<SystemMessages> sm;
  engine::Ref<DamageSprite> damages;
  engine::Ref<engine::ui::TextureWidget> painVignette;
  engine::Ref<engine::SceneObject> _freezeVignette;
  engine::Ref<HUDFlashDrawer> FlashDrawer;
  engine::Ref<engine::SceneObject> miniMap;
  engine::Ref<MiniMap> miniMapScript;  // the mode controllers set its points
  engine::Ref<engine::SceneObject> badConnectionSprite, _badConnectionObject;
  engine::Ref<engine::ui::Label> activityMessage;
  float activityMessageTime = 0;
  engine::Ref<engine::ui::Sprite> weaponPickupSprite;
  float _weaponPickupTime = 0;
  engine::Ref<engine::SceneObject> hitMarkerGO;
  engine::Ref<engine::Animation> animHit;
  float _redTime = 0;
  float _badConnectionTime = 0, _lastDisplayPing = 0;
  engine::Ref<engine::SceneObject> killStreakBtn;
  engine::Ref<engine::ui::BasicSprite> killStreakFillSprite;
  engine::Ref<engine::SceneObject> killStreakReady;
  engine::Ref<engine::SceneObject> hudOff, deadTab;
  engine::Ref<HUDHorizontalAvatarScore> HorizontalAvatarScore;
  // Shop, voice, telemetry, surrender.
  engine::Ref<engine::SceneObject> weaponShopBtn;
  engine::Ref<engine::ui::BasicSprite> _timerFillSprite;
  engine::Ref<engine::ui::Label> shopMoneyLabel, _shopTimerExpiredLabel;
  float _expireNotificationShowTime = 0;
  engine::Ref<BattleShopMenu> BattleShop;
  engine::Ref<KillBanner> killBanner;
  engine::Ref<engine::ui::Toggle> voiceAudioToggle, voiceMicroToggle;
  engine::Ref<engine::ui::Label> _telemetryStatsLabel;
  float _lastTelemetryUpdate = 0;
  engine::Ref<engine::ui::Label> _surrenderersCountLabel;
  engine::Ref<engine::ui::BasicSprite> _surrenderProgressSprite;
  engine::Ref<engine::ui::Button> _surrenderButton;
  // State.
  engine::Ref<HUDStatus> curstat;
  float _hideWeapon = 0;
  // The voice chat's mutes; the battle controller's when not set.
  std::function<void(bool audio, bool microphone)> applyMutes;

  bool isVisible() const { return _isVisible; }
  void set_isVisible(bool visible);
  PlayerScript* playerScript();

  void Init() override;
  void BeginGame() override;
  void ApplyConfig();
  void SetLeftHandedMode(bool lefthanded) override;
  void DamageShow() override;
  void ActivityMessage(const std::string& text) override;
  void ActivityProgress();
  void ShowBadConnection() override;
  void ActivateWeaponPickupButton(int32_t weaponId) override;
  void DrawAsSpectator(bool isSpectator, bool isArmor) override;
  // The shop key: opens the shop through OpenShopManual while its window lasts.
  void OpenShop() override;
  // The one opener of "BattleShop" (the pause menu's button opens it at any time).
  void OpenShopManual();
  void onBuyWeaponClick() { OpenShop(); }
  void ShowShopTimeExpiredNotification(float time);
  void ShowWeaponsSelect() override;
  void CloseShop() override;
  void ShowFireControls(bool fireButton, bool shootZone) override;
  void SetCrosshairSpread(float target) override;
  void ChoseWeapon(int num) override;
  void SetTeam(int32_t team) override;
  void UpdateKillStreakState() override;
  void ResetKillStreakState() override;
  void ShowKillStreak() override;
  void HideKillStreak() override;
  void ChangeCrouchState(bool isCrouch) override;
  void UpdateSurrenderVotersCountLabel(int32_t votesCount, int32_t playersInTeam) override;
  void OnAllySurrenderVote(const std::string& voterName, int32_t votersCount, int32_t playersInTeam) override;
  void OnSurrenderButtonClick();
  void onVoiceClick();
  void EventBuyVIPDone() {}
  void UpdateTelemetryStatistic();

  // What the battle and the mode controllers call.
  void AddKill(const KillLine& line) override;
  void ShowKillBanner(const std::string& victimName) override;
  void ShowKillBannerOf(const PlayerScript& victim, const std::string& victimName) override;
  void SetTimerVisible(bool visible) override;
  void SetScoreVisible(bool visible) override;
  void SetVisible(bool visible) override { set_isVisible(visible); }
  void SetTimerText(const std::string& text) override;
  void SetTimer(int32_t seconds) override;
  void SetStatusVisible(bool visible) override;
  void SetStatusValue(int32_t index, const std::string& text) override;
  void ShowMessage(const std::string& text, const engine::Color& color, float seconds) override;
  void ShowBonus(int32_t index, int32_t value, bool gunGame) override;
  // What hits show.
  void ShowPoint(const engine::Vector3& point, bool headHit) override;
  void SwitchSightVisibility(bool aiming) override;
  void SetReloadIndicatorVisible(bool visible) override;
  void SetCurrentWeaponSight(int sight, engine::Transform* followTarget) override;
  void SetSightPanelFollowTarget(engine::Transform* target) override;
  void ShowActivityBar(const std::string& format, float max, float value, bool showOneMinus) override;
  void HideActivityBar() override;
  // The bomb modes' banners, shop money, timer colour and minimap marks.
  void ShowRoundEnd(int32_t winnerTeam, const std::string& reason) override;
  void ShowTeamChanged() override;
  void SetShopMoney(const std::string& text, bool visible) override;
  void SetTimerColor(const engine::Color& color) override;
  // The team bar, the gun game's ladder and domination's star row of this battle's panel.
  void BeginTeams() override;
  void RefreshGunGame(int32_t kills, int32_t level, const std::vector<int32_t>& ladder) override;
  void ShowStars(int32_t count) override;
  void ToggleStar(int32_t index, const std::string& sprite) override;
  void ClearMiniMapPoints() override;
  void AddMiniMapPoint(const engine::Color& color, const engine::Vector3& position, const std::string& sprite,
                       bool blockRotation) override;
  // A world marker for this frame, placed through the main camera.
  void AddPoint(const engine::Vector3& position, const engine::Vector3& screen, int32_t templateIndex,
                int32_t kind) override;
  BulletHitDrawer* HitDrawer() override { return hitDrawer.get(); }
  // What the player asks of the HUD.
  bool isChat() const override;
  void BeginChat(bool team) override;
  void ShowSystemMessage(const std::string& text, const engine::Color& colour, float seconds) override {
    ShowMessage(text, colour, seconds);
  }
  void ChatAdd(const std::string& line) override;
  void SetRespawnBanner(bool shown, const std::string& text) override;
  void ChatClear();
  // The death screen in place of the battle controls while the local player is dead.
  void KilledPlayerFull(PlayerScript* killer, PlayerScript* victim, int32_t weaponType) override;
  void HideDeadSets() override;
  void FollowSwap(float seconds) override;
  void RefreshBattleRoyale(int32_t alive, int32_t kills, int32_t zoneWarning) override;
  // Survival's countdown of the pause before a wave; hidden when negative.
  void SetSurvTimer(int32_t seconds) override;
  // Survival's panel values and wave banners.
  void SetSurvivalValues(const std::vector<std::string>& values, float carFill) override;
  void ShowNewWave(bool visible, const std::string& label) override;
  void ShowEndWave(bool visible) override;
  // Survival's death panel in place of the battle controls.
  void ShowSurvivalDead(bool dead) override;
  void ShowBattleRoyaleDeadTab() override;
  void SetBattleRoyaleDeath(int32_t kills, const std::string& place) override;
  void HudDisplay(bool dead) override;
  void ShowDamageSprite(float time, const engine::Vector3& source) override;
  void ApplyFlash(const engine::Transform& character, const engine::Vector3& flash) override;
  void ResetFlash() override;
  void SetPainAlpha(float alpha) override;
  void AimChanged(bool aiming, bool sniper, float spread) override;
  void ClearAimTexture() override;
  void HideCrosshair() override;
  void FirstPersonCrosshair(bool holdsWeapon, bool sniper) override;
  void WeaponChanged(bool holdsWeapon, bool sniper) override;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // The shop's window follows the own character's spawns and deaths; the button shows while it is open.
  void UpdateShop(PlayerScript& ps, float now);
  engine::Ref<PlayerScript> _shopWatch;
  bool _shopWatchAlive = false;
  ENGINE_MESSAGES(UIHUD)
  void UpdateMinimapVisibility(IBattleViewer* viewer);
  engine::Routine SetStickPosition(engine::Ref<TouchStick> stick, engine::Vector3 worldPos);
  void UpdateAmmo(PlayerScript& ps);
  bool _isVisible = true;
  bool _started = false;
  engine::Ref<PlayerScript> _ps;
  engine::Ref<engine::ui::TextureWidget> _killstreakTexture;  // the button's picture, found on first use
  // When the minimap follows the last viewer (-1: not due), and that viewer.
  float _minimapTaskAt = -1;
  engine::Ref<CharacterViewer> _minimapViewer;
  bool _deadShown = false;
};

}  // namespace vexel
