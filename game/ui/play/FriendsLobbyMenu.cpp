/*
 * Lists the online rooms a player can join and collects the settings for creating one. Room data
 * comes from the online manager's list, passes through selectRoomsFriends and then Shown, and ends
 * up as one RoomItem row per room under the container. Filter, search and enable handlers only
 * clear `valid`; the next Update then does a single rebuild, while a network list update can also
 * refresh existing rows in place. Join buttons look rooms up in `shown`, so it has to follow
 * whatever the rows display. In the creation dialog, OnEnable has to fill the game types before a
 * type or map can be selected, because Step derives the map list from them.
 */
#include "game/ui/play/FriendsLobbyMenu.h"

#include <algorithm>
#include <cctype>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Tools.h"
#include "game/app/AssetHolders.h"
#include "game/app/FriendRecord.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/ModalChild.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/VGUITools.h"
#include "game/ui/play/AccountDialogs.h"
#include "game/ui/play/ChooseGamemodeDialog.h"
#include "game/ui/play/NetworkTargets.h"
#include "game/ui/play/OnlineMenu.h"
#include "game/ui/play/PlayText.h"
#include "game/ui/play/PlayWidgets.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(FriendsLobbyMenu, OnReceivedRoomListUpdate)

namespace {

// Folds one byte at a time. The cast to unsigned char is needed because std::tolower has undefined
// behaviour for negative char values, which bytes above 127 can be.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Looks at the two lowest bits only, so higher flags do not matter: a closed room with bots has
// type 6, and 6 & 3 is 2, so it still counts as custom.
bool Custom(const online::RoomsInfo& room) { return (room.roomType & 3) == 2; }

}  // namespace

// Closed-off rooms are dropped in both modes. A non-empty search replaces the custom-room test
// rather than adding to it, so a search also finds matchmade rooms by title.
std::vector<online::RoomsInfo> FriendsLobbyMenu::selectRoomsFriends(std::span<const online::RoomsInfo> rooms,
                                                                    const std::string& search) {
  std::vector<online::RoomsInfo> out;
  const std::string needle = Lower(search);
  for (const online::RoomsInfo& room : rooms) {
    if (!room.isOpen) continue;
    if (!needle.empty()) {
      // Searching from NAME_OFFSET keeps the code letters at the front of the name from matching.
      // A name shorter than that offset yields npos and is skipped.
      const size_t at = Lower(room.name).find(needle, online::OnlineManager::NAME_OFFSET);
      if (at == std::string::npos) continue;
    } else if (!Custom(room)) {
      continue;
    }
    out.push_back(room);
  }
  // The stable sort keeps rooms with equal player counts in their incoming order, so such rows do
  // not swap places without cause.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.players > b.players; });
  return out;
}

std::vector<online::RoomsInfo> FriendsLobbyMenu::Shown(std::span<const online::RoomsInfo> selected,
                                                       int currentGameType, std::span<const GameType> playlist) {
  std::vector<online::RoomsInfo> out;
  // The cap counts the rooms examined, not the rooms kept. Since the input is sorted by players,
  // the filters work on the 100 fullest candidates and may leave fewer rows.
  for (size_t i = 0; i < selected.size() && i < kMaxRows; ++i) {
    const online::RoomsInfo& room = selected[i];
    const auto type = static_cast<GameType>(room.gameType);
    // A filter of -1 passes both this test and the next one, so it restricts nothing. With 2, only
    // rooms whose game type is 2 go on.
    if (currentGameType > 0 && room.gameType != currentGameType) continue;
    if (currentGameType == 0 && room.gameType != 0 &&
        std::find(playlist.begin(), playlist.end(), type) == playlist.end())
      continue;
    // Applied after the filter, so clan-war rooms stay hidden even when the playlist or the chosen
    // type would admit them.
    if (type == GameType::clanwarBomb || type == GameType::clanwarBlitz) continue;
    out.push_back(room);
  }
  return out;
}

