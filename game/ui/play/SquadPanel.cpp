#include "game/ui/play/SquadPanel.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Random.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Tools.h"
#include "game/app/AssetHolders.h"
#include "game/app/GameUtils.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/PackPrefabEngine.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/battle/BattleTypes.h"
#include "game/data/InventoryScript.h"
#include "game/net/online/OnlineManager.h"
#include "game/ui/arsenal/dressing/DressScript.h"
#include "game/ui/frame/GameModeButton.h"
#include "game/ui/frame/HomeMenu.h"
#include "game/ui/frame/HotMarker.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/ModalChild.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/play/OnlineMenu.h"
#include "game/ui/play/PlayText.h"
#include "game/ui/play/PlayWidgets.h"

namespace vexel {
namespace {

using online::OnlineManager;

// Accepts only text that is a whole number from end to end: "12" gives 12, while "", "12a", " 12"
// and values too large for int give nothing.
std::optional<int> ToInt(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

int OwnId() { return Vexel::GPS ? Vexel::GPS->playerId : 0; }

bool ValidGameType(int type) { return type >= 1 && type <= 19; }

bool ValidRegion(int code) { return code >= 0 && code <= 14 && code != static_cast<int>(CloudRegionCode::none); }

bool Competitive(GameType type) { return type == GameType::bomb || type == GameType::teamsBlitz; }

// A button of the panel's size at its place.
void Small(engine::ui::Button& button, float x, float y) {
  if (auto* w = button.GetComponent<engine::ui::Widget>()) w->SetDimensions(100, 40);  // the collider follows
  button.transform().set_localPosition(engine::Vector3(x, y, 0));
}

void Drop(const std::string& word, int sender, const std::string& why) {
  engine::Log::Warning("SquadPanel: dropped \"" + word + "\" from " + std::to_string(sender) + ": " + why);
}

}  // namespace

SquadPanel* SquadPanel::Home() {
  HomeMenu* home = HomeMenu::Instance.get();
  if (home == nullptr || !home->squadPanel) return nullptr;
  return home->squadPanel->GetComponent<SquadPanel>();
}

// The panel stands left of the home screen's character, clear of its drag
// area and of the battle-pass and free-case buttons: a column of rows, each a
// name and its kick (or invite) button, the exit and copy buttons below.
SquadPanel& SquadPanel::Build(engine::SceneObject& object) {
  object.transform().set_localPosition(engine::Vector3(-180, 0, 0));
  auto& panel = object.AddComponent<SquadPanel>();
  SquadPanel* self = &panel;
  panel.titleLabel = &engine::ui::Tools::AddWidget<engine::ui::Label>(object, "title", 5);
  engine::SceneObject& grid = engine::ui::Tools::AddChild(object, "grid");
  // The index fixes the meaning of a row: 0 to 3 hold members, 4 is the invite row, and ChildClick
  // relies on that order in squadItem. Rows sit 60 apart from y = 140 down to -100.
  for (size_t i = 0; i < 5; ++i) {
    engine::SceneObject& row = engine::ui::Tools::AddChild(grid, "squad_item" + std::to_string(i));
    row.transform().set_localPosition(engine::Vector3(0, 140.0f - 60.0f * static_cast<float>(i), 0));
    auto& cell = row.AddComponent<chat::SquadItem>();
    engine::Ref<chat::SquadItem> ref(&cell);
    if (i == 4) row.AddComponent<chat::SquadInviteItem>();
    auto& nick = engine::ui::Tools::AddWidget<engine::ui::Label>(row, "nick", 5);
    nick.SetDimensions(140, 40);
    nick.transform().set_localPosition(engine::Vector3(-70, 0, 0));
    cell.nickLabel = &nick;
    if (i < 4) {
      // The member's name opens the member's profile.
      engine::ui::Tools::AddWidgetCollider(nick.gameObject());
      nick.gameObject().AddComponent<engine::ui::Button>().onClick.Add(
          engine::ui::Callback("nick", [ref] { if (ref) ref->OnLabelClick(); }));
    }
    cell.deleteBtn = &play::AddButton(row, i == 4 ? "invite" : "kick", [ref] { if (ref) ref->Kick(); });
    Small(*cell.deleteBtn, 50, 0);
    // Rows start hidden; RebuildSquadMembers shows those it fills.
    row.SetActive(false);
    panel.squadItem.push_back(ref);
  }
  Small(play::AddButton(object, "exit_squad", [self] { self->onExitClick(); }), -70, -170);
  Small(play::AddButton(object, "copy_id", [self] { self->CopyIDToBuffer(); }), 50, -170);
  return panel;
}

// Turns the cell into its row by comparing addresses; a cell that is not in the list is ignored.
void SquadPanel::ChildClick(chat::SquadItem& cell) {
  for (size_t row = 0; row < squadItem.size(); ++row)
    if (squadItem[row].get() == &cell) return ChildClick(row);
}

void SquadPanel::ChildClick(size_t row) {
  if (row >= squadItem.size() || !squadItem[row]) return;
  if (row == 4) {
    if (ModalChild* dialog = Plex2UI::FindModal("dialog_squadZR"))
      MenuHooks::Call(MenuHooks::hooks().openInviteDialog, "openInviteDialog", dialog->gameObject());
    return;
  }
  // An id of 0 marks an empty row, so there is nobody to kick.
  if (squadItem[row]->playerId != 0) KickPlayer(std::to_string(squadItem[row]->playerId));
}

void SquadPanel::RebuildSquadMembers() {
  const std::vector<std::string> ids = SquadMemberIds();
  // Counted before the early return, because the ready check needs the member count even when the
  // rows are incomplete. It includes the own player.
  _squadMembersCount = static_cast<int>(ids.size());
  if (squadItem.size() < 5 || std::find(squadItem.begin(), squadItem.end(), nullptr) != squadItem.end()) return;
  const std::string self = std::to_string(OwnId());
  size_t used = 0;
  for (const std::string& id : ids) {
    int number = 0;
    const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), number);
    // Leaves out the own id, anything that is not a positive number and members beyond the fourth.
    // used grows only for accepted ids, so the filled rows have no gaps: with the own id, 12 and
    // 34, rows 0 and 1 are filled and rows 2 and 3 cleared.
    if (id == self || used >= 4 || ec != std::errc() || end != id.data() + id.size() || number <= 0) continue;
    chat::SquadItem& item = *squadItem[used++];
    item.gameObject().SetActive(true);
    item.playerId = number;
    if (item.nickLabel) item.nickLabel->set_text(FindFriendName(static_cast<int>(used - 1), id));
    if (item.deleteBtn) item.deleteBtn->gameObject().SetActive(MainMenu::isSquadMaster());
  }
  // The invite row shows only while a member row is free.
  squadItem[4]->gameObject().SetActive(used < 4);
  HomeMenu* home = HomeMenu::Instance.get();
  for (size_t i = used; i < 4; ++i) {
    squadItem[i]->gameObject().SetActive(false);
    squadItem[i]->playerId = 0;
    // Hides the character along with its row, since ShowStands switches all of them on regardless
    // of how many members there are.
    if (home != nullptr && i < home->squadCharacter.size() && home->squadCharacter[i]) home->squadCharacter[i]->SetActive(false);
  }
}

