// The match's own duties beside the table, the clock and the local player: the
// matchmaking type, the frame-rate figures, menus and cursor, the pawn lists,
// the battle's chat channel, the tutorial and the console commands.
#include <algorithm>
#include <cstdio>

#include "engine/audio/AudioListener.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/input/KeyCode.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Root.h"
#include "engine/ui/Tools.h"
#include "game/app/AssetHolders.h"
#include "game/app/CachedObject.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/PhotonPrefabPool.h"
#include "game/app/PrefabLoader.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/app/VexelInput.h"
#include "game/app/VexelScreen.h"
#include "game/backend/ServerScript.h"
#include "game/battle/BattleControllerScript.h"
#include "game/combat/MagicItem.h"
#include "game/combat/NetGrenadeScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"

namespace vexel {

using engine::Log;
using engine::Value;

// A copy that could not be made is skipped and the loop goes on. A count of zero or less makes
// nothing, so callers need no check for it.
void BattleControllerScript::PrecacheObject(const engine::Template& prefab, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (engine::SceneObject* o = game::CachedObject::Instantiate(prefab, engine::Vector3::zero, engine::Quaternion::identity))
      game::CachedObject::Destroy(o, 0);
}

namespace {

// Fills the network pool up to `count` copies of the template's object.
void FillPool(PhotonPrefabPool& pool, const std::string& name, int count) {
  // The count is read again after each try, because a name that yields no new copy would otherwise
  // keep this loop running for ever. With one copy cached and a count of 3, two passes bring it to
  // 3. If the first pass leaves it at 1, the break ends it there.
  while (pool.GetCacheCount(name) < count) {
    const int before = pool.GetCacheCount(name);
    pool.Precahce(name);
    if (pool.GetCacheCount(name) <= before) break;  // nothing can be made of it
  }
}

}  // namespace

// Warms up what the weapons fire. Bullets and shells are made and destroyed locally through
// PrecacheObject. Rockets go into the network pool instead, where copies are counted by the
// prefab's name.
void BattleControllerScript::PrecacheWeaponBulletsAndShells() {
  const AssetsScript6* holder = Vexel::ASS6.get();
  if (holder == nullptr) {
    Log::Error("Precache: \"Assets6\" is not loaded");
    return;
  }
  // Each entry's own count is capped at 256, so an entry asking for 1000 makes 256, while one
  // asking for 40 makes 40.
  for (const auto* list : {&holder->Bullets, &holder->Shells})
    for (const auto& entry : *list)
      if (entry.Prefab) PrecacheObject(*entry.Prefab, std::min(entry.Count, 256));
  // The cast gives null when no pool is installed or when it is of another type. Rockets are then
  // left out, with the bullets and shells above already done.
  auto pool = std::dynamic_pointer_cast<PhotonPrefabPool>(DizuvoNetwork::PrefabPool());
  if (!pool) return;
  for (const auto& entry : holder->Rockets)
    if (entry.Prefab) FillPool(*pool, entry.Prefab->name(), std::min(entry.Count, 256));
}

// Follows each grenade item of the catalogue from its description to its template, then to the
// thrown grenade, and from that to the explosion. A missing link in this chain skips the item, or
// just the explosion when the gap is at the end.
void BattleControllerScript::PrecacheGrenadesAndExplosions() {
  InventoryScript* is = Vexel::IS.get();
  ResourceManager* rm = Vexel::RM;
  if (is == nullptr || rm == nullptr) return;
  auto pool = std::dynamic_pointer_cast<PhotonPrefabPool>(DizuvoNetwork::PrefabPool());
  // The same index reads both the item descriptions and the template list, so the loop stops at
  // the shorter of the two.
  const int items = static_cast<int>(std::min<size_t>(is->itemDesc.size(), PrefabLoader<engine::Template>::Length));
  for (int i = 0; i < items; ++i) {
    if (!std::dynamic_pointer_cast<GrenadeItemDesc>(is->itemDesc[static_cast<size_t>(i)])) continue;
    // The shared pointer is held for the whole pass, since magic points into the template's
    // prototype and must not outlive it.
    const std::shared_ptr<engine::Template> item = rm->gameItemsGO[i];
    const MagicGrenade* magic = item ? item->Prototype().GetComponent<MagicGrenade>() : nullptr;
    if (magic == nullptr || !magic->grenadeGO) continue;
    // The thrown grenade is a networked object and goes to the pool by name. Its explosion is
    // warmed locally below, which also happens when there is no such pool.
    if (pool) FillPool(*pool, magic->grenadeGO->name(), 3);
    const auto* grenade = magic->grenadeGO->Prototype().GetComponent<NetGrenadeScript>();
    if (grenade != nullptr && grenade->explosion) PrecacheObject(*grenade->explosion, 3);
  }
}

// Reads skin, weapons and clothes from the player's room properties and passes them to the linked
// precache calls. Returns false, with nothing precached, when a value is malformed, or when
// skipWithoutSkin is set and there is no valid skin. Otherwise a missing value is accepted, with
// skin -1, no weapons or empty clothes standing in for it.
bool BattleControllerScript::PrecachePlayer(const PhotonPlayer& player, bool skipWithoutSkin) {
  const engine::Hashtable& props = player.CustomProperties;
  // The name comes from the player, so it is cut to 32 characters. Here it serves the log lines
  // alone.
  const std::string name = player.name().substr(0, 32);
  const Value* skinValue = props.Find(Value("@s"));
  const Value* weaponsValue = props.Find(Value("fi"));
  const Value* clothesValue = props.Find(Value("@c"));
  // These pointers refer to values held inside props and stay null when the value is absent or of
  // another type. The check below compares the two, which is how it tells a missing value from a
  // wrong one.
  const int32_t* skinId = skinValue ? skinValue->TryGet<int32_t>() : nullptr;
  const auto* weapons = weaponsValue ? weaponsValue->TryGet<engine::ShortArray>() : nullptr;
  const std::string* clothesText = clothesValue ? clothesValue->AsString() : nullptr;
  // Another player's values: the registered bounds hold on receipt, and a
  // value of the wrong kind or size is a bad setup here too.
  const bool bad = (skinValue && !skinId) || (weaponsValue && !weaponsValue->IsNull() && (!weapons || weapons->size() > 54)) ||
                   (clothesValue && !clothesValue->IsNull() && (!clothesText || clothesText->size() > 128)) ||
                   (skipWithoutSkin && !skinId);
  if (bad) {
    Log::Warning("Bad character setup " + name);
    return false;
  }
  // The quick slots' weapons, by catalogue id.
  std::vector<int16_t> ids;
  // Slots that hold no weapon are passed over. The number is checked against the int16_t range
  // before the cast, as 40000 would otherwise wrap to a negative id.
  if (weapons)
    for (const FastInventarExt& slot : GameParamsScript::FastInventarFromShort(*weapons))
      if (slot.fi.Type == InventarType::weapons && slot.fi.Num >= 0 && slot.fi.Num <= INT16_MAX)
        ids.push_back(static_cast<int16_t>(slot.fi.Num));
  if (HasLink(links().precacheWeapons, "precacheWeapons")) links().precacheWeapons(ids);
  // Without a team property, and outside the teams mode, the local player counts as team 0 and
  // everyone else as team 1. In the teams mode -1 is kept and passed on, meaning that no team is
  // known yet.
  int32_t team = props.Get(Value("t")).GetOr<int32_t>(-1);
  if (team == -1 && gameMode_ != GameMode::teams) team = player.IsLocal ? 0 : 1;
  const int32_t skin = skinId ? *skinId : -1;
  const std::string clothes = clothesText ? *clothesText : std::string();
  Log::Info(engine::Format("Precache {0} team {1} skin {2}", name, team, skin));
  if (HasLink(links().precacheDress, "precacheDress")) links().precacheDress(skin, team, clothes);
  return true;
}

// The flag goes up before the map load is asked for, so code run by that call already sees the
// world as loading.
void BattleControllerScript::LoadMap() {
  isLoadingWorldChanges = true;
  if (NO) NO->LoadMap();
}

// The type is a plain string for private and online battles, but a table for an offline one. A
// private room is tested first, so it is reported as such even when offline. The table holds at
// most one reason, with the level checked before the lose points, and it is empty when neither
// applies or the parameters are not loaded.
Value BattleControllerScript::GetMatchmakeType() const {
  if (roomChoice.privateRoom()) return Value("private_battles");
  if (!DizuvoNetwork::offlineMode()) return Value("online");
  engine::Hashtable reason;
  if (const GameParamsScript* gp = Vexel::GPS.get()) {
    if (gp->playerLevel() < gp->minimumLvlForOnline)
      reason.Set(Value("offline_botmatch"), Value("newbie"));
    else if (gp->CurrentLosePoints() >= gp->BotMatchLosePointsThreshold)
      reason.Set(Value("offline_botmatch"), Value("losepoints"));
  }
  return Value(std::move(reason));
}

// Sends the current frame rate, quality level and device model to the server. Each source may be
// missing: the rate then reads 0 and the model is empty. The quality level is stored in the
// preferences whether or not a request went out.
void BattleControllerScript::FPSStats() {
  const int fps = Vexel::OH ? Vexel::OH->GetFPS() : 0;
  const int level = engine::QualitySettings::GetQualityLevel();
  const std::string model = HasLink(links().deviceModel, "deviceModel") ? links().deviceModel() : std::string();
  if (Vexel::SS)
    Vexel::SS->Request(325, {{"fps", std::to_string(fps)}, {"l", std::to_string(level)}, {"m", model}},
                       ServerCallback{}, true);
  Log::Info(engine::Format("FPSStats '{0}/{1}' {2}", model, level, fps));
  engine::Prefs::SetInt("FPSStats", level);
}

// Meant to be called once per frame. It gathers frame rates until the interval runs out, then
// stores their mean as one sample and starts afresh.
void BattleControllerScript::FrameRateSample() {
  const float dt = engine::Time::deltaTime();
  FPStimeleft -= dt;
  // Dividing the time scale by the scaled frame time gives the real rate, so slow motion does not
  // distort it. A frame time of zero adds nothing, which avoids a division by zero. Two frames of
  // 0.02 s and 0.01 s at scale 1 add 50 and 100, giving a sample of 75.
  if (dt > 0) FPSaccum += engine::Time::timeScale() / dt;
  ++FPSframes;
  if (FPStimeleft > 0) return;
  // The array is a ring of 20 samples. The counter itself keeps growing, so with a start at 0 the
  // 21st sample lands in slot 0 again and replaces the oldest.
  FPSarray[static_cast<size_t>(FPSnumInArray % 20)] = FPSframes > 0 ? FPSaccum / static_cast<float>(FPSframes) : 0;
  ++FPSnumInArray;
  FPSaccum = 0;
  FPSframes = 0;
  FPStimeleft = FPSupdateInterval;
  float sum = 0;
  for (float sample : FPSarray) sum += sample;
  FPSworst = std::min(FPSworst, sum / 20.0f);
}

// Brings the score table, cursor, HUD and tutorial in line with the menu's state, then handles the
// key that opens or closes it. The state is read once at the top, so all the steps of one call
// agree, and a toggle at the end reaches the HUD on the next call.
void BattleControllerScript::MenuAndCursor() {
  const bool menu = Vexel::OH && Vexel::OH->isMenu();
  if (_gameProcess != GameProcess::end && ps && hud != nullptr)
    hud->SetScoreVisible(VexelInput::GetKey(static_cast<int>(engine::KeyCode::Tab)));
  // The cursor is locked while no menu is open and the local player, if there is one, is neither
  // paused nor dead. The pause flag tested here is the one from before this call updates it.
  VexelScreen::set_lockCursor(!(menu || (ps && (ps->_paused || ps->dead))));
  if (_gameProcess == GameProcess::game && ps) ps->_paused = menu;
  if (hud != nullptr) hud->SetVisible(!(Vexel::OH && Vexel::OH->emptyScreen) && !menu);
  if (links().tutorialUiActive) {
    // The tutorial's UI should show exactly when the menu does not. It is switched when both are
    // in the same state, and left alone when the link reports no state.
    if (const std::optional<bool> shown = links().tutorialUiActive(); shown && *shown == menu && links().setTutorialUiActive)
      links().setTutorialUiActive(!menu);
  }
  const bool key = VexelInput::GetKeyDown(static_cast<int>(engine::KeyCode::Escape)) ||
                   VexelInput::GetKeyDown(static_cast<int>(engine::KeyCode::BackQuote));
  // The menu key works during play and during a restart. In any other phase it is ignored, though
  // the updates above have still been made.
  if (!key || (_gameProcess != GameProcess::game && _gameProcess != GameProcess::restart)) return;
  if (!HasLink(links().setBattleMenuActive, "setBattleMenuActive")) return;
  if (menu) {
    links().setBattleMenuActive(false);
    // The pause flag is set together with the menu, because the assignment higher up has already
    // run for this call and covers the game phase alone.
    if (ps) ps->_paused = false;
  } else {
    links().setBattleMenuActive(true);
    if (ps) ps->_paused = true;
  }
}

// The master client alone answers, so the room gets one reply instead of one from each client. The
// number passed in is not used.
void BattleControllerScript::ImIn(int32_t) {
  if (!DizuvoNetwork::isMasterClient() || !NO) return;
  if (gameMode_ == GameMode::shooter || gameType == GameType::mission) NO->SendMissionParams(gameTime());
}

// The lists are kept as handles, so that a pawn destroyed within the cache
// time reads as an empty slot instead of a dangling pointer.
const std::vector<Pawn*>& BattleControllerScript::ListPawns() {
  const float now = engine::Time::time();
  if (now >= nextSearchTargetListTime_) {
    // The tag searches walk the scene, so their result is reused for 5 seconds. A pawn that
    // appears in between is listed after the next search.
    nextSearchTargetListTime_ = now + 5;
    pawnRefs_.clear();
    auto add = [this](const char* tag) {
      // An object with the tag but no Pawn still takes a slot, holding null. Callers must
      // therefore test each entry before using it.
      for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag(tag)) pawnRefs_.emplace_back(o->GetComponent<Pawn>());
    };
    add("Player");
    add("Monster");
    // Only the first supply car is listed; the slots of others stay empty.
    const auto cars = engine::SceneObject::FindGameObjectsWithTag("AmmoCar");
    for (size_t i = 0; i < cars.size(); ++i) pawnRefs_.emplace_back(i == 0 ? cars[0]->GetComponent<Pawn>() : nullptr);
    add("ThisPlayerItem");
    add("PlayerItem");
  }
  // The plain pointers are resolved from the handles on every call, even when the search is not
  // repeated. The returned list is a member that the next call rewrites, so it should not be kept.
  targetsGO_.clear();
  for (const engine::Ref<Pawn>& p : pawnRefs_) targetsGO_.push_back(p.get());
  return targetsGO_;
}