std::string FriendsLobbyMenu::RoomTitle(const online::RoomsInfo& room, std::span<const std::string> mapNames,
                                        const std::string& unknownMap) {
  const size_t head = online::OnlineManager::NAME_OFFSET;
  // A name exactly as long as the code has no title part and falls through to the map's name.
  if (room.name.size() > head) return PlayText::ShownName(std::string_view(room.name).substr(head), kMaxTitleUnits);
  // The no-map value has to be caught before the clamp below, which would otherwise turn it into
  // the name of a real map.
  if (room.roomMapNumber == online::RoomCreateOptions::kNoMap || mapNames.empty()) return unknownMap;
  // Out-of-range numbers are pulled to the nearest entry: with three names, 2 gives the third, 7
  // also gives the third and a negative number gives the first.
  const int64_t index = std::clamp<int64_t>(room.roomMapNumber, 0, static_cast<int64_t>(mapNames.size()) - 1);
  return mapNames[static_cast<size_t>(index)];
}

void FriendsLobbyMenu::Build(engine::SceneObject& tab) {
  auto& menu = tab.AddComponent<FriendsLobbyMenu>();
  FriendsLobbyMenu* self = &menu;
  menu.findLabel = &play::AddInput(tab, "find");
  play::AddButton(tab, "find_button", [self] {
    // Takes over the text at once, without the typing delay. As _findRoomName then equals the
    // input, Update sees no pending change for it.
    self->_findRoomName = self->findLabel->value();
    self->valid = false;
  });
  const struct {
    const char* name;
    int filter;
  } filters[] = {{"all", -1}, {"playlist", 0}, {"teams", 4}, {"shooter", 2}};
  for (const auto& f : filters) play::AddButton(tab, std::string("filter_") + f.name, [self, v = f.filter] { self->onGameTypeClick(v); });
  play::AddButton(tab, "create", [self] { self->onCreateServer(); });
  play::AddButton(tab, "find_friends", [self] { self->onFindFrinds(); });
  play::AddButton(tab, "lobby_invite", [self] { self->onInvite(); });
  // The quick creation of a matchmade room: three game types, a map and a password.
  ChooseGamemodeDialog& quick = ChooseGamemodeDialog::Build(tab);
  play::AddButton(tab, "quick_create", [ref = engine::Ref<ChooseGamemodeDialog>(&quick)] {
    if (ref) ref->gameObject().SetActive(true);
  });
  menu.container = engine::Ref<engine::SceneObject>(&engine::ui::Tools::AddChild(tab, "container"));
  // The plus row lives in the same container as the room rows. Invalidate recognises it through
  // plusItem and spares it, so it is built only here.
  engine::SceneObject& plus = engine::ui::Tools::AddChild(*menu.container, "plusItem");
  play::AddButton(plus, "plus_create", [self] { self->onCreateServer(); });
  menu.plusItem = engine::Ref<engine::SceneObject>(&plus);
  // Without the asset holder the default count stays in place; Fill checks the icon list again
  // before it uses an icon.
  if (Vexel::ASS8) menu.modeSprites = Vexel::ASS8->modeIcon.size();
  play::Lay(tab, {{"find", -200, 250},
                  {"find_button", 150, 250},
                  {"filter_all", -375, 180},
                  {"filter_playlist", -200, 180},
                  {"filter_teams", -25, 180},
                  {"filter_shooter", 150, 180},
                  {"container", 0, 80},
                  {"find_friends", -300, -250},
                  {"lobby_invite", -100, -250},
                  {"quick_create", 100, -250},
                  {"create", 300, -250}});
}

void FriendsLobbyMenu::onCreateServer() {
  Plex2Menu* shell = Plex2Menu::instance();
  NewServerDialog* dialog = shell ? shell->OpenTab<NewServerDialog>(NewServerDialog::kName, true) : nullptr;
  // StartingMode searches the list filled by the dialog's OnEnable, so the tab is opened first.
  // The filters -1 and 0 name no single game type and leave the dialog's own selection alone.
  if (dialog != nullptr && currentGameType > 0) dialog->StartingMode(static_cast<GameType>(currentGameType));
}

