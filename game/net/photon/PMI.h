#pragma once
// Two small helpers of game code: the text keys of the game's room
// properties, and message infos for calls a client makes to itself.
#include <functional>

#include "game/net/PhotonMessageInfo.h"

namespace vexel {

class PhotonView;

struct RoomCustomProperties {
  static constexpr const char* MAP = "m";
  static constexpr const char* GAMETYPE = "!g";
  static constexpr const char* WARMUP = "wrmu";
  static constexpr const char* NO_TRUSTABLE_DAMAGE = "notr";
  static constexpr const char* EXPECTED_PLAYERS_COUNT = "epc";
  static constexpr const char* PASSWORD = "pw";
  static constexpr const char* TIME = "!t";
  static constexpr const char* END_TIME = "!et";
};

class PMI {
 public:
  // The view of the local player's character; installed by the battle
  // controller. Without it (outside a battle) the info names no view.
  static inline std::function<PhotonView*()> localCharacterView;

  // The local player, now, and the local character's view; marked local.
  static PhotonMessageInfo Def();
  // The view's owner, now, and the view.
  static PhotonMessageInfo ForView(PhotonView& view);
};

}  // namespace vexel
