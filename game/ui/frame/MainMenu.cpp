/*
 * Runs the main menu from its start-up routine to its shop shortcuts, and keeps the player's
 * squad, incoming links and the dressed character in the menu room. Start launches one coroutine
 * that prepares the character, opens the dialogs that are due, loads ads and finally opens a
 * waiting link. Update keeps the squad's chat channel and master current. The squad code, owner
 * and master are static, so they outlive a menu object and the next one picks the squad up again.
 * Chat, squad panel, profile and shop are reached through MenuHooks.
 */
#include "game/ui/frame/MainMenu.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <stack>
#include <string_view>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/value/Hashtable.h"
#include "engine/value/Value.h"
#include "game/app/GameUtils.h"
#include "game/app/Localize.h"
#include "game/app/MusicManagerScript.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/app/VexelAnalytics.h"
#include "game/app/VexelInput.h"
#include "game/app/VexelScreen.h"
#include "game/backend/ServerRequestCode.h"
#include "game/backend/ServerScript.h"
#include "game/combat/WSkinMeshResources.h"
#include "game/combat/WeaponScript.h"
#include "game/data/DressDescObj.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/JsonRead.h"
#include "game/data/MissionBox.h"
#include "game/data/SkinDescObj.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponSkins.h"
#include "game/net/DizuvoNetwork.h"
#include "game/platform/XADS.h"
#include "game/ui/frame/DeepLink.h"
#include "game/ui/frame/HeadPanel.h"
#include "game/ui/frame/MessageBox.h"
#include "game/ui/frame/ModalChild.h"
#include "game/ui/frame/ModalPanel.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {

std::optional<std::string> MainMenu::SquadCode;
std::shared_ptr<MainMenu::ExpectedTeamInRoom> MainMenu::ExpectedTeamInRoomAndSquad =
    std::make_shared<MainMenu::ExpectedTeamInRoom>();
int MainMenu::squadOwnerId = 0;
int MainMenu::squadMasterId = 0;

namespace {

constexpr int kSquadSlot = 2;
// Stands for "no map": it is the fallback when no random map can be drawn, and a last battle with
// this id opens no post-battle dialogs.
constexpr int64_t kNoMap = INT64_MAX;

MenuHooks& H() { return MenuHooks::hooks(); }

// The confirmation box's OK button.
bool MessageBoxAccepted() { return vexel::MessageBox::current && vexel::MessageBox::current->modalResult == 1; }

std::string Channel() { return "sq" + MainMenu::SquadCode.value_or(std::string()); }

// The whole text has to be a number that fits an int: "12" gives 12, while "", "12a" and an
// overflow give 0. OnSquadAnswer relies on this 0 as its refusal.
int ToInt(std::string_view text) {
  int value = 0;
  const auto* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end ? value : 0;
}

void SetSquadProperty(const std::optional<std::string>& code) {
  engine::Hashtable props;
  // Leaving a squad sends an empty value under the same key, so the other clients see the old code
  // replaced.
  props.Set(engine::Value(std::string("sq")), code ? engine::Value(*code) : engine::Value());
  DizuvoNetwork::SetPlayerCustomProperties(&props);
}

}  // namespace

// ---- expected team

bool MainMenu::ExpectedTeamInRoom::IsPresetedTeamKey(int& team) const {
  // Judges the shared static expectation, not the object it is called on. The team stays -1 until
  // both the squad and the room have matched.
  team = -1;
  const ExpectedTeamInRoom* expected = ExpectedTeamInRoomAndSquad.get();
  if (!expected) return false;
  // Checked only when a squad is expected. A linked room sets none, so there the room name alone
  // decides.
  if (expected->ExpectedSquad) {
    const PlayerPtr player = DizuvoNetwork::player();
    if (!player) return false;
    const engine::Value* sq = player->CustomProperties.Find(engine::Value(std::string("sq")));
    const std::string* text = sq ? sq->AsString() : nullptr;
    if (!text || *text != *expected->ExpectedSquad) return false;
  }
  Room* room = DizuvoNetwork::room();
  if (!room || !expected->ExpectedRoomName || *expected->ExpectedRoomName != room->Name()) return false;
  team = expected->ExpectedTeam;
  return team >= 0;
}