// A key must be non-empty, within the length limit and made only of characters from the server
// code alphabet.
bool SquadPanel::ValidRoomKey(const std::string& key) {
  return !key.empty() && key.size() <= kMaxRoomKey && key.find_first_not_of(ServerScript::serverCodes) == std::string::npos;
}

// Checks a master's "play" argument before HandlePlay uses it. Two forms pass: a JSON object with
// a room key, a region in "srv" and an optional "t" from -1 to 1, or one region character followed
// directly by the room key. The minimum of two characters guarantees the second form both parts.
bool SquadPanel::ValidPlayArgument(const std::string& argument) {
  if (argument.size() > kMaxPlayAnswer || argument.size() < 2) return false;
  if (argument.front() == '{') {
    if (argument.back() != '}') return false;
    // With exceptions turned off, broken JSON comes back as a discarded value, which the object
    // test below rejects.
    const nlohmann::json j = nlohmann::json::parse(argument, nullptr, false);
    if (!j.is_object() || !j.contains("key") || !j["key"].is_string() || !ValidRoomKey(j["key"].get<std::string>()))
      return false;
    // Takes an integer or its text form, so 3 and "3" are equal here; a fraction, another type or
    // a missing field gives nothing.
    const auto number = [&](const char* field) -> std::optional<int> {
      if (!j.contains(field)) return std::nullopt;
      const nlohmann::json& v = j[field];
      if (v.is_number_integer()) return v.get<int>();
      if (v.is_string()) return ToInt(v.get<std::string>());
      return std::nullopt;
    };
    const std::optional<int> srv = number("srv");
    if (!srv || !ValidRegion(*srv)) return false;
    if (j.contains("t")) {
      const std::optional<int> t = number("t");
      if (!t || *t < -1 || *t > 1) return false;
    }
    return true;
  }
  return ValidRegion(ServerScript::DecodeServerCode(argument[0])) && ValidRoomKey(argument.substr(1));
}

PlayChat* SquadPanel::Chat() const { return PlayChat::Current(); }

void SquadPanel::Send(const std::string& word, const std::string& argument) {
  // Without a current chat the message is dropped silently, so callers need no check of their own.
  if (PlayChat* chat = Chat()) chat->SendTextMessage(kSlot, word, word, argument);
}

