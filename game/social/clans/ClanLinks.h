#pragma once
// What the clan screens ask of the friends library above them: a friend
// request that the asked player's accept is then taken for. Installed by the
// friends library; missing, it is reported once and nothing is sent.
#include <functional>

namespace vexel {

struct ClanLinks {
  std::function<void(int playerId)> requestFriendship;
  static ClanLinks& links();
};

}  // namespace vexel