void FriendsLobbyMenu::onFindFrinds() {
  if (Plex2Menu* shell = Plex2Menu::instance()) shell->OpenTab("Friends_menuZR", true);
}

void FriendsLobbyMenu::onInvite() {
  if (ModalChild* dialog = Plex2UI::FindModal("dialog_squadZR"))
    MenuHooks::Call(MenuHooks::hooks().openInviteDialog, "openInviteDialog", dialog->gameObject());
}

void FriendsLobbyMenu::OnEnable() {
  // Asks for a connection each time the tab is shown, and marks the rows stale because the room
  // list may have changed while it was hidden.
  if (online::OnlineManager* manager = online::OnlineManager::Instance.get()) manager->Connect();
  valid = false;
}

void FriendsLobbyMenu::onGameTypeClick(int filter) {
  currentGameType = filter;
  valid = false;
}

void FriendsLobbyMenu::Update() {
  const float now = engine::Time::time();
  // The first edit after a quiet spell applies immediately, later ones wait for the delay. Text
  // changed at 10.0 s is used at once; a change at 10.5 s is picked up at 12.0 s, with whatever
  // the input holds by then.
  if (findLabel && findLabel->value() != _findRoomName && now >= nextFindUpdate_) {
    _findRoomName = findLabel->value();
    valid = false;
    nextFindUpdate_ = now + kSearchDelay;
  }
  // Rebuilding here merges several changes made within one frame into a single rebuild.
  if (!valid) Invalidate();
}

void FriendsLobbyMenu::Awake() {
  // Paired with the call in OnDestroy: whoever registers the object for network messages must also
  // remove it before it goes away.
  play::ListenToNetwork(gameObject());
}

void FriendsLobbyMenu::OnDestroy() {
  play::StopListeningToNetwork(gameObject());
}

// Chooses between a rebuild and an in-place refresh. Outside the full-update window, rows are
// reused only if the same rooms are still shown; otherwise `valid` is cleared and Update rebuilds.
void FriendsLobbyMenu::OnReceivedRoomListUpdate() {
  const float now = engine::Time::time();
  // fullUpdate_ starts at 0, so the first list received leads to a rebuild. After one at 20 s,
  // updates before 30 s take the cheaper path below.
  if (now >= fullUpdate_) {
    valid = false;
    fullUpdate_ = now + kFullUpdateDelay;
    return;
  }
  online::OnlineManager* manager = online::OnlineManager::Instance.get();
  if (manager == nullptr || !manager->rooms) return;
  // Must use the same selection and filters as Invalidate, or the comparison with the existing
  // rows would be meaningless.
  const std::vector<online::RoomsInfo> rooms =
      Shown(selectRoomsFriends(*manager->rooms, _findRoomName), currentGameType, OnlineMenu::playlistMods());
  // A different count already proves that rooms came or went. With equal counts, the loop detects
  // a replaced room by its missing name.
  if (rooms.size() != _hash.size()) {
    valid = false;
    return;
  }
  for (const online::RoomsInfo& room : rooms) {
    const auto row = _hash.find(room.name);
    engine::SceneObject* o = row != _hash.end() ? row->second.get() : nullptr;
    // Covers both an unknown room and a row object that no longer exists. Rows refreshed earlier
    // in this loop need no undoing, since the rebuild replaces them.
    if (o == nullptr) {
      valid = false;
      return;
    }
    if (RoomItem* item = o->GetComponent<RoomItem>()) {
      item->room = room;
      if (item->nnplayers)
        item->nnplayers->set_text(std::to_string(room.players) + "/" + std::to_string(room.maxPlayers));
    }
    // The object name carries the player count padded to six digits, so 7 players give "000007".
    // Row positions are not touched here; a new order appears with the next rebuild.
    o->set_name(engine::Format("{0:D6}", room.players));
  }
  // Gives the join buttons the new counts and lock state, since they look their room up in this
  // list on a click.
  shown = rooms;
}