void SquadPanel::set_ready(bool value) {
  // Only a real change is announced, so repeated calls send nothing.
  if (_ready == value) return;
  _ready = value;
  Send("ready", value ? "1" : "0");
}

std::string SquadPanel::CurrentDress() const {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return {};
  // The skin takes exactly two characters and the clothes follow, which is how HandleDress splits
  // it again.
  return ServerScript::GetServerCode(gps->playerSkin, 2) + gps->playerClothesStrWithDefaults();
}

void SquadPanel::Awake() {
  // Takes the current look as already announced, so AnnounceDress stays quiet until it changes.
  _dressStr = CurrentDress();
  if (MainMenu::isSquadMaster()) CheckValidGameType();
  RedrawModeButton();
  if (PlayChat* chat = Chat()) {
    chat->AddClient(this);
    _listening = true;
  }
}

void SquadPanel::OnEnable() {
  AnnounceDress();
  const std::string code = MainMenu::SquadCode.value_or("");
  // A different code means a different squad, where an earlier ready state must not carry over.
  if (code != _squad) {
    set_ready(false);
    _squad = code;
  }
  if (titleLabel) titleLabel->set_text("ID: " + code);
  ShowStands(true);
}

void SquadPanel::OnDisable() { ShowStands(false); }

void SquadPanel::ShowStands(bool on) {
  if (HomeMenu* home = HomeMenu::Instance.get())
    for (const auto& stand : home->squadCharacter)
      if (stand) stand->SetActive(on);
}

// Dresses the character that belongs to a row, creating its model on first use. Without clothes, a
// home screen or a stand for the row it changes nothing.
void SquadPanel::ApplyDress(int row, int skin, std::span<const int> clothes) {
  HomeMenu* home = HomeMenu::Instance.get();
  if (clothes.empty() || home == nullptr || row < 0 || static_cast<size_t>(row) >= home->squadCharacter.size() ||
      !home->squadCharacter[static_cast<size_t>(row)])
    return;
  engine::SceneObject& stand = *home->squadCharacter[static_cast<size_t>(row)];
  engine::SceneObject* model = stand.transform().childCount() > 0 ? &stand.transform().GetChild(0)->gameObject() : nullptr;
  if (model == nullptr) {
    const AssetBundle5* holder = Vexel::ASS5.get();
    if (holder == nullptr || !Vexel::IS) return;
    model = Vexel::IS->GetPlayerModel();
    if (model == nullptr) return;
    model->transform().SetParent(&stand.transform(), false);
    model->transform().set_localPosition(engine::Vector3::zero);
    model->transform().set_localRotation(engine::Quaternion::identity);
    if (auto* animator = model->GetComponent<engine::Animator>())
      if (auto sitting = std::dynamic_pointer_cast<const ControllerAsset>(holder->sittingController))
        animator->set_runtimeAnimatorController(sitting->controller);
  }
  std::string joined;
  for (size_t i = 0; i < clothes.size(); ++i) joined += (i ? ";" : "") + std::to_string(clothes[i]);
  // Condenses skin and clothes into one number to compare with the last look; the unsigned
  // arithmetic wraps instead of overflowing. An equal value skips the dressing, which matters
  // because each rebuild of the rows comes through here.
  const int look = static_cast<int>(static_cast<unsigned>(skin) * 1024u + static_cast<unsigned>(std::hash<std::string>{}(joined)));
  DressScript* dress = model->GetComponent<DressScript>();
  if (dress != nullptr && dress->cachedClothesHash == look) {
    if (!stand.activeSelf()) stand.SetActive(true);
    return;
  }
  stand.SetActive(false);
  stand.SetActive(true);
  if (dress != nullptr) dress->cachedClothesHash = look;
  // The argument is the skin, a 0 and the clothes, separated by semicolons: skin 7 with clothes 3
  // and -1 gives "7;0;3;-1".
  model->SendMessage("DressSkin", engine::Value(std::to_string(skin) + ";0;" + joined),
                     engine::SendMessageOptions::DontRequireReceiver);
  game::GameUtils::SetLayersRecursively(stand.transform(), "MenuRoom");
}

void SquadPanel::OnDestroy() {
  if (PlayChat* chat = Chat()) {
    if (_listening) chat->RemoveClient(this);
    chat->DisconnectChannel(kSlot);
  }
  // The manager's cancel list may still hold a callback of this panel; clearing the shared flag
  // turns it into a no-op.
  if (cancelToken_) *cancelToken_ = false;
}

void SquadPanel::Update() {
  SendSpawnWhenJoined();
  // The master follows the playlist while the squad plays a playlist mode.
  if (!MainMenu::isSquad() || !MainMenu::isSquadMaster()) return;
  const std::vector<GameType>& playlist = OnlineMenu::playlistMods();
  // A mode outside the playlist was picked separately and is left as it is.
  if (std::find(playlist.begin(), playlist.end(), _gameType) == playlist.end()) return;
  GameType m = OnlineMenu::GetRandomMode();
  // Duel is replaced by teams, as in CheckValidGameType.
  if (m == GameType::duel) m = GameType::teams;
  if (m == GameType::dynamic || m == _gameType) return;
  _gameType = m;
  Send("mode", std::to_string(static_cast<int>(m)));
}

