/*
 * Fills the screen shown after the own player's death and then hands over to watching others.
 * KilledPlayerFull is the entry: it updates the kill counts, shows the killer's name, health,
 * title and weapon, and schedules FollowSwap. Until then Update keeps the displayed health
 * current; FollowSwap closes the menu and picks someone to follow. _lastKiller links these steps
 * and is also the player that a report names. The two count lists also give the most frequent
 * victim and enemy.
 */
#include "game/ui/battle/HUDDeadTab.h"

#include <algorithm>
#include <array>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/value/Value.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerRequestCode.h"
#include "game/backend/ServerScript.h"
#include "game/battle/BattleControllerScript.h"
#include "game/combat/WeaponScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/net/PhotonPlayer.h"
#include "game/player/PlayerScript.h"
#include "game/ui/battle/BattleUiHooks.h"
#include "game/ui/battle/SpectatorDeadTab.h"
#include "game/ui/battle/TabRow.h"
#include "game/ui/frame/LRButton.h"

namespace vexel {
namespace {

// Weapon ids of deaths without a weapon of the catalogue.
constexpr int32_t kBombDeath = -12, kGrenadeDeath = -3;
// The quick slots of another player's "fi": six slots of kind, number and a weapon's setup.
constexpr size_t kMaxFastInventarShorts = 6 * (2 + GameParamsScript::SETUP_SLOTS);

// These helpers accept an unassigned widget, so a layout without one still shows the rest.
void SetActive(engine::SceneObject* o, bool on) {
  if (o != nullptr) o->SetActive(on);
}
template <class T>
void SetActive(const engine::Ref<T>& c, bool on) {
  if (c) c->gameObject().SetActive(on);
}
void SetText(const engine::Ref<engine::ui::Label>& label, const std::string& text) {
  if (label) label->set_text(text);
}

// The result has seven entries whatever the code's length: three decoded values leave entries 3 to
// 6 at -1, and surplus values are dropped.
std::array<int, 7> Decoded(std::string_view code) {
  std::array<int, 7> setup;
  setup.fill(-1);
  const std::vector<int> values = WeaponScript::decodeBase64(code);
  std::copy_n(values.begin(), std::min(values.size(), setup.size()), setup.begin());
  return setup;
}

// The setup of the weapon the killer held: its last valid one, the current
// one, else the weapon's slot among the first three of its published quick slots.
std::array<int, 7> KillerSetup(PlayerScript& killer, int32_t weaponType) {
  if (!killer.LastValidWeaponSetup.empty()) return Decoded(killer.LastValidWeaponSetup);
  // A setup of "-" counts as none and falls through to the quick slots.
  if (killer.currentWeaponSetup() != "-") return Decoded(killer.currentWeaponSetup());
  std::array<int, 7> none;
  none.fill(-1);
  const PlayerPtr owner = killer.owner();
  const engine::Value* value = owner ? owner->CustomProperties.Find(engine::Value("fi")) : nullptr;
  const auto* shorts = value ? value->TryGet<engine::ShortArray>() : nullptr;
  if (shorts == nullptr) return none;
  // The array is published by another player, so its length is checked before it is decoded.
  if (shorts->size() > kMaxFastInventarShorts) {
    engine::Log::Error("HUDDeadTab: the killer's quick slots are too long (" + std::to_string(shorts->size()) + ")");
    return none;
  }
  const auto slots = GameParamsScript::FastInventarFromShort(*shorts);
  for (size_t i = 0; i < 3; ++i) {
    // A slot counts only if its kind and number match and it carries a setup; the first match
    // wins.
    if (slots[i].fi.Type == InventarType::weapons && slots[i].fi.Num == weaponType && slots[i].ext) return *slots[i].ext;
  }
  return none;
}

int Clamped(int health) { return std::clamp(health, 0, 100); }

}  // namespace

void BattleRoyaleDeadTab::onContinueClick() {
  if (Vexel::BCS) Vexel::BCS->EndGame(EndGameType::lose);
}

void BaseDeadTab::onFollowChange(PlayerScript* newFollow) {
  PlayerScript* own = Vexel::BCS ? Vexel::BCS->ps.get() : nullptr;
  // Only a dead own player can follow someone, so a call that comes after a respawn changes
  // nothing.
  if (own == nullptr || !own->dead) return;
  // Null leaves the choice to SwapFollowTarget. If nobody can be followed, the label shows "...".
  PlayerScript* followed = newFollow == nullptr ? own->SwapFollowTarget(nullptr) : own->FollowTeammate(newFollow);
  if (follow && follow->label) follow->label->set_text(followed != nullptr ? PlainName(followed->playerName()) : "...");
}

// Adds a missing player with a count of 0, so even a mere lookup leaves an entry behind. MostOften
// ignores such zero counts.
int& HUDDeadTab::CountOf(Counts& counts, PlayerScript& character) {
  for (auto& [who, n] : counts)
    if (who.get() == &character) return n;
  return counts.emplace_back(engine::Ref<PlayerScript>(&character), 0).second;
}

std::string HUDDeadTab::MostOften(const Counts& counts) {
  const PlayerScript* own = Vexel::BCS ? Vexel::BCS->ps.get() : nullptr;
  PlayerScript* best = nullptr;
  int most = 0;
  for (const auto& [who, n] : counts) {
    // Skips players that are gone and the own player, who enters the lists by killing himself. On
    // a tie the earlier entry stays: counts of 2, 3 and 3 give the second.
    if (!who || who.get() == own || n <= most) continue;
    best = who.get();
    most = n;
  }
  return best != nullptr ? best->playerName() : std::string();
}

std::string HUDDeadTab::VictimName() const { return MostOften(killedByMe); }
std::string HUDDeadTab::EnemyName() const { return MostOften(killedBy); }

void HUDDeadTab::KilledPlayerFull(PlayerScript* killer, PlayerScript* victim, int32_t weaponType) {
  // A bomb death shows its own tab and nothing else: no counts change and no FollowSwap is
  // scheduled.
  if (weaponType == kBombDeath) {
    SetActive(bombDeadTab.get(), true);
    return;
  }
  // Type 0 is treated as the own player: kills by that type go into killedByMe, and the menu opens
  // only for a victim of that type.
  if (killer != nullptr && killer->type == 0 && victim != nullptr) CountOf(killedByMe, *victim) += 1;
  if (victim == nullptr || victim->type != 0) return;

  if (follow) {
    if (follow->label) follow->label->set_text(PlainName(victim->playerName()));
    follow->gameObject().SetActive(false);
  }
  SetActive(killMenu.get(), true);
  SetActive(bombDeadTab.get(), false);
  SetActive(SpectatorDeadTab, false);
  // The tabs hidden above stay hidden until this delayed call brings back the one that suits the
  // game type.
  Invoke("FollowSwap", 5.0f);

  PlayerScript& shown = killer != nullptr ? *killer : *victim;
  int mine = 0, theirs = 0;
  if (killer != nullptr) {
    mine = CountOf(killedByMe, shown);
    // The current death is counted before it is shown: a second death by the same killer, whom the
    // player has killed once, reads 1 to 2.
    theirs = (CountOf(killedBy, shown) += 1);
  }
  const std::array<int, 7> setup = KillerSetup(shown, weaponType);
  if (Vexel::RM != nullptr)
    for (size_t slot = 1; slot < setup.size(); ++slot)
      if (setup[slot] >= 0) Vexel::RM->inventarWeaponsSkinTex.Item(setup[slot]);
  _lastKiller = &shown;
  // Remembered so that Update redraws only when the health changes.
  _displayHealth = shown.health;

  if (killer != nullptr) {
    SetText(killerNick, PlainName(shown.playerName()));
    DrawHealth(shown.health);
    // The level index counts from 0, so index 4 shows as level 5.
    SetText(_killerLvlLabel, engine::Format("LVL: {0}", shown.facts.levelIndex + 1));
    SetAvatar(avaSprite.get(), std::to_string(shown.avaId()));
    SetText(titulLabel, TitleText(shown.titulId(), shown.facts.levelIndex + 1));
  } else {
    SetText(killerNick, Localize::killed_by_zombie.value_or(""));
    SetText(killerHP, "-");
    SetText(titulLabel, "-");
    if (avaSprite) avaSprite->set_spriteName("");
  }
  ShowWeapon(weaponType, setup[0]);
  SetActive(reportButton.get(), killer != nullptr);
  if (YouVersuskillerLabel) {
    // The killer's name is read back from the killerNick label, so that label must be filled
    // before this.
    YouVersuskillerLabel->set_text(
        Localize::Format("ui_youkillerfrags", mine, theirs, killerNick ? killerNick->text() : std::string()));
    YouVersuskillerLabel->gameObject().SetActive(killer != nullptr);
  }
}

// Shows either a flat picture, for fire and grenade deaths, or the weapon item, never both. The
// picture's width is set again each time.
void HUDDeadTab::ShowWeapon(int32_t weaponType, int skin) {
  const bool fire = weaponType == -9 || weaponType == -8 || weaponType == -6;
  const bool special = fire || weaponType == kGrenadeDeath;
  if (killerWeaponTx) {
    killerWeaponTx->set_width(240);
    killerWeaponTx->gameObject().SetActive(special);
  }
  SetActive(weaponItem.get(), !special);
  if (special) {
    int item = 0;
    if (fire && Vexel::IS) {
      const auto& items = Vexel::IS->itemDesc;
      const auto it = std::find_if(items.begin(), items.end(),
                                   [](const auto& d) { return dynamic_cast<const MolotovItemDesc*>(d.get()) != nullptr; });
      // All three fire ids share the picture of the first Molotov in the catalogue, its position
      // there being the texture's index; -1 clears the picture. A grenade keeps index 0.
      item = it != items.end() ? static_cast<int>(it - items.begin()) : -1;
    }
    if (killerWeaponTx && Vexel::RM != nullptr)
      killerWeaponTx->set_mainTexture(item >= 0 ? Vexel::RM->gameItemsTex.Item(item) : nullptr);
    return;
  }
  if (!weaponItem) return;
  auto& hooks = BattleUiHooks::links();
  // A known skin is drawn by its own id, which takes the place of the weapon's.
  if (skin >= 0) {
    if (BattleUiHooks::Has(hooks.showSkinItem, "showSkinItem")) hooks.showSkinItem(*weaponItem, skin);
  } else if (BattleUiHooks::Has(hooks.showWeaponItem, "showWeaponItem")) {
    hooks.showWeaponItem(*weaponItem, weaponType);
  }
}

// Limits only the text: 130 shows as 100 and -20 as 0. _displayHealth keeps the raw value, so
// Update compares like with like.
void HUDDeadTab::DrawHealth(int health) { SetText(killerHP, Localize::Format("ui_killerhp", Clamped(health))); }

void HUDDeadTab::Update() {
  PlayerScript* shown = _lastKiller.get();
  if (shown == nullptr || shown->health == _displayHealth) return;
  DrawHealth(shown->health);
  _displayHealth = shown->health;
}

void HUDDeadTab::FollowSwap() {
  const BattleControllerScript* bcs = Vexel::BCS.get();
  // Bomb modes continue in the spectator tab, the others with the follow widget.
  const bool bomb = bcs != nullptr && (bcs->gameType == GameType::bomb || bcs->gameType == GameType::clanwarBomb);
  if (bomb)
    SetActive(SpectatorDeadTab, true);
  else if (follow)
    follow->gameObject().SetActive(true);
  SetActive(killMenu.get(), false);
  // Clears the killer mark alone and leaves the player's other highlights.
  if (PlayerScript* k = _lastKiller.get()) k->set_HighlightingFlags(k->HighlightingFlags() & ~PlayerScript::killer);
  if (bcs != nullptr && bcs->gameTypeController_ != nullptr) bcs->gameTypeController_->OnSpectatorModeStart();
  // Null asks for a new target.
  onFollowChange(nullptr);
}

void HUDDeadTab::HideSets() {
  for (const auto& toggle : Sets) SetActive(toggle, false);
}

void HUDDeadTab::onReportClick() {
  if (PlayerScript* k = _lastKiller.get(); k != nullptr && Vexel::SS)
    Vexel::SS->Request(static_cast<int>(ServerRequestCode::BanPlayer), {{"oid", std::to_string(k->onlineId)}},
                       ServerCallback([](const std::string&) {}), false);
  // Hidden whether or not a request went out, so each menu allows one report; the next death by a
  // player shows the button again.
  SetActive(reportButton.get(), false);
}

}  // namespace vexel