void FriendsLobbyMenu::Invalidate() {
  // Stands in for the friend list when no friend records are loaded, so the rebuild still runs,
  // just without avatars.
  const std::vector<FriendRecord> none;
  Invalidate(Vexel::OH && Vexel::OH->friends ? *Vexel::OH->friends : none);
}

// Recomputes `shown` and recreates the rows from scratch. A missing manager or room list counts as
// an empty list and ends in the notice at the bottom.
void FriendsLobbyMenu::Invalidate(const std::vector<FriendRecord>& friends) {
  online::OnlineManager* manager = online::OnlineManager::Instance.get();
  const std::vector<online::RoomsInfo> none;
  const std::vector<online::RoomsInfo>& rooms = manager && manager->rooms ? *manager->rooms : none;
  shown = Shown(selectRoomsFriends(rooms, _findRoomName), currentGameType, OnlineMenu::playlistMods());
  // Set before the container check, so that a menu without a container does not retry on every
  // frame.
  valid = true;
  if (!container) return;
  // Every row but the fixed one goes.
  std::vector<engine::SceneObject*> stale;
  // Collected first and destroyed afterwards, because removing children while walking the child
  // list could disturb the iteration. The empty-list notice is a child too and goes the same way.
  for (engine::Transform* t : container->transform().children())
    if (&t->gameObject() != plusItem.get()) stale.push_back(&t->gameObject());
  for (engine::SceneObject* o : stale) {
    // Hidden before being destroyed, so an old row cannot show beside the new ones should its
    // removal take effect later.
    o->SetActive(false);
    engine::Object::Destroy(o);
  }
  _hash.clear();
  constexpr float kRowStep = 64;
  float y = 0;
  for (const online::RoomsInfo& room : shown) {
    engine::SceneObject& row = engine::ui::Tools::AddChild(*container, engine::Format("{0:D6}", room.players));
    row.transform().set_localPosition(engine::Vector3(0, y, 0));
    // Rows go downwards from 0: 0, -64, -128. After the loop y is the next free place, -192 for
    // three rooms, and the plus row takes it.
    y -= kRowStep;
    _hash[room.name] = engine::Ref<engine::SceneObject>(&row);
    RoomItem& item = RoomItem::Build(row);
    item.Fill(
        room,
        RoomTitle(room, Localize::buildinMapName.value_or(std::vector<std::string>{}), Localize::T("onl_unknown_map")),
        modeSprites);
    if (!room.friendsIds.empty()) item.RebuildFriends(friends);
    // The row's latest data: counts are updated in place between rebuilds.
    play::AddButton(row, "join",
                    [self = engine::Ref<FriendsLobbyMenu>(this), room] {
                      // The name leads to the current entry, so a room that filled up since the
                      // rebuild is seen as full. If the menu is gone or the room is no longer
                      // listed, the copy captured at build time is used.
                      const online::RoomsInfo* now = self ? self->ShownRoom(room.name) : nullptr;
                      onItemClick(now ? *now : room);
                    })
        .transform()
        .set_localPosition(engine::Vector3(330, 0, 0));
  }
  // Under the rows' join buttons, clear of the quick-creation dialog's controls.
  if (plusItem) plusItem->transform().set_localPosition(engine::Vector3(330, y, 0));
  // The first text needs both an empty search and no record of type friend_. A search without
  // results, or at least one friend, selects the second.
  if (shown.empty()) {
    bool anyFriend = false;
    for (const FriendRecord& f : friends) anyFriend = anyFriend || f.friendType == FriendRecord::friend_;
    const char* key = _findRoomName.empty() && !anyFriend ? "ui_friendsnohave" : "ui_friendsnoingame";
    auto& notice = engine::ui::Tools::AddWidget<engine::ui::Label>(*container, "friendsInGame", 5);
    notice.set_text(Localize::T(key));
    notice.transform().set_localPosition(engine::Vector3(0, 60, 0));
  }
}