void SquadPanel::Spawn() {
  PlayChat* chat = Chat();
  if (chat == nullptr || !MainMenu::SquadCode) return;
  if (!_listening) {
    chat->AddClient(this);
    _listening = true;
  }
  _channel = "sq" + *MainMenu::SquadCode;
  chat->JoinChannel(kSlot, _channel);
  // Everything up to the echo of the new "spawn" counts as history again, also after a change of
  // squad.
  _isCachedMessagesRecieved = false;
  _spawnPending = true;
  // Tries at once in case the channel is already open; otherwise Update, MainUpdate or OnChatJoint
  // tries again later.
  SendSpawnWhenJoined();
}

// The channel takes lines only once the join is through.
void SquadPanel::SendSpawnWhenJoined() {
  PlayChat* chat = _spawnPending ? Chat() : nullptr;
  if (chat == nullptr || !chat->CanChatChannel(_channel)) return;
  // Cleared before sending, so the retries produce one greeting and one "spawn" per join.
  _spawnPending = false;
  chat->SendTextMessage(kSlot, Localize::T("zr_chatinsquad"), "", "");
  // The random mark tells this "spawn" from older ones of the same player that the channel may
  // replay: only a message with the same number ends the history phase.
  _cachePastMessageMark = std::to_string(engine::Random::Range(-99999, 99999));
  engine::Log::Info("Send squadChat spawn " + _cachePastMessageMark);
  Send("spawn", _cachePastMessageMark);
}

void SquadPanel::SetModeGlobal(GameType mode) {
  const std::string text = std::to_string(static_cast<int>(mode));
  Send("mode", text);
  // Applied at once without waiting for the echo. When the message comes back the mode is already
  // equal, so the ready flags are not reset a second time.
  HandleModeMessage(text);
}

void SquadPanel::SetModeLocal(const std::string& mode) {
  const std::optional<int> type = ToInt(mode);
  if (!type || !ValidGameType(*type)) {
    engine::Log::Warning("SquadPanel: no game type in \"" + mode + "\"");
    return;
  }
  HandleModeMessage(mode);
}

void SquadPanel::HandleModeMessage(const std::string& mode) {
  const GameType type = static_cast<GameType>(ToInt(mode).value_or(0));
  if (type != _gameType) {
    // Set directly and not through set_ready: a mode change makes every receiver clear its flags,
    // so no extra "ready" message is needed.
    _ready = false;
    ReadyMaskResetAll();
  }
  _gameType = type;
  RedrawModeButton();
  if (HomeMenu::Instance)
    RedrawReady();
  else
    engine::Log::Info("Not in main menu to change squad playMode");
}

// The home screen's squad mode button carries the mode's caption and picture.
void SquadPanel::RedrawModeButton() {
  HomeMenu* home = HomeMenu::Instance.get();
  if (home == nullptr || !home->gameModeButtonSquad) return;
  auto* button = home->gameModeButtonSquad->GetComponent<GameModeButton>();
  if (button == nullptr) {
    engine::Log::Error("SquadPanel: the squad's mode button has no GameModeButton");
    return;
  }
  const int mode = static_cast<int>(_gameType);
  if (button->gameModeLabel) {
    const std::string caption = Localize::At(Localize::gameTypeStr, mode);
    // Falls back to the type's own name when there is no localized caption.
    button->gameModeLabel->set_text(caption.empty() ? std::string(GameTypeName(_gameType)) : caption);
  }
  if (button->gameModeTexture && Vexel::ASS8) {
    const auto& icons = Vexel::ASS8->modeIcon;
    if (mode >= 0 && static_cast<size_t>(mode) < icons.size() && icons[static_cast<size_t>(mode)])
      button->gameModeTexture->set_mainTexture(icons[static_cast<size_t>(mode)]);
  }
}

void SquadPanel::RedrawReady() {
  if (HomeMenu* home = HomeMenu::Instance.get()) home->DisplayReadyState();
}

void SquadPanel::ReadyMaskResetAll() {
  // Only the flags are cleared; the ids stay, as their owners are still in the squad.
  for (auto& [id, flag] : _readyMask) flag = false;
  if (PlayChat* chat = Chat()) chat->ClearChannelMessages(kSlot);
}

std::vector<std::string> SquadPanel::SquadMemberIds() const {
  PlayChat* chat = Chat();
  if (chat == nullptr) return {};
  return chat->GetMembers(kSlot).value_or(std::vector<std::string>{});
}