// Works like ListPawns, with a search every 3 seconds and two tags. Here objects without a Pawn
// and pawns since destroyed are left out, so the returned list has no null entries.
const std::vector<Pawn*>& BattleControllerScript::getTargets() {
  const float now = engine::Time::time();
  if (now >= refindTargets_) {
    refindTargets_ = now + 3;
    targetRefs_.clear();
    for (const char* tag : {"PlayerItem", "ThisPlayerItem"})
      for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag(tag))
        if (Pawn* pawn = o->GetComponent<Pawn>()) targetRefs_.emplace_back(pawn);
  }
  targets_.clear();
  for (const engine::Ref<Pawn>& p : targetRefs_)
    if (Pawn* pawn = p.get()) targets_.push_back(pawn);
  return targets_;
}

// Copies the table to the clipboard and the log, one row per player with the server id in hex. A
// row with id 255 and name Bob reads "FF Bob". It prints the table as last refreshed and does not
// refresh it.
void BattleControllerScript::CMD_plist() {
  std::string text = "=======================\r\n";
  for (const PlayerInfo* row : playersInfo) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(row->serverId));
    text += std::string(hex) + " " + row->Name + "\r\n";
  }
  engine::Application::systemCopyBuffer = text;
  Log::Info(text);
}

namespace {

// The battle's UI root: the HUD's, else the first of the scene.
engine::ui::Root* BattleUiRoot(BattleHud* hud) {
  // The HUD is reached through an interface, so the cast asks whether the object behind it is also
  // a scene component. With no HUD the cast gives null, and the search falls through to the
  // scene's list.
  if (auto* view = dynamic_cast<engine::Component*>(hud))
    if (engine::ui::Root* root = engine::ui::Root::Find(view->gameObject())) return root;
  const std::vector<engine::ui::Root*> roots = engine::ui::Root::list();
  return roots.empty() ? nullptr : roots.front();
}

}  // namespace