void MainMenu::ExpectedTeamInRoom::Reset() {
  ExpectedTeam = -1;
  ExpectedRoomName.reset();
  ExpectedSquad.reset();
}

// ---- life

MainMenu* MainMenu::meinMenu() { return dynamic_cast<MainMenu*>(Plex2Menu::instance()); }

bool MainMenu::isSquadMaster() { return Vexel::GPS && squadMasterId == Vexel::GPS->playerId; }

void MainMenu::set_roomCamera(engine::Camera* camera) {
  // The old camera goes off before the new one goes on; setting the same camera again does not
  // switch it off in between. Null just turns the present one off.
  if (roomCamera_ && roomCamera_.get() != camera) roomCamera_->gameObject().SetActive(false);
  if (camera) camera->gameObject().SetActive(true);
  roomCamera_ = camera;
}

void MainMenu::Awake() { Plex2Menu::Awake(); }

void MainMenu::Start() { StartRoutine(Initialize()); }

void MainMenu::OnDestroy() {
  Plex2Menu::OnDestroy();
  MenuHooks::Call(H().chatDisconnect, "chatDisconnect");
}

void MainMenu::Update() {
  // Runs each frame while in a squad, so chat joining and the choice of master need no timer of
  // their own.
  if (isSquad()) UpdateSquad();
  if (VexelInput::GetKeyDown(static_cast<int>(engine::KeyCode::Escape))) HandleEscape();
}

// ---- start-up

engine::Routine MainMenu::Initialize() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (!gps) co_return;
  MenuHooks& h = H();
  // The static squad code can survive from before this menu was created, for example across a
  // battle; the chat side is then told again.
  if (isSquad()) {
    MenuHooks::Call(h.chatAddSquadClient, "chatAddSquadClient");
    // The greeting is sent only if the squad's channel is already open; otherwise UpdateSquad goes
    // on joining it.
    if (MenuHooks::Call(h.chatCanChatChannel, "chatCanChatChannel", Channel()))
      MenuHooks::Call(h.chatSendTextMessage, "chatSendTextMessage", kSquadSlot, Localize::T("zr_chatinsquad"));
    if (Vexel::OH && Vexel::OH->tempMap)
      MenuHooks::Call(h.squadSetModeGlobal, "squadSetModeGlobal", Vexel::OH->tempMap->GameType);
  }
  if (Vexel::MM) Vexel::MM->ChangeMusic(Vexel::MM->currentMusicIndex());
  if (!head) head = gameObject().GetComponentInChildren<HeadPanel>(true);
  VexelScreen::set_lockCursor(false);
  if (Vexel::OH) {
    // The player model is fetched right after this wait, so the UI assets have to be ready first.
    co_await Vexel::RM->WaitPrecacheUI();
    onPlayerModelsLoaded();
  }
  ApplyDress();
  data::MissionBox::invalidate();

  // Post-battle dialogs: the rate-app dialog takes the offers' place.
  bool offersDue = true;
  // Two levels of absence: the pointer is null without the holder, and the optional is empty when
  // no battle was played. Both are tested before the map is read.
  const std::optional<TempMap>* last = Vexel::OH ? &Vexel::OH->lastTempMap : nullptr;
  if (last && *last && (*last)->Id != kNoMap && !(*last)->mapName.ends_with("sr_tutorial")) {
    const int now = Vexel::SS ? Vexel::SS->UnixTime() : 0;
    // The dialog may return 57600 seconds, 16 hours, after it was last shown, and only while
    // "rateapp" is 0. Without a server the time is 0, so it is not due.
    const bool rateDue =
        engine::Prefs::GetInt("rateapp", 0) == 0 && engine::Prefs::GetInt("rateappt", 0) + 57600 < now;
    if (engine::Prefs::GetInt("games_played", 0) == 3 && rateDue) {
      // The offers are put off, not dropped: the flag lets ShowOffers open them later.
      needShowOffers = true;
      engine::Prefs::SetInt("rateappt", now);
      ShowRateApp();
      offersDue = false;
    } else {
      const bool lucky = engine::Random::Range(0, 2) == 0 || gps->isVIP() || gps->playerVoices > 0;
      const std::optional<EndGameStats>& stats = gps->lastBattleStats;
      // A left battle never leads to the video dialog. Otherwise a lucky player gets it after any
      // result, an unlucky one only after a battle not won or won without more frags than deaths:
      // a win with 10 frags and 4 deaths shows nothing, one with 4 and 10 does.
      if (stats && stats->endGameType != EndGameType::exit &&
          (lucky || stats->endGameType != EndGameType::win || stats->playerFrags <= stats->deadTimes))
        Plex2UI::FindAndOpenDialog("dialog_video2");
    }
  }

  const std::string locked = engine::Prefs::GetString("competitiveIsLockedTime", "");
  const std::optional<int64_t> lockedUnix = data::JsonRead::ParseDateTime(locked);
  // Missing or unreadable text becomes the earliest possible time, which lies before any real
  // moment.
  gps->set_competitiveIsLockedTime(lockedUnix ? std::chrono::sys_seconds(std::chrono::seconds(*lockedUnix))
                                              : std::chrono::sys_seconds::min());
  // A player without a name is asked for one first, and the offers are not opened on this start.
  if (gps->playerName().empty()) {
    Plex2UI::FindAndOpenDialog("dialog_name");
  } else if (offersDue) {
    Plex2UI::FindAndOpenDialog("OffersPopup");
  }
  if (Vexel::OH) Vexel::OH->FillFriendsRating();
  SendClosedGame();
  gps->battleCount = engine::Prefs::GetInt("battleCount", 1);
  StartRoutine(LoadAds());
  // The link is handled only after the loading screen has gone, so its question does not open
  // behind it.
  if (Vexel::OH) co_await Vexel::OH->EndLoadingAfterWait();
  if (!engine::Prefs::HasKey("first_menu")) {
    engine::Prefs::SetInt("first_menu", 0);
    gps->SendAnalyticsEvent("custom", {{"main_menu", engine::Value(std::string("first_enter"))}}, true);
  }
  StartRoutine(DeepLinkOpen());
}

