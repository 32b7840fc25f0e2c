#pragma once
// The custom-room tab "LOBBY_MENU_ZR": the open custom rooms of the region,
// filtered, searched and most populated first; and the room creation of
// "PRIVATE_MODE_ZR".
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/data/GameType.h"
#include "game/net/online/OnlineManager.h"

namespace engine::ui {
class Input;
class Label;
class Sprite;
class TextureWidget;
class Toggle;
}  // namespace engine::ui

namespace vexel {

struct FriendRecord;

// One row of the room list: title, players, mode, lock, bots and the friends inside.
class RoomItem : public engine::Behaviour {
 public:
  engine::ui::Label* title = nullptr;
  engine::ui::Label* nnplayers = nullptr;
  engine::ui::TextureWidget* mode = nullptr;
  engine::ui::Sprite* lockedSprite = nullptr;
  engine::ui::Sprite* botsSprite = nullptr;
  engine::Ref<engine::SceneObject> friendsCont;
  online::RoomsInfo room;

  static RoomItem& Build(engine::SceneObject& row);
  // The row's texts and marks; the mode picture only for game types below `modeCount`.
  void Fill(const online::RoomsInfo& shown, const std::string& titleText, size_t modeCount);
  // One avatar per friend of the player listed in the room.
  void RebuildFriends(const std::vector<FriendRecord>& friends);
};

class FriendsLobbyMenu : public engine::Behaviour {
 public:
  static constexpr const char* kName = "LOBBY_MENU_ZR";
  static constexpr float kFullUpdateDelay = 10.0f;
  static constexpr float kSearchDelay = 2.0f;
  static constexpr size_t kMaxRows = 100;
  static constexpr size_t kMaxTitleUnits = 32;

  // Open rooms whose title holds `search` (case-insensitive), or, without a
  // search, the custom rooms; most players first.
  static std::vector<online::RoomsInfo> selectRoomsFriends(std::span<const online::RoomsInfo> rooms,
                                                           const std::string& search);
  // The rows the list shows (at most 100): the filter −1 all, 0 the playlist's
  // modes (and type 0), else one game type; never the clan-war types.
  static std::vector<online::RoomsInfo> Shown(std::span<const online::RoomsInfo> selected, int currentGameType,
                                              std::span<const GameType> playlist);
  // The title of a row: the name after the six code letters, else the map's name.
  // A picked row: a full room is ignored, an open one joined, a locked one
  // asks for its password.
  static void onItemClick(const online::RoomsInfo& room);
  static std::string RoomTitle(const online::RoomsInfo& room, std::span<const std::string> mapNames,
                               const std::string& unknownMap);

  // The tab: its search input, the list's container and the rows by room name.
  static void Build(engine::SceneObject& tab);
  int currentGameType = -1;
  bool valid = false;
  std::string _findRoomName;
  engine::ui::Input* findLabel = nullptr;
  engine::Ref<engine::SceneObject> container;
  engine::Ref<engine::SceneObject> plusItem;  // the list's fixed last row: a room of one's own
  size_t modeSprites = 20;                    // the game types below it get a mode picture
  std::vector<online::RoomsInfo> shown;  // the rows, in list order
  std::map<std::string, engine::Ref<engine::SceneObject>> _hash;  // room name → row

  void Awake() override;
  void OnDestroy() override;
  void OnEnable() override;
  void Update() override;
  void onGameTypeClick(int filter);
  void onFindFrinds();
  void onInvite();
  void onCreateServer();
  void Invalidate();
  // The rebuild with the player's friend records.
  void Invalidate(const std::vector<FriendRecord>& friends);
  // A changed room list: a full rebuild at most every 10 s, else the shown rows updated in place.
  void OnReceivedRoomListUpdate();

 private:
  const online::RoomsInfo* ShownRoom(const std::string& name) const;
  float nextFindUpdate_ = 0, fullUpdate_ = 0;
  ENGINE_MESSAGES(FriendsLobbyMenu)
};

class NewServerDialog : public engine::Behaviour {
 public:
  static constexpr const char* kName = "PRIVATE_MODE_ZR";
  // The tab: a game-type selector over the types open to custom rooms, a map
  // selector over the type's maps, the name and password inputs, the bots
  // toggle and the create button.
  static void Build(engine::SceneObject& tab);
  // The game types whose config allows custom rooms (bit 0), in row order.
  static std::vector<GameType> CustomTypes();
  // The ids of the built-in maps offered for custom rooms of `type`, in list order.
  static std::vector<int64_t> Maps(GameType type);
  // The first of them; the no-map value without one.
  static int64_t FirstMap(GameType type);
  std::vector<GameType> _itemsIndex;
  std::vector<int64_t> _mapsIndex;
  int selected = 0, selectedMap = 0;
  bool bots = false;
  engine::ui::Input *nameInput = nullptr, *password = nullptr;
  engine::ui::Label *gametypeLabel = nullptr, *mapLabel = nullptr;
  engine::ui::Toggle *privateToggle = nullptr, *spectatorToggle = nullptr;
  void OnEnable() override;
  // The password box is shown exactly while the room is private.
  void onToggle();
  // Selects `type` when it is listed.
  void StartingMode(GameType type);
  GameType getGameType() const;
  std::string getPWD() const;
  bool isSpectator() const;
  // A private room of the selected type and map, with the password, spectators and bots as set.
  void CreatePrivateGame();
  void Step(int by);
  void StepMap(int by);
  // The selected map's id; the no-map value without a map to select.
  int64_t GetMapId() const;
  void onCreateClick();
  struct Create {
    std::string roomName;
    int32_t roomType = 0;  // game type × 65536 + sub game type
    online::SubGameType sub = online::SubGameType::closed;
  };
  // The room the create button makes: the typed name or the player's, closed
  // or closed with bots.
  static Create CreateArgs(const std::string& typedName, const std::string& playerName, GameType type, bool bots);
  // Creates it through the online manager.
  static void CreateRoom(const std::string& typedName, GameType type, int64_t mapId, bool bots,
                            const std::string& password);
};

}  // namespace vexel