// Creates every part of the row, including the lock and bots marks. Which marks are visible is
// decided in Fill, so Build must come first.
RoomItem& RoomItem::Build(engine::SceneObject& row) {
  auto& item = row.AddComponent<RoomItem>();
  item.mode = &engine::ui::Tools::AddWidget<engine::ui::TextureWidget>(row, "mode", 5);
  item.mode->SetDimensions(48, 48);
  item.mode->transform().set_localPosition(engine::Vector3(-330, 0, 0));
  item.title = &engine::ui::Tools::AddWidget<engine::ui::Label>(row, "title", 5);
  item.title->transform().set_localPosition(engine::Vector3(-150, 0, 0));
  item.nnplayers = &engine::ui::Tools::AddWidget<engine::ui::Label>(row, "nnplayers", 5);
  item.nnplayers->transform().set_localPosition(engine::Vector3(20, 0, 0));
  item.lockedSprite = &engine::ui::Tools::AddWidget<engine::ui::Sprite>(row, "lockedSprite", 5);
  item.lockedSprite->set_spriteName("icon_lock");
  item.lockedSprite->SetDimensions(32, 32);
  item.lockedSprite->transform().set_localPosition(engine::Vector3(100, 0, 0));
  item.botsSprite = &engine::ui::Tools::AddWidget<engine::ui::Sprite>(row, "botsSprite", 5);
  item.botsSprite->set_spriteName("equipped");
  item.botsSprite->SetDimensions(32, 32);
  item.botsSprite->transform().set_localPosition(engine::Vector3(140, 0, 0));
  item.friendsCont = engine::Ref<engine::SceneObject>(&engine::ui::Tools::AddChild(row, "friendsCont"));
  item.friendsCont->transform().set_localPosition(engine::Vector3(200, 0, 0));
  return item;
}

void RoomItem::Fill(const online::RoomsInfo& shown, const std::string& titleText, size_t modeCount) {
  // Copied first, because everything below reads the member. The in-place refresh later replaces
  // this same copy.
  room = shown;
  if (title) title->set_text(titleText);
  if (nnplayers) nnplayers->set_text(std::to_string(room.players) + "/" + std::to_string(room.maxPlayers));
  // Two bounds apply: modeCount is what the menu recorded when it was built, and the check inside
  // guards against an icon list that is shorter now.
  if (mode && room.gameType < modeCount && Vexel::ASS8) {
    const auto& icons = Vexel::ASS8->modeIcon;
    if (room.gameType < icons.size()) mode->set_mainTexture(icons[room.gameType]);
  }
  // Hidden through alpha instead of deactivation, so the widget stays active and keeps its place
  // in the row.
  if (lockedSprite) lockedSprite->set_alpha(room.IsPasswordProtected ? 1.0f : 0.0f);
  // Bit 2 of the sub game type: the room fills up with bots.
  if (botsSprite) botsSprite->set_alpha((room.roomType & 4) != 0 ? 1.0f : 0.0f);
}

// Replaces the avatars instead of adding to them, so it can be called again on the same row.
void RoomItem::RebuildFriends(const std::vector<FriendRecord>& friends) {
  if (!friendsCont) return;
  std::vector<engine::SceneObject*> old;
  for (engine::Transform* t : friendsCont->transform().children()) old.push_back(&t->gameObject());
  for (engine::SceneObject* o : old) engine::Object::Destroy(o);
  constexpr float kAvatarStep = 36;
  float x = 0;
  for (const int32_t id : room.friendsIds) {
    const auto f = std::find_if(friends.begin(), friends.end(), [id](const FriendRecord& r) { return r.id == id; });
    // An id without a friend record takes no space, since x moves only after an avatar is added.
    // For ids 5, 9 and 12 with 9 unknown, the avatars sit at 0 and 36.
    if (f == friends.end()) continue;
    auto& avatar =
        engine::ui::Tools::AddWidget<engine::ui::TextureWidget>(*friendsCont, "friend" + std::to_string(id), 6);
    avatar.SetDimensions(32, 32);
    avatar.transform().set_localPosition(engine::Vector3(x, 0, 0));
    if (f->tx) avatar.set_mainTexture(f->tx);
    x += kAvatarStep;
  }
}