// Toggles the UI by switching its event camera, and gives the local player's view the opposite
// state. The flag flips even when no root or camera is found.
void BattleControllerScript::CMD_clearscreen() {
  _activeHud = !_activeHud;
  if (engine::ui::Root* root = BattleUiRoot(hud))
    if (auto* camera = root->gameObject().GetComponentInChildren<engine::ui::EventCamera>(true))
      camera->set_enabled(_activeHud);
  if (PlayerScript* me = ps.get()) me->SetView(!_activeHud);
}

void BattleControllerScript::CMD_clearhud() {
  engine::ui::Root* root = BattleUiRoot(hud);
  auto* panel = root != nullptr ? root->gameObject().GetComponent<engine::ui::Panel>() : nullptr;
  if (panel == nullptr) {
    Log::Warning("clearhud: no UI root panel");
    return;
  }
  // This is a toggle between hidden and fully opaque. An alpha of 0.4 goes to 0 and the next call
  // sets 1, so a partial value is not restored.
  panel->set_alpha(panel->alpha() > 0 ? 0.0f : 1.0f);
}

// Carries the UI's sound volume over to the audio listener, so it has to run again after that
// setting changes.
void BattleControllerScript::ApplyConfig() { engine::AudioListener::set_volume(engine::ui::Tools::soundVolume); }

