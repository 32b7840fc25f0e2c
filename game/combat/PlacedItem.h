#pragma once
// What every object a player places shares: its owner, handed over by name
// ("SetOwner") on the placing client and looked up by the others, the owner's
// look (the alternative mesh for other players' or team 1's objects), and the
// check of the instantiation data another client sends with it.
#include <cstdint>
#include <memory>

#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/value/Value.h"
#include "game/app/pawn/Pawn.h"
#include "game/net/NetComponent.h"

namespace engine {
class Mesh;
}

namespace vexel {

class CombatCharacter;
class NetworkingPeerBase;

class PlacedItem : public Photon::NetComponent {
 public:
  engine::Ref<Pawn> _owner;

  Pawn* owner() const { return _owner.get(); }
  // The owner as a player character; null for none or another pawn.
  CombatCharacter* ownerCharacter() const;
  // This client owns the object's view (offline: always).
  bool owned();

  // Whether the owner's objects take their alternative look here: team 1 in
  // the teams mode, elsewhere anybody's but this client's own player's.
  static bool MarkedOwner(Pawn& owner);
  // Gives the first mesh filter of `root` or below `mesh` when the owner is marked.
  static void ShowOwnerMesh(engine::SceneObject& root, Pawn* owner, const std::shared_ptr<engine::Mesh>& mesh);

  // The data a placing client sends: exactly its character's online id, a
  // character `sender` drives.
  static bool ValidData(const engine::ValueArray& data, int32_t sender, NetworkingPeerBase* peer);
  // On a copy made for another client: false (logged, the copy switched off)
  // when its data fails ValidData.
  bool AcceptInstantiation();
  // Placed objects carry health, timers and the owner's count, which a reused
  // copy would bring back: each copy is destroyed for good.
  static void KeepOutOfPool(engine::SceneObject& object);
  // The player character of the view's owner; null when not known here.
  CombatCharacter* ViewOwnerCharacter();

 protected:
  // Player character of the view's owner, then retries every second.
  engine::Routine LookupWaitForPlayer();
  // The character the data names when there is data (even none found), else as above.
  engine::Routine LookupDataFirst();
  // Each frame until known: the pawn the data names, else the view owner's character.
  engine::Routine LookupEachFrame();
  virtual void SetOwnerFound(Pawn* found) = 0;
  virtual bool ownerKnown() const { return static_cast<bool>(_owner); }
};

}  // namespace vexel
