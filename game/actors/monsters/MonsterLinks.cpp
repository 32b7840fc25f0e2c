/*
 * Lets the battle see and block the monsters of the scene, and lets pack templates carry monster
 * components. InstallMonsters publishes one view object, which keeps no list of its own but
 * searches the scene by tag when asked, so its answers follow spawns and removals without
 * bookkeeping. It also registers builders for the monster kinds, which wire a network view to the
 * monster's stream, and registers movers, perks and weapons by type. It has to run before a
 * template or a map's spawn point that needs these is built.
 */
#include "game/actors/monsters/MonsterLinks.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Transform.h"
#include "game/actors/MonsterRespawnScript.h"
#include "game/actors/NavAgentMoveScript.h"
#include "game/actors/monsters/ControllerMoveScript.h"
#include "game/actors/monsters/GhostScript.h"
#include "game/actors/monsters/KamikazeScript.h"
#include "game/actors/monsters/MonsterPerk.h"
#include "game/actors/monsters/MonsterWeaponScript.h"
#include "game/actors/monsters/PathFinderMoveScript.h"
#include "game/actors/monsters/ShootMonsterScript.h"
#include "game/actors/monsters/SummonMonsterScript.h"
#include "game/app/GameTag.h"
#include "game/app/PackPrefab.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleMonsters.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonView.h"
#include "game/world/MapScenes.h"
#include "game/world/WorldHolderScript.h"

namespace vexel {

namespace {

// Finds by tag first: a monster whose object carries another tag is left out, which is why
// RegisterMonster fills in a missing tag.
std::vector<MonsterScript*> SceneMonsters() {
  std::vector<MonsterScript*> out;
  for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag(GameTag::Monster))
    if (auto* m = o->GetComponent<MonsterScript>()) out.push_back(m);
  return out;
}

class SceneMonstersView final : public BattleMonsters {
 public:
  // Values are copied, so the list shows the moment of the call. A monster without a view counts
  // as not mine here, unlike in MonsterScript::IsMine.
  std::vector<Monster> Monsters() const override {
    std::vector<Monster> out;
    for (MonsterScript* m : SceneMonsters())
      out.push_back({m->id(), m->createdFromRespawnNum, m->monsterNum, m->freezed, m->dead,
                     m->photonView() != nullptr && m->photonView()->isMine()});
    return out;
  }
  // A view with owner 0 counts for the master client: with master 3, actor 3 gets true. Dead
  // monsters still in the scene count too.
  bool OwnsMonsterOfSpawner(int32_t actor, int32_t index) const override {
    for (MonsterScript* m : SceneMonsters()) {
      if (m->createdFromRespawnNum != index) continue;
      PhotonView* view = m->photonView();
      if (view == nullptr) continue;
      const int32_t owner = view->OwnerActorNr();
      const PlayerPtr master = DizuvoNetwork::masterClient();
      if (owner == actor || (owner == 0 && master && master->ID() == actor)) return true;
    }
    return false;
  }
  int32_t PointCount() const override {
    return Vexel::WHS ? static_cast<int32_t>(Vexel::WHS->monsterRespawnS.size()) : 0;
  }
  // Gives no value without a map, for an index outside the list and for an entry that is not a
  // MonsterRespawnScript.
  std::optional<float> RespawnSeconds(int32_t index) const override {
    if (!Vexel::WHS || index < 0 || static_cast<size_t>(index) >= Vexel::WHS->monsterRespawnS.size())
      return std::nullopt;
    const auto* point = dynamic_cast<const MonsterRespawnScript*>(Vexel::WHS->monsterRespawnS[static_cast<size_t>(index)].get());
    if (point == nullptr) return std::nullopt;
    return point->RespawnSeconds();
  }
  void BlockAll() override {
    for (MonsterScript* m : SceneMonsters()) m->Block();
  }
  bool IsMonsterTemplate(const std::string& name) const override {
    // The name check comes first, so a name the network does not make never causes a load.
    if (DizuvoNetwork::S().networkedTemplates.count(name) == 0) return false;
    const auto found = Vexel::Load<engine::Template>(name);
    return found && found->Prototype().GetComponent<MonsterScript>() != nullptr;
  }
};

// A monster of a pack's template speaks through its object's view, which
// follows the monster's stream.
template <class M>
void RegisterMonster(const char* name) {
  PackPrefab::Register(name, [](engine::SceneObject& o, engine::record_detail::Node fields, PackBuild& build) {
    // A view or tag that the object already has is kept, so a template with a tag of its own stays
    // outside SceneMonsters.
    PhotonView* view = o.GetComponent<PhotonView>();
    if (view == nullptr) view = &o.AddComponent<PhotonView>();
    view->synchronization = ViewSynchronization::UnreliableOnChange;
    if (o.tag().empty() || o.tag() == "Untagged") o.set_tag("Monster");
    M& monster = o.AddComponent<M>();
    // Ties the monster to the view's stream, which carries its state and position to the copies.
    view->ObservedComponents.emplace_back(&monster);
    PackFieldReader reader(fields, build, o.name());
    monster.Fields(reader);
  });
}

}  // namespace

void InstallMonsters() {
  // Static, because BattleMonsters::current still points to it after this function has returned.
  static SceneMonstersView monsters;
  BattleMonsters::current = &monsters;
  RegisterMonster<DogScript>("DogScript");
  RegisterMonster<ZombieScript>("ZombieScript");
  RegisterMonster<GhostScript>("GhostScript");
  RegisterMonster<KamikazeScript>("KamikazeScript");
  RegisterMonster<ShootMonsterScript>("ShootMonsterScript");
  PackPrefab::RegisterType<PathFinderMoveScript>("PathFinderMoveScript");
  PackPrefab::RegisterType<ControllerMoveScript>("ControllerMoveScript");
  PackPrefab::RegisterType<NavAgentMoveScript>("NavAgentMoveScript");
  PackPrefab::RegisterType<MonsterPerk>("MonsterPerk");
  PackPrefab::RegisterType<DeadTriggerPerk>("DeadTriggerPerk");
  PackPrefab::RegisterType<SummonMonsterScript>("SummonMonsterScript");
  PackPrefab::RegisterType<MonsterWeaponScript>("MonsterWeaponScript");
  MapSceneHooks().monsterSpawnPoint = [](engine::SceneObject& object, uint16_t respawnChoice) {
    object.AddComponent<MonsterRespawnScript>().respawnTime = respawnChoice;
  };
}

}  // namespace vexel