engine::Routine MainMenu::LoadAds() {
  // Ads that were never initialised end the routine, as waiting would not help; low memory is
  // treated as passing and retried below.
  if (!XADS::isInitialized()) {
    engine::Log::Error("ADS not init");
    co_return;
  }
  // Memory is checked again after each delay. The loop also ends when the holder disappears, as
  // there is nothing left to ask.
  while (Vexel::OH && Vexel::OH->IsWeakDeviceForAds(AdsRAMRequirementsType::LoadAds)) {
    engine::Log::Info("Wait good ram");
    co_await engine::WaitForSeconds(Vexel::OH->AdLoadRetryDelay);
  }
  engine::Log::Info("Device is good. Load ads");
  XADS::LoadAds(XADS::AdvertisementType::Rewarded);
  XADS::LoadAds(XADS::AdvertisementType::Interstitial);
}

void MainMenu::ShowOffers() {
  // Opens the offers at most once for each time they were put off.
  if (!needShowOffers) return;
  Plex2UI::FindAndOpenDialog("OffersPopup");
  needShowOffers = false;
}

void MainMenu::ShowRateApp() { Plex2UI::FindAndOpenDialog("dialog_rateapp"); }

void MainMenu::SendClosedGame() {
  const std::string text = engine::Prefs::GetString("game_closed", "");
  if (text.empty()) return;
  std::vector<std::string> parts;
  // Splits at each ';' and keeps empty fields, so "a;;b" gives three parts and the positions used
  // below do not shift.
  for (size_t from = 0;;) {
    const size_t cut = text.find(';', from);
    parts.push_back(text.substr(from, cut == std::string::npos ? std::string::npos : cut - from));
    if (cut == std::string::npos) break;
    from = cut + 1;
  }
  if (parts.size() < 5) {
    engine::Log::Error("Error: game_closed length not correct");
    return;
  }
  if (Vexel::GPS) {
    // The fields are sent by position; any beyond the fifth are ignored.
    auto v = [&](size_t i) { return engine::Value(parts[i]); };
    Vexel::GPS->SendAnalyticsEvent(
        "level_finish",
        {{"game_mode", v(0)}, {"level_name", v(1)}, {"level_count", v(2)}, {"result", v(3)}, {"time", v(4)}}, true);
  }
  // Emptied so that the same finished level is not reported at the next start.
  engine::Prefs::SetString("game_closed", "");
}