void BattleControllerScript::CMD_gametime() { Log::Info(engine::Format("{0} {1}", gameStartTime, gameEndTime_)); }

engine::SceneObject* BattleControllerScript::InstantiateSceneObject(const std::string&, const engine::Vector3&,
                                                                   const engine::Quaternion&, int32_t,
                                                                   const engine::ValueArray&) {
  return nullptr;
}

// Without a channel so far, this just notes the wish to join, and ChannelApplyMutes makes the join
// later. With one already set, the name is worked out again at once, which moves the player when
// the room or team has changed.
void BattleControllerScript::JoinChannel() {
  if (channelName) __RealJoinChannel();
  pendingJoin = true;
}

void BattleControllerScript::__RealJoinChannel() {
  if (DizuvoNetwork::offlineMode()) return;
  const Room* room = DizuvoNetwork::room();
  std::string name = room ? room->Name() : roomChoice.roomName;
  // In the teams mode each team gets a channel of its own: room "abc" gives "abc-1" for team 1.
  // The suffix is added before the encoding, so it is part of the encoded name.
  if (gameMode_ == GameMode::teams && ps) name += "-" + std::to_string(ps->facts.team);
  if (HasLink(links().safeEncodeRoomName, "safeEncodeRoomName")) name = links().safeEncodeRoomName(name);
  // The stored name is the encoded one, so the comparison has to come after the encoding. An equal
  // name means the channel is already the right one, and no leave and join is made.
  if (name == channelName) return;
  // The old channel is left before the new name replaces it, so two channels are not held at once.
  if (channelName && HasLink(links().disconnectChannel, "disconnectChannel")) links().disconnectChannel(1);
  channelName = name;
  if (HasLink(links().joinChannel, "joinChannel")) links().joinChannel(1, name);
}

