#include "apps/vexel/OnlineChat.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

#include "apps/vexel/SteppedFrames.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/BoxCollider.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Label.h"
#include "engine/ui/Tools.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/social/chat/ChatItem.h"
#include "game/social/chat/ChatManager.h"
#include "game/social/chat/ChatMemberItem.h"
#include "game/social/chat/ChatNew.h"
#include "game/social/chat/FriendsChatTab.h"
#include "game/social/chat/PhotonChatManager.h"
#include "game/social/chat/SquadChatTab.h"
#include "game/social/friends/FriendsMenu.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel::app {

namespace fs = std::filesystem;

namespace {

constexpr double kWait =
    180;  // wall seconds of each step: the other process may be as slow as a loaded machine makes it

// The frames of the walk, and what it noted on the way.
class ChatWalk : public SteppedFrames {
 public:
  ChatWalk(engine::World& world, std::vector<ChatNote>& into) : SteppedFrames(world, 0.0f), notes(into) {}
  std::vector<ChatNote>& notes;
};

// A file the other client writes whole: written aside, then renamed.
void Announce(const fs::path& file, const std::string& text) {
  const fs::path aside = file.string() + ".part";
  std::ofstream(aside, std::ios::trunc) << text;
  std::error_code error;
  fs::rename(aside, file, error);
}

// The other client's player id from its file; 0 while there is none.
int AnnouncedId(const fs::path& file) {
  std::ifstream in(file);
  int id = 0;
  return in >> id && id > 0 ? id : 0;
}

bool ChatConnected() {
  auto* photon = dynamic_cast<chat::PhotonChatManager*>(chat::ChatManager::ChatInstance());
  return photon && photon->client() && photon->client()->State() == sdk::chat::ChatState::ConnectedToFrontEnd;
}

bool Befriended(int id) {
  if (!Vexel::OH || !Vexel::OH->friends) return false;
  for (const FriendRecord& f : *Vexel::OH->friends)
    if (f.id == id && f.friendType == FriendRecord::friend_) return true;
  return false;
}

chat::ChatNew* Window() { return Plex2UI::instance ? Plex2UI::Find<chat::ChatNew>("ChatNew") : nullptr; }

// The first object of that name under `scope`, depth first, a shown one before a hidden one.
engine::SceneObject* Under(engine::SceneObject& scope, std::string_view name, bool shownOnly) {
  if (shownOnly && !scope.activeInHierarchy()) return nullptr;
  if (scope.name() == name) return &scope;
  for (engine::Transform* child : scope.transform().children())
    if (engine::SceneObject* found = Under(child->gameObject(), name, shownOnly)) return found;
  return nullptr;
}

engine::SceneObject* InWindow(std::string_view name) {
  chat::ChatNew* window = Window();
  if (!window) return nullptr;
  engine::SceneObject* shown = Under(window->gameObject(), name, true);
  return shown ? shown : Under(window->gameObject(), name, false);
}

// A finger's tap on the control through the UI camera; false when it is hidden or covered.
bool Tap(ChatWalk& frames, engine::SceneObject* control) {
  const auto* collider =
      control && control->activeInHierarchy() ? control->GetComponent<engine::ui::BoxCollider>() : nullptr;
  engine::ui::EventCamera* camera = collider ? engine::ui::Tools::FindCameraForLayer(control->layer()) : nullptr;
  if (!camera) return false;
  const engine::Vector3 at = camera->WorldToScreenPoint(collider->transform().TransformPoint(collider->center));
  if (engine::SceneObject* hit = engine::ui::EventCamera::Raycast({at.x, at.y}); hit != control) {
    std::string path;
    for (engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
      path = t->gameObject().name() + "/" + path;
    frames.notes.push_back({ChatNote::covered, control->name(), path.empty() ? "nothing" : path});
    return false;
  }
  constexpr int kFinger = 4;
  engine::Input::System().BeginTouch(kFinger, {at.x, at.y});
  frames.Frames(3, 10);
  engine::Input::System().EndTouch(kFinger);
  frames.Frames(5, 10);
  return true;
}

// The dialogs the menu opens by itself over the home screen (offers), each closed by the back key.
void DismissDialogs(ChatWalk& frames) {
  engine::SceneObject* dialogs = Plex2UI::FindObject("dialogs");
  for (int i = 0; dialogs && i < 8; ++i) {
    bool open = false;
    for (engine::Transform* child : dialogs->transform().children())
      open = open || child->gameObject().activeInHierarchy();
    if (!open) return;
    engine::Input::System().PressKey(engine::KeyCode::Escape);
    frames.Frames(3, 10);
    engine::Input::System().ReleaseKey(engine::KeyCode::Escape);
    frames.Frames(3, 10);
  }
}

// The friends page of the open window, the conversation with `friendId` chosen.
chat::FriendsChatTab* OpenConversation(ChatWalk& frames, int friendId) {
  DismissDialogs(frames);
  if (!Window() || (!Window()->IsOpened() && !Tap(frames, InWindow("open"))) || !Tap(frames, InWindow("friendsToggle")))
    return nullptr;
  auto* page = dynamic_cast<chat::FriendsChatTab*>(Window()->currentTab());
  if (!page || !frames.Until([&] { return page->chatMembers().count(friendId) == 1; }, kWait, kWait)) return nullptr;
  const engine::Ref<chat::ChatMemberItem> row = page->chatMembers().at(friendId);
  return row && Tap(frames, &row->gameObject()) ? page : nullptr;
}

// The lines of the conversation with `friendId` as the page shows them.
std::vector<std::string> Shown(const chat::FriendsChatTab& page, int friendId) {
  std::vector<std::string> out;
  const auto it = page.userMessages().find(std::to_string(friendId));
  if (it != page.userMessages().end())
    for (const auto& row : it->second.Log)
      if (row && row->_textLabel) out.push_back(row->_textLabel->text());
  return out;
}

// The send button's keyboard, the line typed and submitted.
bool TypeLine(ChatWalk& frames, const std::string& line) {
  const auto ready = [] { return InWindow("send") && InWindow("send")->activeInHierarchy(); };
  if (!frames.Until(ready, kWait, kWait) || !Tap(frames, InWindow("send")) || !engine::Input::System().keyboard())
    return false;
  engine::Input::System().TypeOnKeyboard(line);
  engine::Input::System().SubmitKeyboard();
  frames.Frames(5, 10);
  return true;
}

// The first client asks, the second agrees once the question is in; the back
// end's friend list then names each the other's friend.
bool BecomeFriends(ChatWalk& frames, const ChatLinesOptions& o, int otherId) {
  const fs::path asked = fs::path(o.folder) / "asked";
  if (o.index == 1) {
    bool answered = false;
    Vexel::SS->Request(907, {{"oid", std::to_string(otherId)}},
                       ServerCallback([&](const std::string&) { answered = true; }), false);
    if (!frames.Until([&] { return answered; }, kWait, kWait)) return false;
    Announce(asked, "1");
  } else {
    bool answered = false;
    if (!frames.Until([&] { return fs::exists(asked); }, kWait, kWait)) return false;
    Vexel::SS->Request(907, {{"oid", std::to_string(otherId)}, {"type", "1"}},
                       ServerCallback([&](const std::string&) { answered = true; }), false);
    if (!frames.Until([&] { return answered; }, kWait, kWait)) return false;
  }
  // The list asked again now and then, as the friends screen does while open.
  double lastAsk = -10;
  double waited = 0;
  return frames.Until(
      [&] {
        waited += 0.02;
        if (waited - lastAsk > 2) {
          lastAsk = waited;
          Vexel::OH->UpdateFriendList();
        }
        return Befriended(otherId);
      },
      kWait, kWait);
}

std::string Failed(std::vector<ChatNote>& notes, const char* line, const char* step) {
  notes.push_back({ChatNote::failed, line, step});
  return {};
}

engine::SceneObject* InUi(std::string_view name) {
  return Plex2UI::instance ? Under(Plex2UI::instance->gameObject(), name, true) : nullptr;
}

// The first client makes the squad by inviting its friend from the home screen.
bool InviteToSquad(ChatWalk& frames) {
  DismissDialogs(frames);
  if (!Tap(frames, InUi("invite"))) return false;
  engine::SceneObject* row = nullptr;
  const auto listed = [&] {
    engine::SceneObject* dialog = InUi("dialog_squadZR");
    for (const char* name : {"invitee", "invitee(Clone)"})
      if (dialog && (row = Under(*dialog, name, true))) return true;
    return false;
  };
  if (!frames.Until(listed, kWait, kWait) || !Tap(frames, row)) return false;
  engine::SceneObject* dialog = InUi("dialog_squadZR");
  return dialog && Tap(frames, Under(*dialog, "invite", true)) && frames.Until(MainMenu::isSquadMaster, kWait, kWait);
}

// The invitation in the friend's conversation, shown or waiting behind its badge.
bool InviteIn(const chat::FriendsChatTab* page, const std::string& from, chat::ChatItem** row) {
  if (!page) return false;
  const auto it = page->userMessages().find(from);
  if (it == page->userMessages().end()) return false;
  for (const auto& shown : it->second.Log)
    if (shown && shown->message.ns == "inviteSq" && shown->message.nsData == from) {
      if (row) *row = shown.get();
      return true;
    }
  for (const chat::ChatLine& cached : it->second.Cached)
    if (cached.ns == "inviteSq") return true;
  return false;
}

// The second accepts the invitation: on the box the menu shows over the home
// screen when it comes, else on its row of the friend's conversation.
bool AcceptSquadInvite(ChatWalk& frames, int friendId) {
  const std::string from = std::to_string(friendId);
  const auto friendsPage = [] {
    return Window() ? Window()->gameObject().GetComponentInChildren<chat::FriendsChatTab>(true) : nullptr;
  };
  const auto invited = [&] { return InUi("push_invite") || InviteIn(friendsPage(), from, nullptr); };
  if (!frames.Until(invited, kWait, kWait)) return false;
  frames.Frames(25, 10);  // the box comes with the line
  if (engine::SceneObject* box = InUi("push_invite"))
    return Tap(frames, Under(*box, "push_invite_accept", true)) && frames.Until(MainMenu::isSquad, kWait, kWait);
  chat::FriendsChatTab* page = OpenConversation(frames, friendId);
  chat::ChatItem* row = nullptr;
  return page && frames.Until([&] { return InviteIn(page, from, &row) && row; }, kWait, kWait) &&
         Tap(frames, &row->gameObject()) && frames.Until(MainMenu::isSquad, kWait, kWait);
}

// The squad page of the open window.
chat::SquadChatTab* OpenSquadPage(ChatWalk& frames) {
  DismissDialogs(frames);
  if (!Window() || (!Window()->IsOpened() && !Tap(frames, InWindow("open"))) || !Tap(frames, InWindow("squadToggle")))
    return nullptr;
  return dynamic_cast<chat::SquadChatTab*>(Window()->currentTab());
}

bool OnSquadPage(const chat::SquadChatTab& page, const std::string& wanted) {
  for (chat::ChatItem* item : page.gameObject().GetComponentsInChildren<chat::ChatItem>())
    if (item->_textLabel && item->_textLabel->text() == wanted) return true;
  return false;
}

// Both in one squad, each types a line on its squad page once the other's page
// is open, and waits for the other's; then each leaves the squad from home.
std::string ExchangeSquadLines(ChatWalk& frames, const ChatLinesOptions& o, int otherId) {
  if (o.index == 1 ? !InviteToSquad(frames) : !AcceptSquadInvite(frames, otherId))
    return Failed(frames.notes, "squad", "the squad");
  chat::SquadChatTab* page = OpenSquadPage(frames);
  if (!page) return Failed(frames.notes, "squad", "the squad page");
  // A line typed before the squad's channel is joined goes nowhere.
  const auto joined = [] {
    chat::IChatManager* chat = chat::ChatManager::ChatInstance();
    return chat && MainMenu::SquadCode && chat->CanChatChannel("sq" + *MainMenu::SquadCode);
  };
  if (!frames.Until(joined, kWait, kWait)) return Failed(frames.notes, "squad", "the squad's channel");
  const fs::path folder = o.folder;
  Announce(folder / ("squad" + std::to_string(o.index)), "1");
  if (!frames.Until([&] { return fs::exists(folder / ("squad" + std::to_string(3 - o.index))); }, kWait, kWait))
    return Failed(frames.notes, "squad", "the other's squad page");
  if (!TypeLine(frames, SquadLineOf(o.index))) return Failed(frames.notes, "squad", "the typed line");
  const std::string wanted = SquadLineOf(3 - o.index);
  if (!frames.Until([&] { return OnSquadPage(*page, wanted); }, kWait, kWait))
    return Failed(frames.notes, "squad", "the other's line");
  frames.notes.push_back({ChatNote::shown, "squad line", wanted});
  Tap(frames, InWindow("open"));
  // The squad goes before the match, which each client quick-plays alone.
  Announce(folder / ("heard" + std::to_string(o.index)), "1");
  frames.Until([&] { return fs::exists(folder / ("heard" + std::to_string(3 - o.index))); }, kWait, kWait);
  DismissDialogs(frames);
  if (MainMenu::isSquad() && !Tap(frames, InUi("exit_squad")))
    frames.notes.push_back({ChatNote::squadNotLeftByButton, {}, {}});
  if (MainMenu* menu = MainMenu::meinMenu(); menu && MainMenu::isSquad()) menu->LeaveSquad();
  return wanted;
}

std::string ExchangeFriendLines(ChatWalk& frames, const ChatLinesOptions& o, int otherId) {
  if (!BecomeFriends(frames, o, otherId)) return Failed(frames.notes, "friend's", "the friendship");
  chat::FriendsChatTab* page = OpenConversation(frames, otherId);
  if (!page) return Failed(frames.notes, "friend's", "the conversation");
  if (!TypeLine(frames, FriendLineOf(o.index))) return Failed(frames.notes, "friend's", "the typed line");
  const std::string wanted = FriendLineOf(3 - o.index);
  const auto heard = [&] {
    for (const std::string& line : Shown(*page, otherId))
      if (line == wanted) return true;
    return false;
  };
  // A line that came while the page was covered or closed waits behind the
  // friend's unread badge: the player opens the conversation again.
  for (int i = 0; i < static_cast<int>(kWait / 5) && page && !frames.Until(heard, 5, 5); ++i)
    if (const auto it = page->userMessages().find(std::to_string(otherId));
        it != page->userMessages().end() && !it->second.Cached.empty())
      page = OpenConversation(frames, otherId);
  if (!page || !heard()) return Failed(frames.notes, "friend's", "the other's line");
  frames.notes.push_back({ChatNote::shown, "friend's line", wanted});
  Tap(frames, InWindow("open"));  // closed again, clear of the home screen's buttons
  return wanted;
}

}  // namespace

std::string FriendLineOf(int index) { return "hello from client " + std::to_string(index); }
std::string SquadLineOf(int index) { return "squad, this is client " + std::to_string(index); }

ChatLinesResult ExchangeChatLines(engine::World& world, const ChatLinesOptions& o) {
  ChatLinesResult out;
  if (o.folder.empty() || (o.index != 1 && o.index != 2) || !Vexel::GPS || !Vexel::SS || !Vexel::OH) {
    Failed(out.notes, "chat", "the start");
    return out;
  }
  ChatWalk frames(world, out.notes);  // the chat server keeps the wall clock
  if (!frames.Until(ChatConnected, kWait, kWait)) {
    Failed(out.notes, "chat", "the chat's login");
    return out;
  }
  const fs::path folder = o.folder;
  Announce(folder / ("player" + std::to_string(o.index)), std::to_string(Vexel::GPS->playerId));
  const fs::path theirs = folder / ("player" + std::to_string(3 - o.index));
  int otherId = 0;
  if (!frames.Until([&] { return (otherId = AnnouncedId(theirs)) > 0; }, kWait, kWait)) {
    Failed(out.notes, "chat", "the other's id");
    return out;
  }
  out.friendLine = ExchangeFriendLines(frames, o, otherId);
  if (!out.friendLine.empty()) out.squadLine = ExchangeSquadLines(frames, o, otherId);
  return out;
}

void PrintChatLines(const ChatLinesResult& result) {
  for (const ChatNote& n : result.notes) switch (n.kind) {
      case ChatNote::covered:
        engine::Log::Print("vexel: chat: %s is covered by %s\n", n.what.c_str(), n.by.c_str());
        break;
      case ChatNote::shown:
        engine::Log::Print("vexel: chat: the %s \"%s\" shows in the chat window\n", n.what.c_str(), n.by.c_str());
        break;
      case ChatNote::failed:
        engine::Log::Print("vexel: chat: the %s line failed at %s\n", n.what.c_str(), n.by.c_str());
        break;
      case ChatNote::squadNotLeftByButton:
        engine::Log::Print("vexel: chat: the squad was not left by its button\n");
        break;
    }
}

ChatLinesResult RunChatLinesStage(engine::World& world, const ChatLinesOptions& options) {
  ChatLinesResult result = ExchangeChatLines(world, options);
  PrintChatLines(result);
  return result;
}

}  // namespace vexel::app