// ---- squads

void MainMenu::JoinSquad(const std::string& name, bool master) {
  std::string code = name;
  // Codes are kept in upper case, so "ab12" and "AB12" lead to the same squad and channel. The
  // unsigned char matters because toupper is undefined for negative values.
  std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  SquadCode = code;
  // Provisional until the server answers: a creator already counts as owner, anyone else has 0,
  // the value for an unknown owner.
  squadOwnerId = master && Vexel::GPS ? Vexel::GPS->playerId : 0;
  SetSquadProperty(SquadCode);
  OnlyDebug::ColoredMessage(engine::Format("Request join lobby, squad {0}, is master: {1}", code, master), "",
                                 "#A569BD");
  MenuHooks::Call(H().chatAddSquadClient, "chatAddSquadClient");
  if (Vexel::SS) {
    // The answer may come after this menu is destroyed; the reference then tests false and the
    // answer is dropped.
    engine::Ref<MainMenu> self(this);
    Vexel::SS->Request(static_cast<int>(ServerRequestCode::SQUAD), {{"key", code}, {"master", master ? "1" : "0"}},
                       [self](const std::string& answer) {
                         if (self) self->OnSquadAnswer(answer);
                       },
                       false);
  }
  Vexel::SendMonoMessage("PlayerJoinSquad", {});
}

void MainMenu::OnSquadAnswer(const std::string& answer) {
  // The answer is the owner's id as text. A 0 or text that is no number means refusal, and the
  // squad already set by JoinSquad is undone.
  squadOwnerId = ToInt(answer);
  if (squadOwnerId != 0) return;
  Plex2UI::MessageBox(Localize::T("ui_nosquaderror"), nullptr);
  OnlyDebug::ColoredMessage("Leave squad because incorrect answer: " + answer, "", "#A569BD");
  LeaveSquad();
}

void MainMenu::UpdateSquad() {
  MenuHooks& h = H();
  const std::string channel = Channel();
  if (!MenuHooks::Call(h.chatCanChatChannel, "chatCanChatChannel", channel)) {
    // A reference into SquadCode, not a copy: LeaveSquad empties it, so `code` must not be read
    // after that call.
    const std::string& code = *SquadCode;
    const float now = engine::Time::time();
    // The first frame without a channel sets a deadline 5 seconds ahead: starting at 20 it is 25,
    // and the first frame later than that leaves the squad. Until then the join is requested in
    // every frame.
    if (auto due = lastJoinAttemptTime.find(code); due != lastJoinAttemptTime.end()) {
      if (due->second < now) {
        LeaveSquad();
        return;
      }
    } else {
      lastJoinAttemptTime[code] = now + 5;
    }
    MenuHooks::Call(h.chatJoinChannel, "chatJoinChannel", kSquadSlot, channel);
    return;
  }
  // The owner is master while present, otherwise the member with the lowest id. With members 7, 12
  // and 30 and owner 12 it is 12; once 12 has left it is 7. Every client works from the same rule,
  // so no vote is needed. An empty list leaves INT_MAX, which matches no ordinary player.
  int master = INT_MAX;
  bool owner = false;
  for (const std::string& id : MenuHooks::Call(h.squadMemberIds, "squadMemberIds")) {
    const int n = ToInt(id);
    owner = owner || n == squadOwnerId;
    master = std::min(master, n);
  }
  if (owner) master = squadOwnerId;
  const int before = squadMasterId;
  // Stored before the message goes out, so receivers that call isSquadMaster see the new master.
  // The message is sent only on a change, not in every frame.
  squadMasterId = master;
  if (before != master) Vexel::SendMonoMessage("MasterSquad", {});
  if (MenuHooks::Call(h.squadPanelActive, "squadPanelActive")) MenuHooks::Call(h.squadMainUpdate, "squadMainUpdate");
}