bool SquadPanel::IsMember(int id) const {
  // Ids are compared as numbers, and a member whose id is not a number never matches.
  for (const std::string& member : SquadMemberIds())
    if (ToInt(member) == id) return true;
  return false;
}

void SquadPanel::OnTextMessageLogReceivedEvent(int slot, const std::string& senderText, const ChatParts* parts, int,
                                               int) {
  if (slot != kSlot || parts == nullptr) return;
  const int sender = ToInt(senderText).value_or(0);
  std::string joined;
  for (const std::string& p : *parts) joined += (joined.empty() ? "" : " ") + p;
  engine::Log::Info(joined);
  // The word is read from index 2 and its argument from index 3, so shorter messages are plain
  // chat and end here.
  if (parts->size() < 4) return;
  const std::string& word = (*parts)[2];
  const std::string& arg = (*parts)[3];
  const int self = OwnId();
  const bool fromSelf = sender == self;
  // An unreadable sender becomes 0, and so does an unset master id; without the zero test the two
  // would match and pass as the master.
  const bool fromMaster = sender != 0 && sender == MainMenu::squadMasterId;

  if (word == "spawn") {
    if (fromSelf && arg == _cachePastMessageMark) _isCachedMessagesRecieved = true;
    return;
  }
  if (word == "dress") {
    // Handled before the history check, so looks announced before this player joined still count.
    if (!fromSelf) HandleDress(sender, arg);
    return;
  }
  // Until the own "spawn" comes back everything is history.
  if (!_isCachedMessagesRecieved) return;

  if (word == "mode") {
    const std::optional<int> type = ToInt(arg);
    if (!type || !ValidGameType(*type)) return Drop(word, sender, "game type out of range");
    // Any member may fall back to teams when a level check fails.
    if (*type == static_cast<int>(GameType::teams) ? !IsMember(sender) : !fromMaster)
      return Drop(word, sender, "not the master");
    HandleModeMessage(arg);
  } else if (word == "ready") {
    if (!IsMember(sender)) return Drop(word, sender, "not a member");
    HandleReadyMessage(sender, arg);
  } else if (word == "setRoomKey") {
    if (fromSelf) return;
    if (!fromMaster) return Drop(word, sender, "not the master");
    if (!ValidRoomKey(arg)) return Drop(word, sender, "bad room key");
    if (OnlineManager* manager = OnlineManager::Instance.get()) manager->SetRoomKey(arg);
  } else if (word == "play") {
    if (fromSelf) return;
    if (!fromMaster) return Drop(word, sender, "not the master");
    if (!ValidPlayArgument(arg)) return Drop(word, sender, "bad room");
    HandlePlay(arg);
  } else if (word == "fakePlay") {
    if (fromSelf) return;
    if (!fromMaster) return Drop(word, sender, "not the master");
    const std::optional<int> type = ToInt(arg);
    if (!type || !ValidGameType(*type)) return Drop(word, sender, "game type out of range");
    ShowPlayFake(static_cast<GameType>(*type));
  } else if (word == "reset") {
    // Argument "1" is reserved for the master, "0" and "2" are open to any member and bring a
    // message box below; other values are dropped.
    if (arg == "1" ? !fromMaster : (arg == "0" || arg == "2") ? !IsMember(sender) : true)
      return Drop(word, sender, "not allowed");
    OnResetCommand();
    if (arg == "0") Plex2UI::MessageBox(Localize::T("ui_competitiveSquadLock"), nullptr);
    if (arg == "2") Plex2UI::MessageBox(Localize::T("ui_cwsquadnotvalid"), nullptr);
  } else if (word == "break") {
    if (!fromMaster) return Drop(word, sender, "not the master");
    if (MainMenu::isSquadMaster() && Vexel::GPS)
      Vexel::GPS->SendMatchmakeDrop(GameParamsScript::CompetitiveBanType::CancelSearching);
    if (OnlineManager* manager = OnlineManager::Instance.get()) manager->EndAllActivity(false);
  } else if (word == "kick") {
    if (!fromMaster) return Drop(word, sender, "not the master");
    if (ToInt(arg) != self) return;
    // Leaving is put off to the next frame, so this chat callback returns first.
    StartRoutine(LeaveSoon());
  }
}