// The pointer refers into `shown` and is valid only until that vector is next assigned, so callers
// must use it at once and not store it.
const online::RoomsInfo* FriendsLobbyMenu::ShownRoom(const std::string& name) const {
  const auto at = std::find_if(shown.begin(), shown.end(), [&name](const auto& r) { return r.name == name; });
  return at != shown.end() ? &*at : nullptr;
}

void FriendsLobbyMenu::onItemClick(const online::RoomsInfo& room) {
  // A limit of 0 is no limit on the realtime service.
  if (room.maxPlayers > 0 && room.players >= room.maxPlayers) return;
  // Checked after the capacity test, so a full locked room does not even ask for a password. The
  // request replaces the join here; joining is left to the password dialog.
  if (room.IsPasswordProtected) return online::OnlineManager::ShowPasswordRequest(room);
  if (online::OnlineManager* manager = online::OnlineManager::Instance.get()) manager->joinRoom(room.name);
}

void NewServerDialog::Build(engine::SceneObject& tab) {
  auto& d = tab.AddComponent<NewServerDialog>();
  NewServerDialog* self = &d;
  d.nameInput = &play::AddInput(tab, "nameInput");
  // The input gets a box of its own because onToggle shows and hides the input's parent. Placed
  // directly in the tab, it would take the whole tab with it.
  d.password = &play::AddInput(engine::ui::Tools::AddChild(tab, "passwordBox"), "password");
  d.password->characterLimit = PasswordDialog::kCodeLimit;
  d.privateToggle = &play::AddToggle(tab, "privateToggle");
  d.spectatorToggle = &play::AddToggle(tab, "spectatorToggle");
  d.privateToggle->onChange.Add(engine::ui::Callback(&d, "NewServerDialog.onToggle", [self] { self->onToggle(); }));
  d.gametypeLabel = &engine::ui::Tools::AddWidget<engine::ui::Label>(tab, "gametype", 5);
  d.mapLabel = &engine::ui::Tools::AddWidget<engine::ui::Label>(tab, "map", 5);
  play::AddButton(tab, "gametype_left", [self] { self->Step(-1); });
  play::AddButton(tab, "gametype_right", [self] { self->Step(1); });
  play::AddButton(tab, "map_left", [self] { self->StepMap(-1); });
  play::AddButton(tab, "map_right", [self] { self->StepMap(1); });
  play::AddButton(tab, "botsToggle", [self] { self->bots = !self->bots; });
  play::AddButton(tab, "create", [self] { self->onCreateClick(); });
  play::AddButton(tab, "create_private", [self] { self->CreatePrivateGame(); });
  play::Lay(tab, {{"nameInput", 0, 230}, {"passwordBox", 0, 170}, {"privateToggle", -300, 100},
                  {"spectatorToggle", -100, 100}, {"botsToggle", 150, 100}, {"gametype", 0, 20},
                  {"gametype_left", -300, 20}, {"gametype_right", 300, 20}, {"map", 0, -60},
                  {"map_left", -300, -60}, {"map_right", 300, -60}, {"create", -150, -200},
                  {"create_private", 150, -200}});
}

std::vector<GameType> NewServerDialog::CustomTypes() {
  std::vector<GameType> out;
  if (Vexel::GPS)
    for (const GameTypeConfig& c : Vexel::GPS->gameTypeConfig)
      if (c.userAvailFlags & 1) out.push_back(c.gametype);
  return out;
}