void MainMenu::LeaveSquad() {
  // The deadline is found by the code, so it has to go before the code is reset. Joining the same
  // squad again then gets a full 5 seconds.
  if (SquadCode) lastJoinAttemptTime.erase(*SquadCode);
  SquadCode.reset();
  SetSquadProperty(std::nullopt);
  MenuHooks& h = H();
  MenuHooks::Call(h.chatDisconnectChannel, "chatDisconnectChannel", kSquadSlot);
  MenuHooks::Call(h.chatRemoveSquadClient, "chatRemoveSquadClient");
  Vexel::SendMonoMessage("PlayerLeaveSquad", {});
}

void MainMenu::InviteUserToSquad(const std::string& userId, const std::string& squadId) {
  MenuHooks& h = H();
  for (int member : MenuHooks::Call(h.squadMemberPlayerIds, "squadMemberPlayerIds"))
    if (std::to_string(member) == userId) {
      engine::Log::Info("Player already in squad");
      return;
    }
  // The sender's server id travels with the invitation; "0" stands in when there is no server
  // object.
  const std::string own = Vexel::SS ? std::to_string(Vexel::SS->serverId()) : std::string("0");
  MenuHooks::Call(h.chatSendSystemMessage, "chatSendSystemMessage", userId, std::string("inviteSq"), squadId, own);
  MenuHooks::Call(h.chatOnSendSquadInvite, "chatOnSendSquadInvite", userId, squadId);
}

// ---- links

engine::Routine MainMenu::DeepLinkOpen() {
  // Links wait until the network is connected and ready, since joining a squad or room depends on
  // it.
  co_await engine::NextFrame();
  while (!DizuvoNetwork::connectedAndReady()) co_await engine::NextFrame();
  ObjectsHolderScript* root = Vexel::OH.get();
  if (!root) co_return;
  std::stack<std::string>& links = root->deepLinks();
  engine::Log::Info("Deep Links count " + std::to_string(links.size()));
  if (!links.empty()) {
    // Only the link added last is opened. The older ones are thrown away below, so the player does
    // not face a row of questions, and a link that cannot be read is dropped as well.
    const std::string text = links.top();
    links.pop();
    if (const std::optional<DeepLink> link = DeepLink::Read(text)) HandleLink(*link);
  }
  while (!links.empty()) links.pop();
}

void MainMenu::HandleLink(const DeepLink& link) {
  engine::Ref<MainMenu> self(this);
  switch (link.kind) {
    case DeepLink::Kind::Profile:
      MenuHooks::Call(H().openProfile, "openProfile", link.profileId);
      break;
    case DeepLink::Kind::Squad: {
      // A link can come from anyone: the player agrees before the squad changes.
      const std::string code = link.squadCode;
      Plex2UI::ConfirmationDialog(engine::Format(Localize::T("ui_deeplink_squad", "Join the squad {0}?"), code), [self, code] {
        // The callback checks the box's result itself, so closing it without OK leaves the present
        // squad alone.
        if (self && MessageBoxAccepted()) self->JoinSquad(code, false);
      });
      break;
    }
    case DeepLink::Kind::Room: {
      // The whole link is copied for the same reason; the join still needs its game type and code.
      const DeepLink copy = link;
      Plex2UI::ConfirmationDialog(engine::Format(Localize::T("ui_deeplink_room", "Join the room {0}?"), link.roomName), [self, copy] {
        if (self && MessageBoxAccepted()) self->JoinLinkedRoom(copy);
      });
      break;
    }
  }
}

void MainMenu::JoinLinkedRoom(const DeepLink& link) {
  // The player enters alone: the old squad is left before the new expectation replaces the shared
  // one.
  LeaveSquad();
  // The code packs two values: the lowest bit is the team, the remaining bits the number of
  // players. 21 gives team 1 and 10 players.
  ExpectedTeamInRoomAndSquad = std::make_shared<ExpectedTeamInRoom>(link.code & 1, link.roomName, std::nullopt);
  const int64_t map = Vexel::OH ? Vexel::OH->randomMap(link.gameType, false) : kNoMap;
  online::RoomCreateOptions rco(link.roomName, link.gameType, map, false, "", online::SubGameType::deepLink, 0,
                                std::nullopt, false);
  rco.ExpectedPlayersCount = link.code >> 1;
  rco.warmup = true;
  // When set, this function takes the place of the online manager and receives the same options.
  if (ensureJoinOrCreate) {
    ensureJoinOrCreate(std::move(rco));
  } else if (online::OnlineManager::Instance) {
    online::OnlineManager::Instance->EnsureJoinOrCreate(std::move(rco));
  } else {
    engine::Log::Error("MainMenu: no online manager to join the linked room");
  }
}

