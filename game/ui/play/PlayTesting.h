/*
 * Lets a test play the chat server for one client. Calls from the tested code are recorded in
 * sent, privates, channels and cleared, and the test answers through Say(), Join() and Leave(),
 * which call the listeners directly. A sent message is not echoed back, so a test that needs the
 * echo has to Say() it. PlayClient installs this chat and the profile in global places during
 * SetUp() and clears the chat, squad and link state in TearDown().
 */
#pragma once
// Test support for the play flow: a recording chat service (one client's view
// of its channels, fed by the test) and a client with a profile and an online
// manager.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "game/app/Vexel.h"
#include "game/data/DataLinks.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/net/NetTesting.h"
#include "game/net/online/OnlineManager.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/play/PlayChat.h"

namespace vexel::play::testing {

struct Sent {
  int slot;
  std::string text, command, argument;
};

struct RecordingChat : PlayChat {
  // Filled by the test through Join() or by hand; JoinChannel() and DisconnectChannel() change
  // channels and leave this alone.
  std::map<int, std::vector<std::string>> members;
  std::map<int, std::string> channels;
  std::vector<Sent> sent;
  std::vector<std::vector<std::string>> privates;  // {to, command, text, argument}
  std::vector<PlayChatListener*> listeners;
  // Counts the clear calls of all slots together.
  int cleared = 0;

  std::optional<std::vector<std::string>> GetMembers(int slot) override {
    auto at = members.find(slot);
    // No entry means no channel, which differs from the empty list that remains after the last
    // member leaves.
    if (at == members.end()) return std::nullopt;
    return at->second;
  }
  void JoinChannel(int slot, const std::string& name) override { channels[slot] = name; }
  void DisconnectChannel(int slot) override { channels.erase(slot); }
  bool CanChatChannel(const std::string& name) override {
    for (const auto& [slot, channel] : channels)
      if (channel == name) return true;
    return false;
  }
  void ClearChannelMessages(int) override { ++cleared; }
  void SendTextMessage(int slot, const std::string& text, const std::string& command,
                       const std::string& argument) override {
    sent.push_back({slot, text, command, argument});
  }
  void SendSystemMessage(const std::string& to, const std::string& command, const std::string& text,
                         const std::string& argument) override {
    privates.push_back({to, command, text, argument});
  }
  void AddClient(PlayChatListener* l) override { listeners.push_back(l); }
  // Erases every copy of the pointer. The list does not own its listeners, so each must be removed
  // before it is destroyed.
  void RemoveClient(PlayChatListener* l) override { std::erase(listeners, l); }

  // A command line on a slot as every listener hears it.
  void Say(int slot, int sender, const std::string& word, const std::string& argument) {
    // The word fills both the text and the command place: Say(2, 7, "go", "1") delivers {"nick7",
    // "go", "go", "1"} from sender "7".
    const ChatParts parts{"nick" + std::to_string(sender), word, word, argument};
    // Loops over a copy, because a listener may add or remove clients while it handles the message
    // and that would invalidate the iteration.
    for (PlayChatListener* l : std::vector<PlayChatListener*>(listeners))
      l->OnTextMessageLogReceivedEvent(slot, std::to_string(sender), &parts, 0, 0);
  }
  void Join(int slot, int who) {
    // The list changes before the listeners hear of it, so GetMembers() called from OnChatJoint()
    // already includes the newcomer.
    members[slot].push_back(std::to_string(who));
    for (PlayChatListener* l : std::vector<PlayChatListener*>(listeners)) l->OnChatJoint(slot, std::to_string(who));
  }
  void Leave(int slot, int who) {
    std::erase(members[slot], std::to_string(who));
    for (PlayChatListener* l : std::vector<PlayChatListener*>(listeners)) l->OnChatLeave(slot, std::to_string(who));
  }
  // The last argument sent with `command` on `slot`, or nullopt.
  std::optional<std::string> Last(int slot, const std::string& command) const {
    // Searches from the newest entry back, so repeated commands give the latest argument.
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
      if (it->slot == slot && it->command == command) return it->argument;
    return std::nullopt;
  }
};

// One player: its profile, its online manager and its chat, in one world.
struct PlayClient : ::testing::Test {
  vexel::testing::Client net;
  // The world owns the objects behind these two pointers, so they are valid for as long as net is.
  GameParamsScript* gps = nullptr;
  online::OnlineManager* manager = nullptr;
  RecordingChat chat;
  engine::LogCapture log;

  void SetUp() override {
    engine::SceneObject& root = net.world.Spawn("root");
    InstallDataLinks();
    root.AddComponent<InventoryScript>();
    gps = &root.AddComponent<GameParamsScript>();
    gps->Init();
    Vexel::GPS = engine::Ref<GameParamsScript>(gps);
    // The source captures this fixture, so it must not stay installed after the test.
    PlayChat::Install([this] { return static_cast<PlayChat*>(&chat); });
    // Sets the lowest 14 flag bits, 16383 in all.
    online::OnlineManager::EnabledRegions = (1 << 14) - 1;
    manager = &net.world.Spawn("online").AddComponent<online::OnlineManager>();
    manager->popup = engine::Ref<engine::SceneObject>(&net.world.Spawn("popup"));
    manager->popup->SetActive(false);
  }
  void TearDown() override {
    // Comes before the members are destroyed: chat goes before net, whose world may still hold
    // objects that ask for the chat.
    PlayChat::Install(nullptr);
    MainMenu::SquadCode.reset();
    MainMenu::squadMasterId = 0;
    MainMenu::squadOwnerId = 0;
    // Drops callbacks a test installed, so they do not reach the next one.
    online::OnlineManager::links() = {};
  }
  void Me(int id) { gps->playerId = id; }
  void Step(double seconds = 0.02) { net.world.StepSeconds(seconds); }
  std::string Process() const {
    // A process that has ended reads as an empty string, the same as having none.
    return manager->currentProcess() && manager->currentProcess()->Alive() ? manager->currentProcess()->alias() : "";
  }
};

}  // namespace vexel::play::testing
