/*
 * Carries out what the battle code asks of the HUD and refreshes what changes by itself. Awake
 * publishes the object as the current CombatHud and PlayerHud, Start applies the control layout
 * and hooks up the battle controller, and Init picks the status panel of the game type, on which
 * the later status and star calls depend. Short notices share one pattern: a call shows the widget
 * and stores an end time, and Update hides it once that time has passed. Most calls test their
 * widget first, so a HUD without it ignores them.
 */
#include "game/ui/battle/UIHUD.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/base/Format.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/PlayerConfig.h"
#include "game/app/ResourceManager.h"
#include "game/app/TouchController.h"
#include "game/app/TouchStick.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BattleViewer.h"
#include "game/combat/BulletHitDrawer.h"
#include "game/combat/WeaponScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/net/DizuvoNetwork.h"
#include "game/ui/battle/BattleShop.h"
#include "game/ui/battle/DamageSprite.h"
#include "game/ui/battle/EndScreens.h"
#include "game/ui/battle/HUDBanner.h"
#include "game/ui/battle/HUDPoints.h"
#include "game/ui/battle/MiniMap.h"
#include "game/ui/battle/HUDBar.h"
#include "game/ui/battle/HUDChat.h"
#include "game/ui/battle/HUDDeadTab.h"
#include "game/ui/battle/HUDGunGame.h"
#include "game/ui/battle/HUDKills.h"
#include "game/ui/battle/HUDValue.h"
#include "game/ui/battle/SystemMessages.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/VexelAnchor.h"
#include "game/ui/settings/config/ControlsConfig.h"
#include "game/ui/slots/FastInventarPanel.h"

