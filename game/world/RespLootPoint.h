#pragma once
// A networked loot point of a map: holds one item or weapon for the players
// to pick up. The master's survival mode fills it; the other clients follow
// through the point's scene view. A character touching its model finds it as
// a world pickup. A pickup is decided once for the room: the picker asks
// through the server, and the first "_Pickup" every client gets empties the
// point; only its sender's character receives the content.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/data/FastInventar.h"
#include "game/net/PhotonView.h"
#include "game/net/RpcMethods.h"
#include "game/world/WorldPickup.h"

namespace engine {
class Material;
class Template;
}

namespace vexel {

class MapCharacter;

// The catalogue's side of loot: counts, models and pickup amounts. The
// resource manager and the inventory install it; unset parts count as empty.
struct RespLootLinks {
  std::function<int()> itemCount;    // items with a catalogue entry
  std::function<int()> weaponCount;  // weapons with parameters
  // The lying model of an item (health pack 13, ammunition 12, else the shop model).
  std::function<std::shared_ptr<engine::Template>(int item)> itemModel;
  std::function<std::shared_ptr<engine::Template>(int weapon)> weaponModel;  // third-person model
  std::function<int(int weapon)> pickupAmount;
  std::function<std::shared_ptr<engine::Material>()> outlineMaterial;
};

class RespLootPoint : public WorldPickup, public IRpcReceiver, public IPunObservable {
 public:
  static constexpr int32_t kItemType = 3, kWeaponType = 4, kEmptyOnWire = 255;
  static constexpr int32_t kHealthPack = 13;

  static RespLootLinks& links();
  static const std::vector<RespLootPoint*>& loots() { return _loots; }

  ~RespLootPoint() override;
  void Awake() override;

  const FastInventar& fi() const { return _fi; }
  engine::SceneObject* lootGO() const { return _lootGO.get(); }

  // New content; out-of-range content is refused and logged.
  void DropFI(const FastInventar& fi);
  void DropItem(int32_t item);
  static engine::SceneObject* DropItem(engine::Transform& parent, int32_t item);
  void DropWeapon(int32_t weapon);
  void ChangeMaterial();

  // The content goes to the map character on the picker's object.
  bool canPickup(Pawn& player) override;
  void Pickup(Pawn& player) override;
  void _Pickup(const PhotonMessageInfo& info);

  void OnPhotonSerializeView(PhotonStream& stream, const PhotonMessageInfo& info) override;

  // Whether content may index the catalogue: an item or weapon in range, or empty.
  static bool ValidContent(int32_t type, int32_t number);

 private:
  static engine::SceneObject* Place(engine::Transform& parent, const std::shared_ptr<engine::Template>& model);
  bool Holds() const;
  void Give(MapCharacter& player) const;
  void Empty();

  static std::vector<RespLootPoint*> _loots;
  FastInventar _fi = FastInventar::NONE;
  engine::Ref<engine::SceneObject> _lootGO;
  engine::Ref<MapCharacter> _picker;  // this client's character, while its request travels

  // Any member may report a pickup; the room's order decides which one counts.
  VEXEL_RPCS(RespLootPoint, VEXEL_RPC(RespLootPoint, _Pickup, SenderRule::Member(), {}))
};

}  // namespace vexel