void BattleControllerScript::ChannelApplyMutes(bool audio, bool microphone) {
  // The first join waits until at least one of the two flags is false. With both true there is no
  // join from here, even if one was asked for.
  if (!(audio && microphone) && pendingJoin) __RealJoinChannel();
}

void BattleControllerScript::DisconnectChannel() {
  if (channelName && HasLink(links().disconnectChannel, "disconnectChannel")) links().disconnectChannel(1);
}

// Creates the tutorial object and starts it by message, with the message chosen by whether this is
// a mission. The battle goes on without a tutorial when the template is missing or no object can
// be made from it.
void BattleControllerScript::StartTutorial() {
  const std::shared_ptr<engine::Template> prefab = engine::Templates::Find(kTutorialTemplate);
  engine::SceneObject* tutorial = prefab ? engine::Instantiate(*prefab) : nullptr;
  if (tutorial == nullptr) {
    Log::Error("No \"TutorialGO\" resource: the battle has no tutorial");
    return;
  }
  tutorial->SendMessage(gameType == GameType::mission ? "StartMissionTutor" : "StartCreatingTutor");
  tutorialGO = tutorial;
}

void BattleControllerScript::TutorialShowAll(int32_t step) {
  if (links().tutorialShowAll) links().tutorialShowAll(step);
}

}  // namespace vexel