// A map's flags hold one bit per game type, at the type's numeric value: flags 20 (bits 2 and 4)
// offer the map for shooter (2) and teams (4). Editor maps appear only in the editor, and
// chance-drop maps only when marked as available in private.
std::vector<int64_t> NewServerDialog::Maps(GameType type) {
  std::vector<int64_t> out;
  const int bit = static_cast<int>(type);
  // The range check keeps the shift below defined, since shifting an int by a negative amount or
  // by 32 or more is undefined.
  if (Vexel::GPS && bit >= 0 && bit < 32)
    for (const BuiltInMap& m : Vexel::GPS->builtInMaps)
      if ((!m.editor || engine::Application::isEditor) && (m.gameTypesFlags & (1 << bit)) &&
          (!m.DropOnlyByChance || m.AvailableInPrivateIfHasDropChance))
        out.push_back(m.Id);
  return out;
}

int64_t NewServerDialog::FirstMap(GameType type) {
  const std::vector<int64_t> maps = Maps(type);
  return maps.empty() ? online::RoomCreateOptions::kNoMap : maps.front();
}

// Resets the password and the selection on each opening, while the name, the toggles and the bots
// flag keep their values.
void NewServerDialog::OnEnable() {
  if (password) password->set_value("");
  // Read anew each time, as the configuration may have changed. The index goes back to 0 because
  // the old one could lie beyond a shorter list.
  _itemsIndex = CustomTypes();
  selected = 0;
  // A step of 0 moves nothing but refreshes the captions and the map list.
  Step(0);
  onToggle();
}

void NewServerDialog::onToggle() {
  if (password && privateToggle && password->transform().parent())
    password->transform().parent()->gameObject().SetActive(privateToggle->value());
}

void NewServerDialog::StartingMode(GameType type) {
  const auto at = std::find(_itemsIndex.begin(), _itemsIndex.end(), type);
  // A type not open to custom rooms leaves the current selection as it is.
  if (at == _itemsIndex.end()) return;
  selected = static_cast<int>(at - _itemsIndex.begin());
  Step(0);
}

GameType NewServerDialog::getGameType() const {
  // The fallback only keeps the call valid on an empty list; both creation paths stop before using
  // it in that case.
  return _itemsIndex.empty() ? GameType::teams : _itemsIndex[static_cast<size_t>(selected)];
}

std::string NewServerDialog::getPWD() const { return password ? password->value() : std::string(); }

bool NewServerDialog::isSpectator() const { return spectatorToggle && spectatorToggle->value(); }

void NewServerDialog::CreatePrivateGame() {
  online::OnlineManager* manager = online::OnlineManager::Instance.get();
  // Without a listed game type there is nothing valid to create, so this stops before the fallback
  // type could be sent.
  if (manager == nullptr || _itemsIndex.empty()) {
    engine::Log::Warning("NewServerDialog: no online manager or game type to create a private room");
    return;
  }
  const std::string typed = nameInput ? nameInput->value() : std::string();
  // The player's name stands in for an empty input only if the profile is loaded; otherwise the
  // name stays empty.
  const std::string name = typed.empty() && Vexel::GPS ? Vexel::GPS->playerName() : typed;
  manager->createPrivate(name, static_cast<int32_t>(getGameType()), GetMapId(), getPWD(), isSpectator(), std::nullopt,
                         bots);
}

namespace {

// Steps around a ring of n entries. The remainder of a negative number is negative in C++, hence
// the added n: from 0 by -1 with n = 3 gives -1, then 2. An empty list gives 0 and avoids dividing
// by zero.
int Wrapped(int at, int by, int n) { return n > 0 ? ((at + by) % n + n) % n : 0; }

}  // namespace