// Records one member's flag and starts the search once the number of ready members equals the
// squad size. With three members, two flags do nothing yet and the third starts it. A member who
// withdraws ends a running process. A player alone never starts one, as n must be above 1.
void SquadPanel::HandleReadyMessage(int sender, const std::string& argument) {
  const bool r = ToInt(argument) == 1;
  _readyMask[sender] = r;
  const int n = _squadMembersCount;
  int k = 0;
  for (const auto& [id, flag] : _readyMask)
    if (id != 0 && flag) ++k;
  OnlineManager* manager = OnlineManager::Instance.get();
  if (n <= 1 || k != n) {
    if (!r && manager != nullptr && manager->currentProcess()) manager->EndAllActivity(false);
    return;
  }
  if (manager == nullptr) {
    engine::Log::Warning("SquadPanel: no online manager to start the squad's matchmaking");
    return;
  }
  const int32_t type = static_cast<int32_t>(_gameType);
  if (MainMenu::isSquadMaster()) {
    engine::Ref<SquadPanel> self(this);
    manager->QuickPlaySquad(
        type,
        [self](const std::string& answer) {
          if (self) self->Send("play", answer);
        },
        [self](const std::string& key) {
          if (self) self->Send("setRoomKey", key);
        },
        n, GetMaxSquadRating(_gameType));
  } else {
    manager->QuickPlayFake(type);
  }
  if (Competitive(_gameType)) OnlineManager::SubscribeOnMatchmakeDropSendingEvent();
  // Each search gets its own flag, and the previous one is switched off first. Otherwise callbacks
  // left in OnCancel from earlier searches would run cbCancel again.
  if (cancelToken_) *cancelToken_ = false;
  cancelToken_ = std::make_shared<bool>(true);
  engine::Ref<SquadPanel> self(this);
  manager->OnCancel.push_back([self, token = cancelToken_] {
    if (*token && self) self->cbCancel();
  });
}

void SquadPanel::HandlePlay(const std::string& argument) {
  OnlineManager* manager = OnlineManager::Instance.get();
  if (manager == nullptr) return;
  if (argument.front() == '{' && Competitive(_gameType)) {
    manager->ShowPopup(false);
    const auto& links = OnlineManager::links();
    if (links.startCompetitiveLobby) links.startCompetitiveLobby(argument);
    return;
  }
  if (argument.front() == '{') {
    engine::Log::Warning("SquadPanel: a lobby answer for a squad that plays no competitive mode");
    return;
  }
  manager->joinAnyRoom(ServerScript::DecodeServerCode(argument[0]), argument.substr(1));
  // From here on OnChatLeave ignores departures, so members leaving the channel on their way to
  // the room don't reset the squad.
  _isRoomNameReceived = true;
}

void SquadPanel::HandleDress(int sender, const std::string& argument) {
  auto entry = _tempff.find(sender);
  // Looks are taken only from players already in the cache, and only within a sane length; the
  // lower bound covers the two skin characters.
  if (entry == _tempff.end() || argument.size() < 2 || argument.size() > 256) return;
  const int skin = ServerScript::DecodeServerCode(std::string_view(argument).substr(0, 2));
  const InventoryScript* is = Vexel::IS.get();
  if (skin < 0 || (is != nullptr && is->Skin(skin) == nullptr)) return Drop("dress", sender, "unknown skin");
  const auto clothes = GameParamsScript::parseClothesString(std::string_view(argument).substr(2));
  for (int dress : clothes)
    if (dress != -1 && (dress < 0 || (is != nullptr && is->Dress(dress) == nullptr)))
      return Drop("dress", sender, "unknown clothes");
  entry->second.curskin = skin;
  entry->second.curclothes = clothes;
}

engine::Routine SquadPanel::LeaveSoon() {
  co_await engine::NextFrame();
  if (MainMenu* menu = MainMenu::meinMenu()) menu->LeaveSquad();
}

void SquadPanel::cbCancel() {
  // A follower cannot stop the shared search, so cancelling means leaving the squad. The master
  // stays, withdraws readiness and tells the others with "break".
  if (!MainMenu::isSquadMaster()) {
    if (MainMenu* menu = MainMenu::meinMenu()) menu->LeaveSquad();
    return;
  }
  set_ready(false);
  RedrawReady();
  Send("break", "0");
}

void SquadPanel::ShowPlayFake(GameType mode) {
  if (mode == GameType::clanwarBomb || mode == GameType::clanwarBlitz) {
    const GameParamsScript* gps = Vexel::GPS.get();
    // A missing profile, no clan and a clan with id 0 all count as having none. The "2" makes the
    // receivers show the clan war message.
    const bool noClan = gps == nullptr || !gps->clan() || gps->clan()->id == 0;
    if (noClan) {
      Send("reset", "2");
      return;
    }
  }
  if (OnlineManager* manager = OnlineManager::Instance.get()) manager->QuickPlayFake(static_cast<int32_t>(mode));
}

void SquadPanel::OnResetCommand() {
  OnlineManager* manager = OnlineManager::Instance.get();
  if (manager == nullptr) {
    engine::Log::Info("Not in main menu to sqauad reset command");
    return;
  }
  _ready = false;
  ReadyMaskResetAll();
  // The process has to be looked at before EndAllActivity below ends it. Only a master with a
  // running search reports the drop.
  if (manager->currentProcess() && MainMenu::isSquadMaster() && Vexel::GPS)
    Vexel::GPS->SendMatchmakeDrop(GameParamsScript::CompetitiveBanType::NoBan);
  manager->EndAllActivity(false);
  RedrawReady();
}