namespace vexel {
namespace {

void Show(engine::SceneObject* o, bool on) {
  // Compared first, because many callers run every frame and a repeated SetActive with the same
  // value is needless work.
  if (o != nullptr && o->activeSelf() != on) o->SetActive(on);
}
template <class T>
void Show(const engine::Ref<T>& w, bool on) {
  // Switches the object that carries the widget, not just the widget component, so everything
  // under it follows.
  if (w) Show(&w->gameObject(), on);
}
engine::SceneObject* ParentOf(engine::Component* c) {
  // Null for a null component and for one at the root, which Show then ignores.
  if (c == nullptr) return nullptr;
  engine::Transform* p = c->transform().parent();
  return p ? &p->gameObject() : nullptr;
}

BattleControllerScript* Bcs() { return Vexel::BCS.get(); }
GameTypeControllerBase* Mode() { return Bcs() ? Bcs()->gameTypeController_ : nullptr; }
const PlayerConfig* Config() { return Vexel::GPS ? &Vexel::GPS->playerConfig : nullptr; }
bool Cooperative() { return Bcs() && Bcs()->gameMode_ == GameMode::cooperative; }

const WeaponParamsObj* Weapon(int32_t id) {
  // Both ends are checked before the cast to size_t, so -1 and an id equal to the count give null.
  // The slot itself can be empty too, so callers test the result in any case.
  if (!Vexel::IS || id < 0 || id >= Vexel::IS->WeaponCount()) return nullptr;
  return Vexel::IS->weaponParams[static_cast<size_t>(id)].get();
}

// Sets the sign instead of flipping it, so repeated calls agree: 12 and -12 both give -12 for left
// and 12 for right.
float MirroredX(float x, bool left) { return left ? -std::fabs(x) : std::fabs(x); }

void Mirror(engine::SceneObject* o, bool left) {
  if (o == nullptr) return;
  engine::Vector3 s = o->transform().localScale();
  s.x = MirroredX(s.x, left);
  o->transform().set_localScale(s);
}

void Anchor(engine::SceneObject* o, VexelAnchor::Side left, VexelAnchor::Side right, bool lefthanded) {
  // The parameter named left is the side used in left-handed mode, not a side of the screen: the
  // minimap passes TopRight there and moves to the right for left-handed players.
  VexelAnchor* anchor = o ? o->GetComponent<VexelAnchor>() : nullptr;
  if (anchor == nullptr) return;
  anchor->side = lefthanded ? left : right;
  anchor->pixelOffset.x = MirroredX(anchor->pixelOffset.x, lefthanded);
  anchor->set_enabled(false);
  anchor->set_enabled(true);  // re-applies the side and offset
}

}  // namespace

// The settings screens broadcast "ApplyConfig" when the controls change.
ENGINE_MESSAGES_TABLE(UIHUD, ApplyConfig, EventBuyVIPDone)

void UIHUD::Awake() {
  CombatHud::current = this;
  PlayerHud::current = this;
}

void UIHUD::OnDestroy() {
  // Cleared only while it still points here, so a HUD destroyed after another has woken does not
  // wipe out the newer one. The casts bring this to the pointer type being compared.
  if (CombatHud::current == static_cast<CombatHud*>(this)) CombatHud::current = nullptr;
  if (PlayerHud::current == static_cast<PlayerHud*>(this)) PlayerHud::current = nullptr;
}

void UIHUD::Start() {
  ApplyConfig();
  if (hitMarkerGO) animHit = hitMarkerGO->GetComponent<engine::Animation>();
  if (BattleControllerScript* bcs = Bcs()) {
    // The callbacks are stored in other objects and may be called when this HUD is gone, so they
    // capture a Ref and test it instead of capturing a bare this.
    engine::Ref<UIHUD> self(this);
    bcs->OnViewerChanged.push_back([self](IBattleViewer* viewer) {
      if (self) self->UpdateMinimapVisibility(viewer);
    });
    if (bcs->isCompetitiveMatch() && _surrenderButton) {
      // Earlier handlers are dropped, so one click leads to one vote.
      _surrenderButton->onClick.Clear();
      _surrenderButton->onClick.Add(engine::ui::Callback("OnSurrenderButtonClick", [self] {
        if (self) self->OnSurrenderButtonClick();
      }));
    }
  }
  // Hidden at the start in every mode, also when it has just been given its handler.
  Show(_surrenderButton, false);
  _started = true;
}

void UIHUD::set_isVisible(bool visible) {
  _isVisible = visible;
  Show(&gameObject(), visible);
}

PlayerScript* UIHUD::playerScript() {
  // Asked for again as long as it is null, since the local player's character may appear after the
  // HUD.
  if (!_ps && Bcs()) _ps = Bcs()->ps;
  return _ps.get();
}

// Runs from Start and again on each "ApplyConfig" message, so every step has to bear repetition.
// It goes on without a stick as far as it can: the layout and the shoot zone are still applied,
// and only the placing of the stick is left out.
void UIHUD::ApplyConfig() {
  const ObjectsHolderScript* oh = Vexel::OH.get();
  TouchController* tc = Plex2UI::instance ? Plex2UI::instance->tc.get() : nullptr;
  TouchStick* stick = tc ? tc->GetStick(0) : nullptr;
  engine::ui::Sprite* base = stick ? stick->baseSprite.get() : nullptr;
  // Collected once. The positions in the list are what ControlsConfig::Read gets to tell the
  // controls apart, so entries must keep their places even when null.
  if (dragControls.empty()) {
    auto firstSprite = [](engine::SceneObject* o) -> engine::ui::Sprite* {
      return o ? o->GetComponentInChildren<engine::ui::Sprite>(true) : nullptr;
    };
    // The order of the stored layout's records; slot 6 stays empty.
    dragControls = {touchChange, fire, zoom, firstSprite(touchReload.get()), jump, firstSprite(chat.get()), nullptr, base};
  }
  if (stick != nullptr && oh != nullptr) stick->isDynamic = !oh->lsticksStaticMode;
  if (base != nullptr) TouchStick::CalcScaleToFitInch(*base);
  ControlsConfig::Read(dragControls);
  if (shootZone) {
    const float share = oh ? oh->shootZone : 0.0f;
    // The share moves the height between a quarter and three quarters of the screen: at an active
    // height of 1080, 0 gives 270, 0.5 gives 540 and 1 gives 810.
    shootZone->set_height(engine::Mathf::RoundToInt((0.25f + share * 0.5f) * static_cast<float>(Plex2UI::activeHeight)));
  }
  // Read after the fit to inches and the stored layout, so that it takes the scale those two steps
  // leave behind.
  if (stick != nullptr && base != nullptr) stick->offset = base->transform().localScale().x;
  if (!Bcs() || stick == nullptr || base == nullptr) return;
  engine::ui::EventCamera* camera = engine::ui::EventCamera::currentCamera();
  // The camera found is not used further; it is a condition, and without one the stick is not
  // placed.
  if (camera == nullptr) camera = engine::ui::Tools::FindCameraForLayer(gameObject().layer());
  if (camera == nullptr) return;
  const engine::Vector3 worldPos = base->transform().position();
  // Placed at once if the stick is active or this HUD is not. What is left is an active HUD with
  // an inactive stick, where the routine waits for the stick.
  if (!gameObject().activeInHierarchy() || stick->gameObject().activeInHierarchy()) {
    stick->SetPos(worldPos);
  } else {
    StartRoutine(SetStickPosition(engine::Ref<TouchStick>(stick), worldPos));
  }
}

engine::Routine UIHUD::SetStickPosition(engine::Ref<TouchStick> stick, engine::Vector3 worldPos) {
  while (stick && !stick->gameObject().activeInHierarchy()) co_await engine::NextFrame();
  // The loop also ends when the stick is gone, so it is tested once more.
  if (stick) stick->SetPos(worldPos);
}

void UIHUD::SetLeftHandedMode(bool lefthanded) {
  if (Plex2UI::instance && Plex2UI::instance->tc) Plex2UI::instance->tc->SetLeftHandedMode(lefthanded);
  using Side = VexelAnchor::Side;
  Anchor(miniMap.get(), Side::TopRight, Side::TopLeft, lefthanded);
  // The text is aligned to the side the chat is moved to, right for left-handed mode.
  if (chatLabel) chatLabel->set_alignment(lefthanded ? engine::ui::Alignment::Right : engine::ui::Alignment::Left);
  Anchor(chat.get(), Side::BottomRight, Side::BottomLeft, lefthanded);
  Anchor(kills ? &kills->gameObject() : nullptr, Side::TopRight, Side::TopLeft, lefthanded);
  Mirror(twoHandedGO.get(), lefthanded);
  Mirror(weaponSwitch ? &weaponSwitch->gameObject() : nullptr, lefthanded);
  if (lefthanded && weaponSwitch) weaponSwitch->set_flip(engine::ui::Flip::Horizontally);
}

void UIHUD::Init() {
  // The index is the number of the game type; null means that type has no status panel here.
  // Several types share a panel, for example 1 and 3, so all are hidden first and the chosen one
  // is shown afterwards.
  const std::array<engine::SceneObject*, 20> table = {
      nullptr,           survivalStats.get(),   shooterStats.get(), survivalStats.get(), teamsStats.get(),
      nullptr,           ctfStats.get(),        dominatingStats.get(), nullptr,          nullptr,
      gunGameStats.get(), shooterStats.get(),   teamsStats.get(),   shooterStats.get(),  teamsStats.get(),
      teamsStats.get(),  BattleRoyaleStats.get(), nullptr,          teamsStats.get(),    teamsStats.get()};
  for (engine::SceneObject* panel : table) Show(panel, false);
  Show(timer, false);
  const int32_t type = Bcs() ? static_cast<int32_t>(Bcs()->gameType) : -1;
  auto statusOf = [](engine::SceneObject* o) { return o ? o->GetComponent<HUDStatus>() : nullptr; };
  // Missions are taken out before the table is read, because their panel depends on the mission
  // type as well.
  if (type == static_cast<int32_t>(GameType::mission)) {
    curstat = statusOf(Bcs()->missionType == 8 ? survivalStats.get() : mission0Stats.get());
  } else if (type >= 0 && type < static_cast<int32_t>(table.size()) && table[static_cast<size_t>(type)] != nullptr) {
    curstat = statusOf(table[static_cast<size_t>(type)]);
  }
  if (curstat) Show(&curstat->gameObject(), true);
  if (weapons) _weaponsPanel = weapons->GetComponent<engine::ui::Panel>();
  // Transparent until ShowWeaponsSelect sets the alpha to 1.
  if (_weaponsPanel) _weaponsPanel->set_alpha(0);
  if (painVignette) {
    // Kept active with no opacity, so SetPainAlpha has just the alpha to change.
    Show(painVignette, true);
    painVignette->set_alpha(0);
  }
}

void UIHUD::BeginGame() {
  // The parent goes, so whatever surrounds the counter disappears with it.
  if (Cooperative() && frags) Show(ParentOf(frags.get()), false);
  Show(specItems.get(), Mode() && Mode()->canUseSpecItems());
  Show(ammo, true);
  if (banner && Bcs()) banner->PopUpStartBattle(static_cast<int32_t>(Bcs()->gameType));
}

void UIHUD::UpdateAmmo(PlayerScript& ps) {
  if (!ammo) return;
  // Any negative id is no weapon in hand.
  const WeaponParamsObj* params = Weapon(ps.heldWeaponId());
  // A weapon that uses no bullets has nothing to count, so the panel is hidden just as it is for
  // no weapon.
  if (params == nullptr || params->UsingBullets < 1) {
    Show(ammo, false);
    return;
  }
  Show(ammo, true);
  WeaponScript* weapon = ps.weaponGOScript.get();
  // The panel is already visible here; without the weapon's script it keeps its earlier texts.
  if (weapon == nullptr) return;
  if (ammo->label) ammo->label->set_text(std::to_string(weapon->clips));
  if (ammo->labeltotal) ammo->labeltotal->set_text("/" + std::to_string(weapon->bullets));
  if (ammo->sprite && !ammo->names.empty()) {
    // Clamped at both ends: with four names, type 7 takes the last and type -1 the first. The list
    // must not be empty, as size() - 1 would wrap around.
    const size_t i = std::min(ammo->names.size() - 1, static_cast<size_t>(std::max(0, params->BulletsType)));
    ammo->sprite->set_spriteName(ammo->names[i]);
  }
}

// The order matters around the player: chat, minimap and the return from the dead screen are
// handled before the early return, as they must work without a character. Everything after it
// reads the character or is allowed to wait for one.
void UIHUD::Update() {
  const float now = engine::Time::time();
  const ObjectsHolderScript* oh = Vexel::OH.get();
  Show(chat.get(), !(oh && oh->hideChat));
  if (_minimapTaskAt >= 0 && now >= _minimapTaskAt) {
    // A negative time means nothing is planned, so the minimap is decided once per request and not
    // on every frame.
    _minimapTaskAt = -1;
    PlayerScript* viewed = _minimapViewer ? _minimapViewer->character() : nullptr;
    Show(miniMap.get(), viewed != nullptr && !viewed->view3face());
  }
  PlayerScript* ps = playerScript();
  // Back to the battle controls once the local player lives again.
  if (_deadShown && (ps == nullptr || !ps->dead)) HudDisplay(false);
  if (ps == nullptr) return;
  UpdateShop(*ps, now);
  if (hitMarkerGO && now > _redTime) Show(hitMarkerGO.get(), false);
  if (hp) hp->set_value(static_cast<float>(ps->health));
  if (armor) armor->set_value(static_cast<float>(ps->armor));
  // The vignette follows CanMove() directly, so it appears and goes without a call from the mode.
  if (GameTypeControllerBase* mode = Mode()) {
    Show(_freezeVignette.get(), !mode->CanMove());
  }
  UpdateAmmo(*ps);
  if (frags) frags->set_text(std::to_string(Cooperative() ? ps->facts.kills : ps->facts.frags));
  // Text and bar share one end time, so renewing either keeps both on screen.
  if (activityMessage && activityProgress && now > activityMessageTime) {
    Show(activityMessage, false);
    Show(activityProgress, false);
  }
  if (_badConnectionObject && now > _badConnectionTime) Show(_badConnectionObject.get(), false);
  if (weaponPickupSprite && now > _weaponPickupTime) Show(weaponPickupSprite, false);
  if (_telemetryStatsLabel) {
    const bool telemetry = oh && (oh->ShowHUDFPS || oh->ShowHUDPing);
    Show(_telemetryStatsLabel, telemetry);
    if (telemetry && now >= _lastTelemetryUpdate) UpdateTelemetryStatistic();
  }
  if (now >= _lastDisplayPing) {
    // The limit is 200 if no player config is loaded. The ping is looked at every three seconds,
    // so the icon can lag behind by that much.
    const int limit = Config() ? Config()->damagePing : 200;
    Show(badConnectionSprite.get(), oh && oh->CurrentPing() > limit);
    _lastDisplayPing = now + 3;
  }
  // After the hold time the label loses 0.1 per update, about ten updates from full to nothing,
  // and the alpha test then ends the work.
  if (_shopTimerExpiredLabel && now > _expireNotificationShowTime && _shopTimerExpiredLabel->alpha() > 0)
    _shopTimerExpiredLabel->set_alpha(_shopTimerExpiredLabel->alpha() - 0.1f);
}

void UIHUD::UpdateTelemetryStatistic() {
  const ObjectsHolderScript* oh = Vexel::OH.get();
  std::string text;
  if (oh && oh->ShowHUDFPS) text = engine::Format("{0:F0} FPS", static_cast<float>(oh->CurrentFPS()));
  if (oh && oh->ShowHUDPing) {
    // The line break is added only when the frame rate comes first, so the ping alone does not
    // start with an empty line.
    if (!text.empty()) text += "\n";
    const int ping = DizuvoNetwork::offlineMode() ? 0 : oh->CurrentPing();
    text += engine::Format("{0:F0} PING", static_cast<float>(ping));
  }
  if (_telemetryStatsLabel) _telemetryStatsLabel->set_text(text);
  // Rewritten twice a second, which keeps the numbers readable; switching the display on later
  // than that updates it on the same frame.
  _lastTelemetryUpdate = engine::Time::time() + 0.5f;
}

void UIHUD::DamageShow() {
  if (!hitMarkerGO) return;
  Show(hitMarkerGO.get(), true);
  if (animHit) {
    // Stopped before playing, so a second hit during the clip starts it over.
    animHit->Stop();
    animHit->Play("hitmarker");
  }
  _redTime = engine::Time::time() + 0.3f;
}

void UIHUD::ActivityMessage(const std::string& text) {
  if (!activityMessage) return;
  activityMessage->set_text(text);
  Show(activityMessage, true);
  // Lasts 0.3 seconds from the latest call, so a caller keeps the text up by repeating the call.
  activityMessageTime = engine::Time::time() + 0.3f;
}

void UIHUD::ActivityProgress() {
  Show(activityProgress, true);
  activityMessageTime = engine::Time::time() + 0.3f;
}

void UIHUD::ShowBadConnection() {
  Show(_badConnectionObject.get(), true);
  _badConnectionTime = engine::Time::time() + 0.3f;
}

void UIHUD::ActivateWeaponPickupButton(int32_t weaponId) {
  if (!weaponPickupSprite) return;
  const WeaponParamsObj* params = Weapon(weaponId);
  std::string name = params ? params->hudicon : "";
  // A name missing from the atlas is cleared: the button still appears, just without a picture.
  if (!name.empty() && (!weaponPickupSprite->atlas() || !weaponPickupSprite->atlas()->GetSprite(name))) name.clear();
  weaponPickupSprite->set_spriteName(name);
  Show(weaponPickupSprite, true);
  // The caller has to repeat this while the weapon is in reach; 0.2 seconds after the last call
  // Update takes the button away.
  _weaponPickupTime = engine::Time::time() + 0.2f;
}

void UIHUD::DrawAsSpectator(bool isSpectator, bool isArmor) {
  const bool shown = !isSpectator;
  for (engine::SceneObject* o : {miniMap.get(), touchReload.get(), specItems.get()}) Show(o, shown);
  Show(crosshair, shown);
  Show(aimCrosshair, shown);
  Show(hp, shown);
  Show(fire, shown);
  Show(shootZone, shown);
  Show(aim, shown);
  Show(zoom, shown);
  Show(ammo, shown);
  Show(ParentOf(hp.get()), shown);
  Show(touchChange, shown);
  if (curstat) Show(&curstat->gameObject(), shown);
  // Armour needs both conditions, a player's own view and a mode with armour.
  Show(armor, isArmor && shown);
  // The one control here that goes the other way: it is shown to spectators and hidden from
  // players.
  Show(touchDown, isSpectator);
}

void UIHUD::OpenShop() {
  PlayerScript* ps = playerScript();
  // The key opens the shop only in its window; the opening itself is OpenShopManual's.
  if (ps != nullptr && BattleShop && BattleShop->CanOpenShop(*ps)) OpenShopManual();
}

void UIHUD::OpenShopManual() {
  if (BattleShop) BattleShop->gameObject().SetActive(true);
}

// Called every frame, but the window is restarted or the shop closed only when the character or
// its state of life changes. The button and its timer are refreshed on every call.
void UIHUD::UpdateShop(PlayerScript& ps, float now) {
  BattleShopMenu* shop = BattleShop.get();
  if (shop == nullptr) return;
  const bool alive = !ps.dead;
  if (&ps != _shopWatch.get() || alive != _shopWatchAlive) {
    // Worked out before _shopWatch is overwritten. The same character alive again is a respawn and
    // redraws the items; a new character just gets its shopping window.
    const bool respawn = &ps == _shopWatch.get();
    _shopWatch = &ps;
    _shopWatchAlive = alive;
    if (alive) {
      shop->StartShoppingWindow(ps);
      if (IBattleShop* s = respawn ? BattleShopMenu::Instance() : nullptr) s->RedrawItems();
    } else if (IBattleShop* s = BattleShopMenu::Instance()) {
      s->Close();
    }
  }
  const bool open = shop->CanOpenShop(ps);
  Show(weaponShopBtn.get(), open);
  if (!open || !_timerFillSprite) return;
  const BattleControllerScript* bcs = Bcs();
  GameTypeControllerBase* mode = Mode();
  // The filled part is the share of time left: with a window of 20 seconds and 5 to go it is 0.25.
  // A window of zero gives 0 instead of a division by zero, and the shooting range stays full.
  const float window = mode ? mode->ShoppingTime() : 0.0f;
  if (bcs && bcs->gameType == GameType::shootingRange) _timerFillSprite->set_fillAmount(1);
  else _timerFillSprite->set_fillAmount(window > 0 ? std::clamp(shop->TimeToShopping - now, 0.0f, window) / window : 0.0f);
}

void UIHUD::ShowShopTimeExpiredNotification(float time) {
  // Full opacity now; the fade in Update starts when the given time is over.
  if (_shopTimerExpiredLabel) _shopTimerExpiredLabel->set_alpha(1);
  _expireNotificationShowTime = engine::Time::time() + time;
}

void UIHUD::ShowFireControls(bool fireButton, bool shootZoneShown) {
  Show(fire, fireButton);
  Show(shootZone, shootZoneShown);
}

void UIHUD::SetCrosshairSpread(float target) {
  if (crosshair) crosshair->TargetSpread = target;
}

void UIHUD::CloseShop() {
  if (IBattleShop* s = BattleShopMenu::Instance()) s->Close();
}

void UIHUD::ShowWeaponsSelect() {
  if (_weaponsPanel) _weaponsPanel->set_alpha(1);
  Show(weapons.get(), true);
  _hideWeapon = engine::Time::time() + 5;
}

void UIHUD::ChoseWeapon(int num) {
  // The panel is made visible before the slot is chosen, and its five seconds start again with
  // every choice.
  ShowWeaponsSelect();
  if (FastInventarPanel* bar = weapons ? weapons->GetComponentInChildren<FastInventarPanel>(true) : nullptr)
    bar->CurrentSlot(num);
}

void UIHUD::SetTeam(int32_t team) {
  // The team bar is left alone outside team modes, whatever team number arrives.
  if (teams && Mode() && Mode()->isTeamController()) teams->UpdateTeam(team);
}

void UIHUD::ShowKillStreak() {
  PlayerScript* ps = playerScript();
  if (ps == nullptr) return;
  const FastInventar& slot = ps->fastInventar()[5];
  // The number has to be checked because it serves as an index into the weapon textures below; an
  // empty or non-weapon slot hides the button.
  const bool holds = slot.Type == InventarType::weapons && slot.Num >= 0;
  Show(killStreakBtn.get(), holds && Mode() && Mode()->canUseKillstreak());
  // Reset even when nothing is held, so a meter from an earlier weapon does not remain.
  ResetKillStreakState();
  if (!holds) return;
  if (!_killstreakTexture && killStreakBtn)
    _killstreakTexture = killStreakBtn->GetComponentInChildren<engine::ui::TextureWidget>(true);
  if (_killstreakTexture && Vexel::RM) _killstreakTexture->set_mainTexture(Vexel::RM->inventarWeaponsTex[slot.Num]);
}

void UIHUD::HideKillStreak() { Show(killStreakBtn.get(), false); }

void UIHUD::ResetKillStreakState() {
  // For game type 17 the meter is full and ready from the start; elsewhere it begins empty.
  const bool range = Vexel::OH && Vexel::OH->tempMap && Vexel::OH->tempMap->GameType == 17;
  Show(killStreakReady.get(), range);
  if (killStreakFillSprite) killStreakFillSprite->set_fillAmount(range ? 1.0f : 0.0f);
}

void UIHUD::UpdateKillStreakState() {
  const int k = Bcs() ? Bcs()->bonusCounters.Get(BonusVariableType::kills) : 0;
  const PlayerConfig* config = Config();
  // Without a threshold the meter is empty and never ready.
  const int n = config && !config->killStreak.empty() ? config->killStreak[0] : 0;
  if (n <= 0) {
    if (killStreakFillSprite) killStreakFillSprite->set_fillAmount(0);
    Show(killStreakReady.get(), false);
    return;
  }
  // Both counts become float before the division, or 3 kills of 5 would give 0 instead of 0.6. The
  // ready mark appears at 5 of 5 and stays beyond that.
  if (killStreakFillSprite) killStreakFillSprite->set_fillAmount(static_cast<float>(k) / static_cast<float>(n));
  Show(killStreakReady.get(), k >= n);
}

void UIHUD::ChangeCrouchState(bool isCrouch) {
  // Entry 0 is the crouching picture and entry 1 the standing one; exactly one of them is asked to
  // show.
  Show(CrouchSprites[0], isCrouch);
  Show(CrouchSprites[1], !isCrouch);
}

void UIHUD::UpdateSurrenderVotersCountLabel(int32_t votesCount, int32_t playersInTeam) {
  // No votes hide the whole display and leave its text alone. With 3 votes in a team of 5 the bar
  // is at 0.6, and a team size of zero gives 0 instead of dividing by it.
  const bool shown = votesCount >= 1;
  Show(ParentOf(_surrenderProgressSprite.get()), shown);
  Show(_surrenderersCountLabel, shown);
  Show(_surrenderProgressSprite, shown);
  if (!shown) return;
  if (_surrenderersCountLabel)
    _surrenderersCountLabel->set_text(Localize::Format("ui_surrenderVotes", votesCount, playersInTeam));
  if (_surrenderProgressSprite)
    _surrenderProgressSprite->set_fillAmount(
        playersInTeam > 0 ? static_cast<float>(votesCount) / static_cast<float>(playersInTeam) : 0.0f);
}

void UIHUD::OnAllySurrenderVote(const std::string& voterName, int32_t votersCount, int32_t playersInTeam) {
  if (sm)
    sm->ShowMessage(Localize::Format("ui_surrenderTeammate", engine::ui::text::StripSymbolsFully(voterName)),
                    engine::Color(1, 0, 0, 1), 3);
  UpdateSurrenderVotersCountLabel(votersCount, playersInTeam);
}

void UIHUD::OnSurrenderButtonClick() {
  if (Bcs()) Bcs()->VoteForSurrender();
  // Hidden after the click, so the button cannot be pressed again right away.
  Show(_surrenderButton, false);
}

void UIHUD::onVoiceClick() {
  // Each toggle is its own switch: the sound never turns the microphone on.
  const bool audio = voiceAudioToggle && voiceAudioToggle->value();
  const bool micro = voiceMicroToggle && voiceMicroToggle->value();
  // An installed applyMutes replaces the battle controller's own handling; the two are not both
  // called.
  if (applyMutes) applyMutes(audio, micro);
  else if (Bcs()) Bcs()->ChannelApplyMutes(audio, micro);
}

void UIHUD::UpdateMinimapVisibility(IBattleViewer* viewer) {
  // A viewer of another kind becomes null here, and the minimap is then hidden when the delay
  // ends. A second change within the 0.1 seconds replaces the first and starts the delay again.
  _minimapViewer = dynamic_cast<CharacterViewer*>(viewer);
  _minimapTaskAt = engine::Time::time() + 0.1f;
}

void UIHUD::AddKill(const KillLine& line) {
  if (kills) kills->Add(line.left, line.right, line.weaponType, line.leftColor, line.rightColor, line.headshot, line.mine);
}

void UIHUD::KilledPlayerFull(PlayerScript* killer, PlayerScript* victim, int32_t weaponType) {
  // Only a victim of type 0 switches this HUD to its dead screen; the tab is told about the kill
  // either way.
  if (victim != nullptr && victim->type == 0) HudDisplay(true);
  if (HUDDeadTab* tab = deadTab ? deadTab->GetComponent<HUDDeadTab>() : nullptr)
    tab->KilledPlayerFull(killer, victim, weaponType);
}

void UIHUD::HideDeadSets() {
  if (HUDDeadTab* tab = deadTab ? deadTab->GetComponent<HUDDeadTab>() : nullptr) tab->HideSets();
}

void UIHUD::RefreshBattleRoyale(int32_t alive, int32_t kills, int32_t zoneWarning) {
  HUDBattleRoyale* panel = BattleRoyaleStats ? BattleRoyaleStats->GetComponent<HUDBattleRoyale>() : nullptr;
  if (panel == nullptr) return;
  panel->set_playersLabelValue(alive);
  panel->set_killsLabelValue(kills);
  if (HUDTimer* zone = panel->zoneInfo.get()) {
    // A negative value means no warning, so the panel is hidden and its last number is not
    // overwritten.
    zone->gameObject().SetActive(zoneWarning >= 0);
    if (zoneWarning >= 0) zone->set_timer(zoneWarning);
  }
}

void UIHUD::SetSurvTimer(int32_t seconds) {
  HUDTimer* t = SurvTimer.get();
  if (t == nullptr) return;
  // Uses the same convention: negative hides the timer, while zero is a valid time and is shown.
  t->gameObject().SetActive(seconds >= 0);
  if (seconds >= 0) t->set_timer(seconds);
}

namespace {
HUDSurvival* SurvivalPanel(const engine::Ref<engine::SceneObject>& panel) {
  return panel ? panel->GetComponent<HUDSurvival>() : nullptr;
}
}  // namespace

void UIHUD::SetSurvivalValues(const std::vector<std::string>& values, float carFill) {
  HUDSurvival* panel = SurvivalPanel(survivalStats);
  if (panel == nullptr) return;
  // Stops at the shorter of the two lists, so surplus texts are dropped and surplus fields keep
  // their contents.
  for (size_t i = 0; i < values.size() && i < panel->values.size(); ++i)
    if (HUDValue* v = panel->values[i].get()) v->set_value(values[i]);
  // Field 4 carries the car's bar; the fill is clamped, so 1.2 is drawn as 1.
  if (panel->values.size() > 4 && panel->values[4] && panel->values[4]->sprite)
    panel->values[4]->sprite->set_fillAmount(std::clamp(carFill, 0.0f, 1.0f));
}

void UIHUD::ShowNewWave(bool visible, const std::string& label) {
  HUDSurvival* panel = SurvivalPanel(survivalStats);
  if (panel == nullptr) return;
  // The text changes only on showing, so a hiding call may pass an empty label.
  if (visible && panel->waveLabel) panel->waveLabel->set_text(label);
  Show(panel->newWaveScreen.get(), visible);
}

void UIHUD::ShowEndWave(bool visible) {
  if (HUDSurvival* panel = SurvivalPanel(survivalStats)) Show(panel->endWaveScreen.get(), visible);
}

void UIHUD::ShowSurvivalDead(bool dead) {
  // Swaps the two screens without touching _deadShown, so the return to the controls in Update is
  // not triggered by this call; a call with false brings them back.
  Show(hudOff.get(), !dead);
  if (HUDSurvival* panel = SurvivalPanel(survivalStats)) Show(panel->deadTabSurvival.get(), dead);
}

void UIHUD::ShowBattleRoyaleDeadTab() {
  HUDDeadTab* tab = deadTab ? deadTab->GetComponent<HUDDeadTab>() : nullptr;
  if (tab != nullptr && tab->brTab) tab->brTab->gameObject().SetActive(true);
}

void UIHUD::SetBattleRoyaleDeath(int32_t kills, const std::string& place) {
  HUDDeadTab* tab = deadTab ? deadTab->GetComponent<HUDDeadTab>() : nullptr;
  BattleRoyaleDeadTab* panel = tab != nullptr ? tab->brTab.get() : nullptr;
  if (panel == nullptr) return;
  if (panel->killsLabel) panel->killsLabel->set_text(std::to_string(kills));
  if (panel->scoreLabel) panel->scoreLabel->set_text(place);
}

void UIHUD::FollowSwap(float seconds) {
  // Invoked by name after a delay. HudDisplay cancels it with the same string, so both must be
  // renamed together.
  if (HUDDeadTab* tab = deadTab ? deadTab->GetComponent<HUDDeadTab>() : nullptr) tab->Invoke("FollowSwap", seconds);
}

void UIHUD::HudDisplay(bool dead) {
  // Remembered so that Update can tell a dead screen it has to end from controls that are already
  // showing.
  _deadShown = dead;
  HUDDeadTab* tab = deadTab ? deadTab->GetComponent<HUDDeadTab>() : nullptr;
  // A respawn before the switch to spectating cancels it.
  if (!dead && tab != nullptr) tab->CancelInvoke("FollowSwap");
  Show(deadTab.get(), dead);
  Show(hudOff.get(), !dead);
}

void UIHUD::ShowKillBanner(const std::string& victimName) {
  // Without the victim's character there is no avatar, title or level to pass, so zeros stand in
  // for them.
  if (killBanner) killBanner->ShowKillBanner(victimName, 0, 0, 0);
}

void UIHUD::ShowKillBannerOf(const PlayerScript& victim, const std::string& victimName) {
  if (killBanner) killBanner->ShowKillBanner(victimName, victim.avaId(), victim.titulId(), victim.facts.levelIndex);
}

void UIHUD::SetTimerVisible(bool visible) { Show(timer, visible); }
void UIHUD::SetScoreVisible(bool visible) { Show(score.get(), visible); }

void UIHUD::SetTimerText(const std::string& text) {
  if (!timer) return;
  if (engine::ui::Label* l = timer->label()) l->set_text(text);
}

void UIHUD::SetTimer(int32_t seconds) {
  if (timer) timer->set_timer(seconds);
}

void UIHUD::SetStatusVisible(bool visible) {
  if (curstat) Show(&curstat->gameObject(), visible);
}

void UIHUD::SetStatusValue(int32_t index, const std::string& text) {
  // Negative is ruled out before the cast. An index past the panel's fields is ignored, since
  // status panels differ in how many they have.
  if (!curstat || index < 0 || static_cast<size_t>(index) >= curstat->values.size()) return;
  if (HUDValue* value = curstat->values[static_cast<size_t>(index)].get()) value->set_value(text);
}

void UIHUD::ShowRoundEnd(int32_t winnerTeam, const std::string& reason) {
  if (banner) banner->PopUpEndRound(winnerTeam, reason);
}

void UIHUD::ShowTeamChanged() {
  if (banner) banner->PopUpChangeTeam();
}

void UIHUD::SetShopMoney(const std::string& text, bool visible) {
  if (!shopMoneyLabel) return;
  shopMoneyLabel->set_text(text);
  shopMoneyLabel->gameObject().SetActive(visible);
}

void UIHUD::SetTimerColor(const engine::Color& color) {
  if (timer) timer->set_color(color);
}

// Only team modes show the team bar.
void UIHUD::BeginTeams() {
  if (!teams) return;
  teams->gameObject().SetActive(true);
  teams->BeginGame();
}

void UIHUD::RefreshGunGame(int32_t kills, int32_t level, const std::vector<int32_t>& ladder) {
  HUDGunGame* panel = gunGameStats ? gunGameStats->GetComponent<HUDGunGame>() : nullptr;
  if (panel == nullptr) return;
  std::vector<FastInventar> wlist;
  wlist.reserve(ladder.size());
  // The order of the ladder is kept, as the level refers to a place in it.
  for (int32_t id : ladder) wlist.emplace_back(InventarType::weapons, id);
  panel->Refresh(kills, level, wlist);
}

namespace {
// Null when the current panel is of another kind, so star calls in other modes have no effect.
HudStars* Stars(const engine::Ref<HUDStatus>& curstat) { return dynamic_cast<HudStars*>(curstat.get()); }
}  // namespace

void UIHUD::ShowStars(int32_t count) {
  if (HudStars* stars = Stars(curstat)) stars->ShowStars(count);
}

void UIHUD::ToggleStar(int32_t index, const std::string& sprite) {
  if (HudStars* stars = Stars(curstat)) stars->SetStar(index, sprite);
}

void UIHUD::ClearMiniMapPoints() {
  // Points are added one by one and not replaced, so a caller redrawing them clears the list
  // first.
  if (miniMapScript) miniMapScript->customPoints.clear();
}

void UIHUD::AddMiniMapPoint(const engine::Color& color, const engine::Vector3& position, const std::string& sprite,
                            bool blockRotation) {
  if (miniMapScript) miniMapScript->customPoints.emplace_back(sprite, position, color, blockRotation);
}

void UIHUD::AddPoint(const engine::Vector3& position, const engine::Vector3& screen, int32_t templateIndex,
                     int32_t kind) {
  if (!points) return;
  HUDPoints::Point point;
  point.Pos = position;
  point.InCamPos = screen;
  point.Info = {templateIndex, static_cast<HUDPoints::PointType>(kind)};  // unknown kinds make no marker
  points->AddPoint(point);
}

void UIHUD::ShowMessage(const std::string& text, const engine::Color& color, float seconds) {
  if (sm) sm->ShowMessage(text, color, seconds);
}

void UIHUD::ShowBonus(int32_t index, int32_t value, bool gunGame) {
  // Gun game has a bonus list of its own, and the flag alone decides which one is used.
  HUDBonus* list = gunGame ? gungameBonus.get() : bonus.get();
  if (list != nullptr) list->ShowBonus(index, value);
}

void UIHUD::ShowPoint(const engine::Vector3& point, bool headHit) {
  if (hitDrawer) hitDrawer->ShowPoint(point, headHit);
}

void UIHUD::SwitchSightVisibility(bool aiming) {
  if (crosshair) crosshair->SwitchSightVisibility(aiming);
}

void UIHUD::SetPainAlpha(float alpha) {
  if (painVignette) painVignette->set_alpha(alpha);
}

void UIHUD::ClearAimTexture() {
  if (aim) aim->set_mainTexture(nullptr);
}

void UIHUD::HideCrosshair() { Show(crosshair, false); }

// A sniper weapon has its sight, not the crosshair's lines.
static void ActivateLines(HUDCrosshair& c, bool sniper) {
  const int32_t on = HUDCrosshair::Activated;
  // Changes the Activated bits and leaves the others, so a reason for hiding the lines kept in
  // another flag survives.
  c.LinesVisibilityFlags = sniper ? (c.LinesVisibilityFlags & ~on) : (c.LinesVisibilityFlags | on);
}

void UIHUD::FirstPersonCrosshair(bool holdsWeapon, bool sniper) {
  HUDCrosshair* c = crosshair.get();
  if (c == nullptr) return;
  const int32_t on = HUDCrosshair::Activated;
  // Without a weapon the lines keep their state, but the point is switched on in either case.
  if (holdsWeapon) ActivateLines(*c, sniper);
  c->PointVisibilityFlags |= on;
  Show(crosshair, true);
  // Comes after the flags are set, so that it works with the new ones.
  c->TryShowCrosshair();
}

void UIHUD::WeaponChanged(bool holdsWeapon, bool sniper) {
  if (HUDCrosshair* c = crosshair.get(); c != nullptr && holdsWeapon) {
    // The sight of the previous weapon is put away before the lines are set for the new one.
    c->SwitchSightVisibility(false);
    ActivateLines(*c, sniper);
    c->TryShowCrosshair();
  }
  // Outside the block above, so it is also hidden when the player ends up with no weapon.
  Show(aimCrosshair, false);
}

void UIHUD::AimChanged(bool aiming, bool sniper, float spread) {
  if (!aiming) {
    // The texture is removed as well as the widget hidden, so the next aim does not open with the
    // old weapon's picture.
    ClearAimTexture();
    Show(aim, false);
  }
  HUDCrosshair* c = crosshair.get();
  if (c == nullptr) return;
  // A negative spread means that the current one is to be kept.
  if (spread >= 0) c->ResetSpread(spread);
  const int32_t on = HUDCrosshair::Activated;
  if (aiming) {
    // While aiming, both lines and point are off. On leaving, the point returns for any weapon and
    // the lines return unless it is a sniper weapon.
    c->LinesVisibilityFlags &= ~on;
    c->PointVisibilityFlags &= ~on;
  } else {
    c->PointVisibilityFlags |= on;
    ActivateLines(*c, sniper);
  }
  c->TryShowCrosshair();
}

void UIHUD::SetReloadIndicatorVisible(bool visible) { Show(recharge[0], visible); }

void UIHUD::SetCurrentWeaponSight(int sight, engine::Transform* followTarget) {
  if (!crosshair) return;
  crosshair->SetCurrentWeaponSight(sight);
  crosshair->SightPanelFollowTarget = followTarget;
}

void UIHUD::SetSightPanelFollowTarget(engine::Transform* target) {
  if (crosshair) crosshair->SightPanelFollowTarget = target;
}

void UIHUD::ShowActivityBar(const std::string& format, float max, float value, bool showOneMinus) {
  if (!activityProgress) return;
  activityProgress->format = format;
  activityProgress->showOneMinus = showOneMinus;
  // The maximum is set before the value, so the new value is measured against the right scale.
  activityProgress->set_maxvalue(max);
  activityProgress->set_value(value);
  // Shows the bar and renews its 0.3 seconds, so a longer action has to call this repeatedly.
  ActivityProgress();
}

void UIHUD::HideActivityBar() { Show(activityProgress, false); }

namespace {
// Looked up on every call; a chat object without the component gives null and the chat calls do
// nothing.
HUDChat* ChatBox(const engine::Ref<engine::SceneObject>& chat) { return chat ? chat->GetComponent<HUDChat>() : nullptr; }
}  // namespace

void UIHUD::ChatAdd(const std::string& line) {
  if (HUDChat* box = ChatBox(chat)) box->Add(line);
}

void UIHUD::SetRespawnBanner(bool shown, const std::string& text) {
  Show(respawnBanner, shown);
  // The text is written only when showing, so hiding needs no valid text.
  if (shown && respawnBanner) respawnBanner->set_value(text);
}

void UIHUD::ChatClear() {
  if (HUDChat* box = ChatBox(chat)) box->Clear();
}

bool UIHUD::isChat() const {
  const HUDChat* box = ChatBox(chat);
  return box != nullptr && box->isChat;
}

void UIHUD::BeginChat(bool team) {
  if (HUDChat* box = ChatBox(chat)) box->Begin(team);
}

void UIHUD::ShowDamageSprite(float time, const engine::Vector3& source) {
  if (damages) damages->ShowDamageSprite(time, source);
}

void UIHUD::ApplyFlash(const engine::Transform& character, const engine::Vector3& flash) {
  if (!FlashDrawer) return;
  // Duration and strength come from the drawer's own settings; the caller supplies just the
  // character and the place of the flash.
  const FlashbangConf& config = FlashDrawer->config;
  FlashDrawer->ApplyFlash(character, config.fullflashtime, config.flash_alpha, flash);
}

void UIHUD::ResetFlash() {
  if (FlashDrawer) FlashDrawer->ResetFlash();
}

}  // namespace vexel
