#pragma once
// The squad's panel on the home screen and the squad's protocol engine: it
// keeps the squad's mode and each member's ready flag, sends and reads the
// squad commands on chat slot 2, and starts the squad's matchmaking once all
// are ready (the master for real, the others behind the popup only). Commands
// are checked before they act: the sender's right (the master, a member),
// then the argument's bounds; a failed check drops the message with one log
// line.
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "game/data/GameParamsScript.h"
#include "game/data/GameType.h"
#include "game/ui/play/PlayChat.h"
#include "game/ui/play/SquadItem.h"

namespace engine::ui {
class Label;
}

namespace vexel {

class SquadPanel : public engine::Behaviour, public PlayChatListener {
 public:
  using UserStatistic = GameParamsScript::UserStatistic;
  static constexpr int kSlot = PlayChat::kSquadSlot;
  static constexpr size_t kMaxRoomKey = 64;
  static constexpr size_t kMaxPlayAnswer = 1024;
  static constexpr size_t kMaxNameUnits = 24;
  static constexpr int kDefaultMaxMembers = 5;

  // The home screen's panel, or null.
  static SquadPanel* Home();
  // The panel on `object`: its title, member rows (four members and the
  // invite row) with their kick buttons, the exit and copy buttons.
  static SquadPanel& Build(engine::SceneObject& object);

  std::vector<engine::Ref<chat::SquadItem>> squadItem;  // cells 0–3 members, cell 4 the invite cell
  engine::ui::Label* titleLabel = nullptr;
  // The invite cell opens the invite dialog; a member's cell removes that member.
  void ChildClick(size_t row);
  void ChildClick(chat::SquadItem& cell);

  bool ready() const { return _ready; }
  void set_ready(bool value);
  GameType gameType() const { return _gameType; }
  void SetModeGlobal(GameType mode);
  void SetModeLocal(const std::string& mode);
  bool CheckCanReady();
  void MainUpdate();
  std::vector<std::string> SquadMemberIds() const;
  static std::vector<UserStatistic> SquadMembers();
  static int GetMaxSquadRating(GameType mode);
  void OnLocalPlayerJoinSquad();
  void OnLocalPlayerLeaveSquad();
  void onExitClick();
  void KickPlayer(const std::string& playerId);
  void CopyIDToBuffer();

  // What tests read.
  const std::map<int, bool>& readyMask() const { return _readyMask; }
  bool replayGuardOpen() const { return _isCachedMessagesRecieved; }
  int membersCount() const { return _squadMembersCount; }
  const std::map<int, UserStatistic>& memberStats() const { return _tempff; }
  // The name shown for a member: its cached name, a friend's name or its id.
  std::string FindFriendName(int row, const std::string& id);
  // Dresses row `row`'s stand on the home screen in a member's look, making
  // its sitting character first; redressed only when the look changed.
  void ApplyDress(int row, int skin, std::span<const int> clothes);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  // Chat.
  void OnTextMessageLogReceivedEvent(int slot, const std::string& sender, const ChatParts* parts, int time,
                                     int messageId) override;
  void OnChatJoint(int slot, const std::string& sender) override;
  void OnChatLeave(int slot, const std::string& sender) override;
  void OnDisconnected() override;

  // Whether a "play" argument is one the squad can follow: a lobby answer in
  // braces (JSON ≤ 1 KiB with "key", "srv" and "t" in −1…1) or a region letter and a room key.
  static bool ValidPlayArgument(const std::string& argument);
  static bool ValidRoomKey(const std::string& key);

 private:
  void ShowStands(bool on);
  void Spawn();
  void SendSpawnWhenJoined();
  void Send(const std::string& word, const std::string& argument);
  void HandleModeMessage(const std::string& mode);
  void HandleReadyMessage(int sender, const std::string& argument);
  void HandlePlay(const std::string& argument);
  void HandleDress(int sender, const std::string& argument);
  void ReadyMaskResetAll();
  void OnResetCommand();
  void ShowPlayFake(GameType mode);
  void cbCancel();
  engine::Routine LeaveSoon();
  bool CheckGoodCntPlayers();
  bool CheckValidUserLevelForGameType(int memberId);
  void CheckValidGameType();
  void AnnounceDress();
  void RebuildSquadMembers();
  std::string CurrentDress() const;
  bool IsMember(int id) const;
  void RedrawReady();
  void RedrawModeButton();
  PlayChat* Chat() const;

  GameType _gameType = GameType::teams;
  int _maxCnt = kDefaultMaxMembers;
  std::string _squad;
  std::string _dressStr;
  std::map<int, bool> _readyMask;
  std::string _cachePastMessageMark;
  bool _isCachedMessagesRecieved = false;
  int _squadMembersCount = 0;
  std::map<int, UserStatistic> _tempff;
  bool _ready = false;
  bool _isRoomNameReceived = false;
  bool _listening = false;
  bool _spawnPending = false;
  std::string _channel;
  // Cleared to drop the cancel handler given to the online manager.
  std::shared_ptr<bool> cancelToken_;
};

}  // namespace vexel