void NewServerDialog::Step(int by) {
  selected = Wrapped(selected, by, static_cast<int>(_itemsIndex.size()));
  const GameType type = _itemsIndex.empty() ? GameType::teams : _itemsIndex[static_cast<size_t>(selected)];
  if (gametypeLabel) gametypeLabel->set_text(_itemsIndex.empty() ? std::string() : Localize::At(Localize::gameTypeStr, static_cast<int>(type)));
  // Each game type offers its own maps, the first selected.
  _mapsIndex = _itemsIndex.empty() ? std::vector<int64_t>{} : Maps(type);
  // Cleared before StepMap, which would otherwise wrap the previous type's index into the new list
  // and select an arbitrary map.
  selectedMap = 0;
  StepMap(0);
}

void NewServerDialog::StepMap(int by) {
  // The selection moves before the label check, so it also works in a dialog without a label.
  selectedMap = Wrapped(selectedMap, by, static_cast<int>(_mapsIndex.size()));
  if (mapLabel == nullptr) return;
  if (_mapsIndex.empty()) {
    mapLabel->set_text(Localize::onl_unknown_map.value_or(""));
    return;
  }
  // Captions by the map's place in the list.
  const int64_t id = _mapsIndex[static_cast<size_t>(selectedMap)];
  // Names are stored by position, not by id: a map with id 7 in third place needs index 2. The
  // search runs over the full map list, because _mapsIndex holds only the maps of the selected
  // type.
  int index = 0;
  if (Vexel::GPS)
    for (size_t i = 0; i < Vexel::GPS->builtInMaps.size(); ++i)
      if (Vexel::GPS->builtInMaps[i].Id == id) index = static_cast<int>(i);
  mapLabel->set_text(Localize::At(Localize::buildinMapName, index));
}

int64_t NewServerDialog::GetMapId() const {
  // StepMap keeps selectedMap inside the list, so only the empty case needs a check.
  return _mapsIndex.empty() ? online::RoomCreateOptions::kNoMap : _mapsIndex[static_cast<size_t>(selectedMap)];
}

void NewServerDialog::onCreateClick() {
  // Checked before hiding, so the dialog stays open when nothing can be created.
  if (_itemsIndex.empty()) {
    engine::Log::Warning("NewServerDialog: no game type open to custom rooms");
    return;
  }
  gameObject().SetActive(false);
  CreateRoom(nameInput ? nameInput->value() : std::string(), getGameType(), GetMapId(), bots, getPWD());
}

NewServerDialog::Create NewServerDialog::CreateArgs(const std::string& typedName, const std::string& playerName,
                                                    GameType type, bool bots) {
  Create c;
  // A name made up only of spaces, tabs or line breaks counts as blank and gives way to the
  // player's name. Any other name is kept exactly as typed, including surrounding spaces.
  const bool blank = typedName.find_first_not_of(" \t\r\n") == std::string::npos;
  const std::string name = blank ? playerName : typedName;
  c.sub = bots ? online::SubGameType::botbalance_closed : online::SubGameType::closed;
  // Puts the code letters in front of the name; RoomTitle and the search skip that same prefix
  // when they deal with the title.
  c.roomName = online::OnlineManager::encodeRoomName(name, static_cast<int32_t>(type), static_cast<int32_t>(c.sub));
  // Packs both values into one number: teams (4) with bots (6) gives 4 × 65536 + 6 = 262150. The
  // sub type has to stay below 65536 to keep the two parts separable.
  c.roomType = static_cast<int32_t>(type) * 65536 + static_cast<int32_t>(c.sub);
  return c;
}

// Static, so a room can be created without an open dialog. Without a profile the player's name is
// empty, and a blank typed name then gives a room with no title of its own.
void NewServerDialog::CreateRoom(const std::string& typedName, GameType type, int64_t mapId, bool bots,
                                    const std::string& password) {
  online::OnlineManager* manager = online::OnlineManager::Instance.get();
  if (manager == nullptr) {
    engine::Log::Warning("NewServerDialog: no online manager to create a room");
    return;
  }
  const Create c = CreateArgs(typedName, Vexel::GPS ? Vexel::GPS->playerName() : std::string(), type, bots);
  manager->createRoom(c.roomName, static_cast<int32_t>(type), mapId, c.sub, false, password);
}

}  // namespace vexel