// ---- the room model

void MainMenu::ApplyDress() {
  // Works on the menu currently shown; without one, or without player data, there is nothing to
  // dress.
  MainMenu* menu = meinMenu();
  if (!menu || !Vexel::GPS) return;
  menu->ApplyDress(Vexel::GPS->playerSkin, Vexel::GPS->playerClothes(), 0);
}

void MainMenu::ApplyDress(int playerSkin, const std::vector<int>& tempClothes, int team) {
  if (!roomCharacter) return;
  engine::Transform& anchor = roomCharacter->transform();
  // The dressed model is by convention the anchor's first child, which is why onPlayerModelsLoaded
  // attaches it before dressing.
  engine::SceneObject* model = anchor.childCount() > 0 ? &anchor.GetChild(0)->gameObject() : nullptr;
  if (!model && !Vexel::ASS5) return;
  const InventoryScript* inventory = Vexel::IS.get();
  const int skins = inventory ? static_cast<int>(inventory->skins.size()) : 0;
  // A skin outside the list falls back to 0. With an empty list even 0 is out of range, so the
  // lookup below tests it again.
  const int skin = playerSkin >= 0 && playerSkin < skins ? playerSkin : 0;
  std::vector<int> clothes = tempClothes;
  if (skin < skins && inventory->skins[static_cast<size_t>(skin)] &&
      !inventory->skins[static_cast<size_t>(skin)]->defaultDress.empty()) {
    // Default clothes fill only the slots that are negative, meaning empty: {-1, 5} with a default
    // of id 12 for slot 0 becomes {12, 5}. What the player wears is never replaced.
    modClothes = tempClothes;
    for (const DressDescObj* d : inventory->skins[static_cast<size_t>(skin)]->defaultDress) {
      if (!d) continue;
      const int slot = InventoryDressDesc::SlotOf(d->group);
      if (slot >= 0 && slot < static_cast<int>(modClothes.size()) && modClothes[static_cast<size_t>(slot)] < 0)
        modClothes[static_cast<size_t>(slot)] = d->id;
    }
    clothes = modClothes;
  }
  if (model) {
    std::string joined;
    // The message is one text of skin, team and clothes: skin 3, team 0 and clothes {12, 5} arrive
    // as "3;0;12;5". The receiver has to read them in this order.
    for (size_t i = 0; i < clothes.size(); ++i) joined += (i ? ";" : "") + std::to_string(clothes[i]);
    model->SendMessage("DressSkin", engine::Value(engine::Format("{0};{1};{2}", skin, team, joined)),
                       engine::SendMessageOptions::DontRequireReceiver);
  }
  // Done after dressing, over the anchor's whole subtree, so that parts attached by then are on
  // the menu room's layer too.
  game::GameUtils::SetLayersRecursively(anchor, "MenuRoom");
}

void MainMenu::onPlayerModelsLoaded() {
  if (!roomCharacter || !Vexel::IS || !Vexel::GPS) return;
  engine::SceneObject* model = Vexel::IS->GetPlayerModel();
  if (!model) return;
  // Attached first, because ApplyDress looks for the model under the anchor. The position is then
  // zeroed to stand exactly on it.
  model->transform().SetParent(&roomCharacter->transform(), false);
  model->transform().set_localPosition(engine::Vector3::zero);
  ApplyDress(Vexel::GPS->playerSkin, Vexel::GPS->playerClothes(), 0);
  GetCharWeapon(GetWeaponBone(*model));
}

