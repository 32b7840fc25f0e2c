// The squad panel's and the competitive lobby's handling of chat lines from
// other players: arbitrary senders, words and arguments on the squad and the
// lobby slots, including the "play" answers and the lobby's start. Nothing
// crashes, and a lobby never opens on an answer the bounds refuse.
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "game/app/Vexel.h"
#include "game/data/DataLinks.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/play/CompetitiveLobby.h"
#include "game/ui/play/PlayChat.h"
#include "game/ui/play/SquadPanel.h"

namespace {

using namespace vexel;

// Stands in for the real chat with fixed member lists; the calls that would send, join or register
// do nothing, so nothing an input triggers can change who is in the squad or the lobby.
struct Chat : PlayChat {
  std::vector<std::string> squad{"1", "2", "3"}, lobby{"1", "2"};
  std::optional<std::vector<std::string>> GetMembers(int slot) override {
    if (slot == kSquadSlot) return squad;
    if (slot == kLobbySlot) return lobby;
    return std::nullopt;
  }
  void JoinChannel(int, const std::string&) override {}
  void DisconnectChannel(int) override {}
  bool CanChatChannel(const std::string&) override { return true; }
  void ClearChannelMessages(int) override {}
  void SendTextMessage(int, const std::string&, const std::string&, const std::string&) override {}
  void SendSystemMessage(const std::string&, const std::string&, const std::string&, const std::string&) override {}
  void AddClient(PlayChatListener*) override {}
  void RemoveClient(PlayChatListener*) override {}
};

// Splits the input at zero bytes: slot, sender, then message parts.
std::vector<std::string> Parts(const uint8_t* data, size_t size) {
  // Starting with one empty part means in[0] exists even for empty input. The loop stops as soon
  // as an eighth part is opened, so that part stays empty and later bytes are ignored.
  std::vector<std::string> out(1);
  for (size_t i = 0; i < size && out.size() < 8; ++i) {
    if (data[i] == 0)
      out.emplace_back();
    else
      out.back().push_back(static_cast<char>(data[i]));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The statics are built on the first input and kept, so panel and lobby state carries over from
  // one input to the next.
  static Chat chat;
  static engine::testing::World* world = [] {
    engine::Log::SetEcho(false);
    auto* w = new engine::testing::World();
    InstallDataLinks();
    engine::SceneObject& root = w->Spawn("root");
    root.AddComponent<InventoryScript>();
    auto& gps = root.AddComponent<GameParamsScript>();
    gps.Init();
    // Player 2 is in both stub member lists and is not the squad master, who is set to 1 below.
    gps.playerId = 2;
    Vexel::GPS = engine::Ref<GameParamsScript>(&gps);
    PlayChat::Install([] { return static_cast<PlayChat*>(&chat); });
    MainMenu::SquadCode = "ABCDEFG";
    MainMenu::squadMasterId = 1;
    return w;
  }();
  // Created after the world's setup has run, so the game parameters and the chat are already
  // installed when the components are added.
  static SquadPanel* panel = &world->Spawn("squad").AddComponent<SquadPanel>();
  static CompetitiveLobby* lobby = &world->Spawn("lobby").AddComponent<CompetitiveLobby>();

  const std::vector<std::string> in = Parts(data, size);
  // The low bit of the first byte picks slot 2 or 3: 'a' (0x61) gives 3, 'b' (0x62) gives 2.
  const int slot = in[0].empty() ? 2 : (in[0][0] & 1) + 2;
  const std::string sender = in.size() > 1 ? in[1] : "1";
  // The min keeps the start inside the vector when there is no sender part; the message is then
  // empty.
  const ChatParts parts(in.begin() + std::min<size_t>(2, in.size()), in.end());
  panel->OnTextMessageLogReceivedEvent(slot, sender, &parts, 0, 0);
  lobby->OnTextMessageLogReceivedEvent(slot, sender, &parts, 0, 0);
  // parts[3] is in[5], so this needs an input with at least five zero bytes.
  if (parts.size() > 3) {
    const bool valid = SquadPanel::ValidPlayArgument(parts[3]);
    const bool opened = lobby->Initialization(parts[3]);
    // Checks one direction only: an opened lobby implies a valid argument within the length limit,
    // while refusing a valid one is accepted.
    if (opened && (!valid || parts[3].size() > SquadPanel::kMaxPlayAnswer)) std::abort();
  }
  panel->OnChatJoint(slot, sender);
  lobby->OnChatLeave(slot, sender);
  return 0;
}
