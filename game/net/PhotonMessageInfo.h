#pragma once
// What a received RPC, view update or instantiation is told about its sending.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/net/PhotonPlayer.h"

namespace vexel {

class PhotonView;

struct PhotonMessageInfo {
  static constexpr uint8_t kCustomCode = 0xF1;  // never on the wire: only delivered by name

  PhotonMessageInfo() = default;
  PhotonMessageInfo(PlayerPtr player, int32_t time, PhotonView* view);
  // A direct call of the local player to itself, now, about that view.
  static PhotonMessageInfo Local(PhotonView* view);

  int32_t timeInt = 0;
  PlayerPtr sender;
  engine::Ref<PhotonView> photonView;
  int32_t senderActor = 0;  // the actor number the server stamped, even when no player is known
  bool local = false;       // our own direct call

  double timestamp() const { return static_cast<uint32_t>(timeInt) / 1000.0; }
  std::string ToString() const;

  void Serialize(std::vector<uint8_t>&) const {}
  static std::optional<PhotonMessageInfo> Deserialize(std::span<const uint8_t>) { return std::nullopt; }
  friend bool operator==(const PhotonMessageInfo& a, const PhotonMessageInfo& b) {
    return a.timeInt == b.timeInt && a.senderActor == b.senderActor && a.photonView == b.photonView;
  }
};

}  // namespace vexel