void SquadPanel::OnChatJoint(int slot, const std::string& sender) {
  if (slot != kSlot) return;
  SendSpawnWhenJoined();
  const int id = ToInt(sender).value_or(-1);
  const bool mine = id == OwnId();
  engine::Log::Info("chatSquad OnChatJoint " + sender + ", is mine: " + (mine ? "True" : "False"));
  _readyMask[id] = false;
  // Any arrival clears the ready states, so a search can't start on flags given to a smaller
  // squad.
  OnResetCommand();
  if (CheckGoodCntPlayers()) {
    HotMarker::ToggleMark("globalchat", true);
  } else if (MainMenu::isSquadMaster() && !mine) {
    // The newcomer is the one over the limit, and only the master removes them.
    KickPlayer(sender);
  }
  if (mine) return;
  if (Competitive(_gameType)) {
    if (_tempff.find(id) == _tempff.end()) {
      // Unknown players are looked up first; the level check then runs when their statistics
      // arrive. Row -1 means no character is dressed.
      FindFriendName(-1, sender);
    } else if (!CheckValidUserLevelForGameType(id)) {
      // The failed check has already announced the fallback mode to the channel, so sending the
      // mode again is not needed.
      return;
    }
  }
  if (MainMenu::isSquadMaster())
    if (PlayChat* chat = Chat())
      chat->SendSystemMessage(sender, "play mode", "play mode", std::to_string(static_cast<int>(_gameType)));
}

void SquadPanel::OnChatLeave(int slot, const std::string& sender) {
  if (slot != kSlot || _isRoomNameReceived) return;
  const int id = ToInt(sender).value_or(-1);
  engine::Log::Info("chatSquad OnChatLeave " + sender + ", is mine: " + (id == OwnId() ? "True" : "False"));
  _readyMask.erase(id);
  OnResetCommand();
}

void SquadPanel::OnDisconnected() {
  if (cancelToken_) *cancelToken_ = false;
  _readyMask.clear();
}

bool SquadPanel::CheckGoodCntPlayers() {
  const int max = Vexel::GPS ? Vexel::GPS->getGameTypeConfig(_gameType).maxPlayrsSquad : 0;
  // A missing or non-positive limit falls back to the default. _maxCnt is kept for the message in
  // CheckCanReady.
  _maxCnt = max < 1 ? kDefaultMaxMembers : max;
  std::optional<std::vector<std::string>> members;
  if (PlayChat* chat = Chat()) members = chat->GetMembers(kSlot);
  // Without a member list from the chat, the count of the last rebuild is used.
  const int count = members ? static_cast<int>(members->size()) : _squadMembersCount;
  return count <= _maxCnt;
}

bool SquadPanel::CheckCanReady() {
  if (!CheckGoodCntPlayers()) {
    Plex2UI::MessageBox(engine::Format(Localize::T("ui_blitzmaxplayers3"), _maxCnt), nullptr);
    return false;
  }
  if (Competitive(_gameType) && Vexel::GPS && Vexel::GPS->competitiveIsLocked()) {
    Plex2UI::MessageBox(Localize::T("ui_competitivemodesban"), nullptr);
    return false;
  }
  return true;
}

bool SquadPanel::CheckValidUserLevelForGameType(int memberId) {
  auto s = _tempff.find(memberId);
  // Without data the player passes for now; FindFriendName repeats the check when the statistics
  // come in.
  if (s == _tempff.end() || Vexel::GPS == nullptr) return true;
  const GameTypeConfig c = Vexel::GPS->getGameTypeConfig(_gameType);
  // The index counts from zero and the requirement from one: index 4 is level 5, which meets a
  // required level of 5 but not 6.
  if (s->second.playerLevelIndex + 1 >= c.needLevel) return true;
  _gameType = GameType::teams;
  Send("mode", "4");
  return false;
}

void SquadPanel::CheckValidGameType() {
  if (_gameType == GameType::clanwarBomb || _gameType == GameType::duel || _gameType == GameType::clanwarBlitz) {
    _gameType = GameType::teams;
    Send("mode", "4");
  }
}