engine::Transform* MainMenu::GetWeaponBone(engine::SceneObject& character) {
  // Depth-first search with its own stack. Children are pushed in reverse, so the first child is
  // visited first and the first match in hierarchy order wins; null if there is none.
  std::vector<engine::Transform*> stack{&character.transform()};
  while (!stack.empty()) {
    engine::Transform* t = stack.back();
    stack.pop_back();
    if (t->gameObject().name() == "WeaponObjHand") return t;
    const auto& children = t->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

void MainMenu::GetCharWeapon(engine::Transform* bone) {
  // A bone that already has a child is holding something, so a repeated call does not attach a
  // second weapon.
  if (!bone || bone->childCount() > 0 || !WeaponInHand) return;
  engine::Transform& weapon = WeaponInHand->transform();
  weapon.SetParent(bone, false);
  // The local pose is reset after attaching, so the hand alone decides where the weapon sits and
  // how it is turned and scaled.
  weapon.set_localPosition(engine::Vector3::zero);
  weapon.set_localRotation(engine::Quaternion::identity);
  weapon.set_localScale(engine::Vector3(1, 1, 1));
  game::GameUtils::SetLayersRecursively(weapon, "MenuRoom");
  if (Vexel::GPS) CustomizeCharWeapon(Vexel::GPS->weaponsCurrentSkin[WEAPON_IN_HAND_ID][0]);
}

void MainMenu::CustomizeCharWeapon(int skinId) {
  // The routine is started only on an active object; a call while the menu is hidden is dropped.
  if (gameObject().activeInHierarchy()) StartRoutine(CustomizeCharWeaponRoutine(skinId));
}

engine::Routine MainMenu::CustomizeCharWeaponRoutine(int skinId) {
  // Downloads have to finish before the weapon and its skin are requested, as both may come from
  // them.
  if (ObjectsHolderScript* oh = Vexel::OH.get()) co_await oh->WaitDownloadingAssets();
  ResourceManager& rm = *Vexel::RM;
  co_await rm.WaitPrecacheAsset(4, WEAPON_IN_HAND_ID);
  co_await rm.WaitPrecacheAsset(6, skinId);
  while (!rm.charWeaponsGO.Item(WEAPON_IN_HAND_ID)) co_await engine::WaitForEndOfFrame();
  // Tested after the waits, because the weapon can disappear during the frames that pass.
  if (!WeaponInHand) co_return;
  std::vector<engine::Renderer*> renderers;
  for (engine::MeshRenderer* r : WeaponInHand->GetComponentsInChildren<engine::MeshRenderer>()) renderers.push_back(r);
  if (skinId < 0)
    ChangeNonSkinGO(renderers);
  else
    ChangeSkinGO(skinId, renderers);
}

namespace {

// A skinned renderer takes the mesh itself; any other one through its filter.
void PutMesh(engine::Renderer& r, const std::shared_ptr<engine::Mesh>& mesh) {
  if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(&r)) {
    skinned->sharedMesh = mesh;
  } else if (auto* skinnedBeside = r.gameObject().GetComponent<engine::SkinnedMeshRenderer>()) {
    skinnedBeside->sharedMesh = mesh;
  } else if (auto* filter = r.gameObject().GetComponent<engine::MeshFilter>()) {
    filter->sharedMesh = mesh;
  }
}

}  // namespace

void MainMenu::ChangeSkinGO(int skinId, const std::vector<engine::Renderer*>& renderers) {
  // Only the first renderer gets the skin; the others are left as they are.
  if (renderers.empty() || !renderers.front()) return;
  engine::Renderer& r = *renderers.front();
  const WSkinDescObj* skin = WeaponSkins::Get(skinId);
  if (!skin) {
    engine::Log::Error("Hand weapon: no weapon skin " + std::to_string(skinId));
    return;
  }
  // A missing material is logged but does not stop the change: the old material stays and the mesh
  // is still set.
  if (auto material = Vexel::RM->weaponSkins.Item(skinId))
    r.set_sharedMaterial(std::move(material));
  else
    engine::Log::Error("Hand weapon: no material for weapon skin " + std::to_string(skinId));
  const std::shared_ptr<WSkinMeshResources> res = WSkinMeshResources::Of(skinId);
  // Some skins bring their own shape. One that does not gets the remembered default mesh, which
  // undoes the shape of a skin shown before it.
  const bool ownMeshes = res && !res->GetShopMeshes().empty();
  if (ownMeshes)
    PutMesh(r, res->GetShopMeshes().front());
  else if (!defaultMeshes.empty())
    PutMesh(r, defaultMeshes.front());
  if (skin->ShaderColorMode != SpecialColorMode::none)
    WeaponScript::AddShaderColorModeComponent(r.gameObject(), r, *skin);
  else
    WeaponScript::TryDestroyShaderColorModeComponent(r.gameObject());
  // Remembered for the next change, when this skin's shape has to be taken off again.
  if (ownMeshes) defaultMeshes = res->GetDefaultShopMesh();
}

void MainMenu::ChangeNonSkinGO(const std::vector<engine::Renderer*>& renderers) {
  std::shared_ptr<engine::Material> plain;
  if (auto weapon = Vexel::RM->charWeaponsGO.Item(WEAPON_IN_HAND_ID)) {
    const WeaponScript* ws = weapon->Prototype().GetComponent<WeaponScript>();
    if (ws && ws->shopGoPrefab) {
      // The plain material is read from the weapon's display prefab, inactive parts included,
      // since the renderer in the hand may still carry a skin's material.
      const auto shown = ws->shopGoPrefab->Prototype().GetComponentsInChildren<engine::MeshRenderer>(true);
      if (!shown.empty()) plain = shown.front()->sharedMaterial();
    }
  }
  if (!plain) engine::Log::Error("Hand weapon: weapon 4 has no display model material");
  for (size_t i = 0; i < renderers.size(); ++i) {
    if (!renderers[i]) continue;
    // Meshes are matched to renderers by position; a renderer beyond the list keeps its mesh and
    // only gets the material.
    if (i < defaultMeshes.size()) PutMesh(*renderers[i], defaultMeshes[i]);
    if (plain) renderers[i]->set_sharedMaterial(plain);
  }
  if (!renderers.empty() && renderers.front()) WeaponScript::TryDestroyShaderColorModeComponent(renderers.front()->gameObject());
}

// The message's value is not needed: the character is dressed again from the player's current
// data.
void MainMenu::onAssetsLoaded(const engine::Value&) { ApplyDress(); }

// ---- shop shortcuts

void MainMenu::OpenShop(std::optional<ShopPage> page) {
  // Dialogs close in every case, even without a page, which is all that ShowKeys does.
  Plex2UI::CloseAllDialogs();
  if (!page) return;
  Plex2Menu* shell = Plex2Menu::instance();
  // The shop tab is opened before the page is chosen, so the page request meets an open shop.
  if (shell) shell->OpenTab("Shop_menu_ZR2", true);
  MenuHooks::Call(H().showShopPage, "showShopPage", *page);
}

void MainMenu::ShowStocks() { OpenShop(ShopPage::Stocks); }
void MainMenu::ShowBank() { OpenShop(ShopPage::Stocks); }
void MainMenu::ShowBundles() { OpenShop(ShopPage::Bundles); }
void MainMenu::ShowCases() { OpenShop(ShopPage::Cases); }
void MainMenu::ShowBlackMarket() { OpenShop(ShopPage::BlackMarket); }
void MainMenu::ShowBoostX2() { OpenShop(ShopPage::WeaponExp); }
void MainMenu::ShowGold() { OpenShop(ShopPage::Currency); }
void MainMenu::ShowBucks() { OpenShop(ShopPage::Currency); }
void MainMenu::ShowKeys() { OpenShop(std::nullopt); }

void MainMenu::ShowShopPage(ShopPage page) {
  switch (page) {
    case ShopPage::Stocks: ShowStocks(); break;
    case ShopPage::Bundles: ShowBundles(); break;
    case ShopPage::BlackMarket: ShowBlackMarket(); break;
    // Pages without a case of their own end at the Stocks page.
    default: ShowBank(); break;
  }
}

void MainMenu::OpenClanMenu() {
  Plex2Menu* shell = Plex2Menu::instance();
  if (!shell) return;
  // Missing player data counts as having no clan and leads to the search tab.
  shell->OpenTab(Vexel::GPS && Vexel::GPS->clan() ? "myclan_menu" : "findclan_menu", true);
}

ENGINE_MESSAGES_TABLE(MainMenu, onAssetsLoaded, DeepLinkOpen)

}  // namespace vexel
