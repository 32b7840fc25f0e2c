#pragma once
// The play tab "PLAY_MENU_ZR": the playlist rotation every client computes
// alike from the server clock, the cards' room and player counters, and the
// start button that quick-plays alone or sets the squad's mode.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/app/BuiltInMap.h"
#include "game/data/GameType.h"
#include "game/net/online/OnlineManager.h"

namespace engine::ui {
class Label;
}

namespace vexel {

class OnlineModePlay;

class OnlineMenu : public engine::Behaviour {
 public:
  static constexpr const char* kName = "PLAY_MENU_ZR";
  static constexpr const char* kHintPref = "online_new";

  std::vector<OnlineModePlay*> Gamemodes;
  engine::ui::Label* onlineLabel = nullptr;  // the players online
  // The custom-room and shooting-range buttons, hidden in a squad.
  engine::Ref<engine::SceneObject> createButton, _shootingRangeButton;
  // Shown while the competitive ban runs, with its countdown.
  engine::Ref<engine::SceneObject> competModesBan;
  engine::ui::Label* competModesBanTimeLabel = nullptr;
  bool valid = false;
  bool _showCounters = false;
  int _newBehaviour = 0;

  // The current playlist mode; dynamic (0) when the playlist is empty.
  static GameType GetRandomMode();
  static GameType GetRandomMode(std::chrono::sys_seconds now, std::span<const GameType> playlist);
  // Whole seconds to the next rotation (at minutes 0, 20 and 40).
  static int NextModeTime();
  static int NextModeTime(std::chrono::sys_seconds now);
  // The profile's playlist, taken once per run.
  static const std::vector<GameType>& playlistMods();
  static void SetPlaylistForTest(std::optional<std::vector<GameType>> playlist) { _playlistMods = std::move(playlist); }
  static std::optional<std::vector<online::RoomsInfo>> selectRooms();

  // Rooms and players of one mode; rooms without a map, or on editor-only maps, are not counted.
  struct Count {
    int rooms = 0, players = 0;
  };
  static Count CountRooms(std::span<const online::RoomsInfo> rooms, GameType mode, std::span<const BuiltInMap> maps);

  // The tab's cards and buttons, built on the tab's object, then the screens that the
  // missions place on it (through `placeMissionScreens`, which their install sets).
  static void Build(engine::SceneObject& tab);
  static std::function<void(engine::SceneObject& tab)>& placeMissionScreens();
  void onSelectRegion();
  void onCreateServer();
  // "dialog_infoCompetitive": what the competitive modes ask of a player.
  static void BuildCompetitiveInfo(engine::SceneObject& dialog);
  void onFriedsGame();
  void OnCompetitiveInfoClick();
  // An offline room on the shooting range's map.
  void OpenPolygon();
  // The last built-in map whose scene is the shooting range's; -1 when none.
  static int64_t ShootingRangeMap(std::span<const BuiltInMap> maps);
  static constexpr const char* kPolygonScene = "sr_polygon";

  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;
  void Invalidate();
  // The network's notifications by name: a changed room list recounts the cards.
  void OnConnectedToPhoton();
  void OnReceivedRoomList() { valid = false; }
  void OnReceivedRoomListUpdate() { valid = false; }
  void RoomListRefresh() { valid = false; }
  void OnDisconnectedFromPhoton();
  void onGameTypeClick(OnlineModePlay& card);
  void OnSoloCompetitiveCancel();

 private:
  static std::optional<std::vector<GameType>> _playlistMods;
  ENGINE_MESSAGES(OnlineMenu)
};

}  // namespace vexel
