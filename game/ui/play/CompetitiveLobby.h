#pragma once
// The competitive game types' lobby: every player the back end matched
// together meets on chat slot 3 (named after the room key); once the lobby is
// full each must confirm within 20 s, then all join the room one after another
// by player id. A missed deadline bans, a cancel bans briefly, any other break
// rematches. Deadlines run on 64-bit clocks that do not wrap.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "game/data/GameType.h"
#include "game/net/online/OnlineManager.h"
#include "game/ui/play/PlayChat.h"

namespace engine {
class AudioSource;
namespace ui {
class Label;
}
}  // namespace engine

namespace vexel {

class Timer;

class CompetitiveLobby : public engine::Behaviour, public PlayChatListener {
 public:
  static constexpr int kSlot = PlayChat::kLobbySlot;
  static constexpr int64_t kWaitPlayersMs = 20000;
  static constexpr double kConfirmSeconds = 20.0;
  static constexpr double kStaggerSeconds = 0.1;
  static constexpr int kSeats = 10;  // the largest competitive lobby
  static constexpr double kAdviceFirst = 1.0, kAdviceEvery = 5.0;

  static constexpr const char* kName = "competitive_lobby";
  // The lobby: a panel under the menu's UI root, made on first use (on the
  // online manager's object without a UI root); null without a manager.
  static CompetitiveLobby* OfManager();
  // The lobby's panel with its ready and cancel buttons, timer and ready label.
  static CompetitiveLobby& Build(engine::SceneObject& lobby);
  // The matchmaking answer {"key", "srv", "t"}; a bad one is logged and ignored.
  bool Initialization(const std::string& answer);
  void OnReady();
  void OnCancel();
  bool IsLobbyFull() const { return fullLobbyHandled; }

  int playerCount() const { return m_playerCount; }
  void set_playerCount(int count);
  bool shown() const { return shown_; }
  bool ready = false;
  bool startJoiningRoom = false;
  bool fullLobbyHandled = false;
  int maxPlayerCount = 0;
  GameType gameType = GameType::bomb;
  std::string channelName;
  std::map<int, bool> readyMask;
  std::vector<std::string> squadMatesIds;
  online::RoomCreateOptions roomCreatingOptions;
  engine::Ref<engine::SceneObject> panel, readyBtn, readyLableObj;
  engine::ui::Label* timerLabel = nullptr;
  // One lit sprite per seat: a player present, a player ready.
  std::vector<engine::Ref<engine::SceneObject>> playersIcons, playersIconsReady;
  std::vector<engine::Ref<engine::SceneObject>> readyObjs, notReadyObjs;  // shown when full / while not
  engine::ui::Label* adviceLabel = nullptr;
  // The lobby's waited time goes on from the matchmaking popup's.
  engine::Ref<Timer> targetTimer, timer;
  engine::AudioSource* audioSource = nullptr;  // played when the lobby fills
  double confirmTimeout = 0;      // seconds of the frame clock
  int64_t waitPlayersTimeout = 0;  // milliseconds of the real-time clock
  // "{0:00}:{1:00}" of the seconds left, "..." after the deadline.
  std::string TimerText() const;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  void OnTextMessageLogReceivedEvent(int slot, const std::string& sender, const ChatParts* parts, int time,
                                     int messageId) override;
  void OnChatJoint(int slot, const std::string& sender) override;
  void OnChatLeave(int slot, const std::string& sender) override;
  void OnDisconnected() override;

 private:
  static int64_t NowMs();
  void Show(bool show);
  void HandleFull();
  void LightSeats(const std::vector<engine::Ref<engine::SceneObject>>& seats, int count);
  void ShowAdvice();
  void CheckExpiry();
  void AcceptionFailed();
  void Rematchmake();
  void SendSquad(const std::string& word, const std::string& argument);
  bool IsMember(int id) const;
  engine::Routine StaggeredJoin();

  int m_playerCount = 0;
  bool shown_ = false;
  bool ownJoined_ = false;
  bool listening_ = false;
  double nextAdvice_ = 0;
  uint32_t adviceSeed_ = 7;  // its own sequence: the shared generator stays untouched
};

}  // namespace vexel