// Returns the text to show for a player and fills the cache along the way. The first call stores a
// placeholder, requests the statistics and returns the plain id; later calls return the cached
// name and, for a row other than -1, dress that character. Text that is not a number is only
// shortened for display.
std::string SquadPanel::FindFriendName(int row, const std::string& id) {
  const std::optional<int> number = ToInt(id);
  if (!number) return PlayText::ShownName(id, kMaxNameUnits);
  std::string name = id;
  if (Vexel::OH && Vexel::OH->friends)
    for (const FriendRecord& f : *Vexel::OH->friends)
      if (f.id == *number) name = f.name;
  if (auto cached = _tempff.find(*number); cached != _tempff.end()) {
    if (row != -1) ApplyDress(row, cached->second.curskin, cached->second.curclothes);
    return PlayText::ShownName(cached->second.playerName, kMaxNameUnits);
  }
  UserStatistic entry;
  entry.playerId = *number;
  entry.playerName = PlayText::ShownName(name, kMaxNameUnits);
  // Stored before the request, so the repeated calls from rebuilding the rows find an entry and
  // don't ask again.
  _tempff[*number] = entry;
  if (GameParamsScript* gps = Vexel::GPS.get()) {
    engine::Ref<SquadPanel> self(this);
    const int member = *number;
    gps->GetStatistics(member, [self, member](const UserStatistic& s) {
      // The answer may come after the panel is gone or the entry has been removed; in both cases
      // it is dropped.
      if (!self) return;
      auto at = self->_tempff.find(member);
      if (at == self->_tempff.end()) return;
      UserStatistic got = s;
      got.playerId = member;
      got.playerName = PlayText::ShownName(s.playerName, kMaxNameUnits);
      // When the statistics carry no skin, it is decoded from the first two characters of fiChar.
      if (got.curskin == -1) got.curskin = ServerScript::DecodeServerCode(std::string_view(s.fiChar).substr(0, 2));
      at->second = got;
      self->CheckValidUserLevelForGameType(member);
    });
  }
  return id;
}

std::vector<SquadPanel::UserStatistic> SquadPanel::SquadMembers() {
  SquadPanel* panel = Home();
  std::vector<UserStatistic> out;
  if (panel == nullptr) return out;
  const int self = OwnId();
  for (const std::string& id : panel->SquadMemberIds()) {
    const std::optional<int> number = ToInt(id);
    if (!number) continue;
    if (*number != self) {
      // Called for its side effect: it makes sure the player has a cache entry, which may still be
      // a placeholder without ratings.
      panel->FindFriendName(-1, id);
    } else if (panel->_tempff.find(self) == panel->_tempff.end() && Vexel::GPS) {
      UserStatistic own;
      own.playerId = self;
      own.playerRating = Vexel::GPS->playerRating();
      own.clan = Vexel::GPS->clan();
      panel->_tempff[self] = own;
    }
    if (auto at = panel->_tempff.find(*number); at != panel->_tempff.end()) out.push_back(at->second);
  }
  return out;
}

int SquadPanel::GetMaxSquadRating(GameType mode) {
  // A negative mode turns into a huge index here and fails the size checks below.
  const auto index = static_cast<size_t>(static_cast<int>(mode));
  int best = 0;
  if (Vexel::GPS) {
    const std::vector<int> own = Vexel::GPS->playerRating();
    if (index < own.size()) best = own[index];
  }
  // Members without a rating for this mode are skipped, so own 1200, 1350 and a placeholder give
  // 1350; with no ratings at all the result is 0.
  for (const UserStatistic& m : SquadMembers())
    if (index < m.playerRating.size()) best = std::max(best, m.playerRating[index]);
  return best;
}

void SquadPanel::MainUpdate() {
  SendSpawnWhenJoined();
  RebuildSquadMembers();
  // Writes the own flag directly, so the mask is right even before the own "ready" message
  // returns.
  _readyMask[OwnId()] = _ready;
}

void SquadPanel::AnnounceDress() {
  const std::string dress = CurrentDress();
  if (dress.empty() || dress == _dressStr) return;
  _dressStr = dress;
  Send("dress", dress);
}

void SquadPanel::OnLocalPlayerJoinSquad() {
  _readyMask.clear();
  _ready = false;
  _isRoomNameReceived = false;
  if (MainMenu::isSquadMaster()) CheckValidGameType();
  Spawn();
  // Run by hand, so the squad code, title and characters are updated even if the object was
  // already active.
  OnEnable();
}

void SquadPanel::OnLocalPlayerLeaveSquad() {
  _ready = false;
  // Drops a greeting still waiting for its channel, which would otherwise go out after leaving.
  _spawnPending = false;
  _isCachedMessagesRecieved = false;
  _readyMask.clear();
}

void SquadPanel::onExitClick() {
  // Sent before LeaveSquad, while the player still belongs to the channel.
  if (PlayChat* chat = Chat()) chat->SendTextMessage(kSlot, Localize::T("zr_chatoutsquad"), "", "");
  if (MainMenu* menu = MainMenu::meinMenu()) menu->LeaveSquad();
}

void SquadPanel::KickPlayer(const std::string& playerId) {
  if (PlayChat* chat = Chat()) chat->SendSystemMessage(playerId, "kick", "kick", "kick");
}

void SquadPanel::CopyIDToBuffer() { engine::Application::systemCopyBuffer = MainMenu::SquadCode.value_or(""); }

}  // namespace vexel
