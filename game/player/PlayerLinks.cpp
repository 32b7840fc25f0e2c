#include "game/player/PlayerLinks.h"

#include <charconv>

#include "engine/assets/AssetPack.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/VirtualCamera.h"
#include "game/app/PackPrefab.h"
#include "game/app/Vexel.h"
#include "game/data/InventoryScript.h"
#include "game/net/CompactValues.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PeerMessages.h"
#include "game/net/PhotonItem.h"
#include "game/net/PhotonView.h"
#include "game/player/PlayerMapCharacter.h"
#include "game/player/PlayerScript.h"
#include "game/player/RagDollWakeUp.h"
#include "game/player/RagdollHeadHelper.h"
#include "game/player/ShakeSource.h"
#include "game/player/SmoothFollow.h"
#include "game/player/Spectator.h"
#include "game/ui/arsenal/dressing/CharSkinMeshRes.h"
#include "game/ui/arsenal/dressing/DressItemsScript.h"
#include "game/ui/arsenal/dressing/DressScript.h"
#include "game/world/WeaponModelParts.h"

namespace vexel {

using engine::Value;
using engine::ValueType;

namespace {

bool IsAvatarIndex(std::string_view field) {
  int v = -1;
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
  if (ec != std::errc() || end != field.data() + field.size() || v < 0) return false;
  InventoryScript* catalogue = Vexel::IS.get();
  return catalogue == nullptr || v < static_cast<int>(catalogue->avatars.size());
}

void RegisterPlayerKeys() {
  const auto player = PropertyTarget::Player;
  // Actor 0 is the server's snapshot of the players already in the room, not a peer's claim.
  const SenderRule own = SenderRule::TargetIsSender() || SenderRule::Service();
  for (const char* key : {"@p", "@f", "@d", "@h", "@k"})
    PeerMessages::RegisterProperty(player, Value(key), own, ArgRule::Int(0, 100000).Nullable());
  PeerMessages::RegisterProperty(
      player, Value("@a"), own,
      ArgRule::Text(32)
          .And("avatar and title indexes",
               [](const Value& v, const MessageContext&) {
                 const std::string* s = v.AsString();
                 if (s == nullptr || s->empty()) return true;  // no avatar chosen yet
                 const size_t cut = s->find(';');
                 if (cut == std::string::npos) return false;
                 return IsAvatarIndex(std::string_view(*s).substr(0, cut)) &&
                        IsAvatarIndex(std::string_view(*s).substr(cut + 1));
               })
          .Nullable());
}

// The character publishes its state through its object's view.
// The character's reload flag, as the models fixed to its weapons read it.
class PlayerWeaponOwner final : public ModelWeaponOwner {
 public:
  bool rechargingWeapon() const override {
    const PlayerScript* p = GetComponent<PlayerScript>();
    return p != nullptr && p->rechargingWeapon();
  }
};

PlayerScript& AddCharacter(engine::SceneObject& root) {
  PhotonView* view = root.GetComponent<PhotonView>();
  if (view == nullptr) view = &root.AddComponent<PhotonView>();
  auto& character = root.AddComponent<PlayerScript>();
  root.AddComponent<PlayerWeaponOwner>();
  view->synchronization = ViewSynchronization::ReliableDeltaCompressed;
  view->ObservedComponents.emplace_back(&character);
  return character;
}

// The parts the pack's character template names.
void RegisterTemplateParts() {
  PackPrefab::RegisterType<PhotonView>("PhotonView");
  PackPrefab::RegisterType<PlayerMapCharacter>("PlayerMapCharacter");
  PackPrefab::RegisterType<SmoothFollow>("SmoothFollow");  // the view's follow object, which blasts shake
  PackPrefab::Register("PlayerScript", [](engine::SceneObject& o, engine::record_detail::Node fields, PackBuild& build) {
    PlayerScript& character = AddCharacter(o);
    PackFieldReader read(fields, build, o.name());
    read("ragdollPrefab", character.ragdollPrefab);
  });
}

// The character built in code, for tests that load no pack:
// look pivot with the main virtual camera, death camera, skeleton, weapon
// hand and name plate.
void BuildCharacter(engine::SceneObject& root) {
  AddCharacter(root);
  root.AddComponent<PlayerMapCharacter>();
  root.set_tag("Player");
  auto& pivot = engine::SceneObject::Create("CameraPivot", &root.transform());
  pivot.transform().set_localPosition({0, 1.6f, 0});
  auto& camera = engine::SceneObject::Create("MainCamera", &pivot.transform());
  camera.AddComponent<engine::VirtualCamera>();
  camera.AddComponent<engine::CameraImpulseSource>();
  camera.AddComponent<SmoothFollow>();
  engine::SceneObject::Create("DeadCamera", &root.transform()).AddComponent<engine::VirtualCamera>();
  auto& bones = engine::SceneObject::Create("Bones", &root.transform());
  auto& hips = engine::SceneObject::Create("Hips", &bones.transform());
  auto& spine = engine::SceneObject::Create("Spine", &hips.transform());
  auto& chest = engine::SceneObject::Create("Chest", &spine.transform());
  auto& neck = engine::SceneObject::Create("Neck", &chest.transform());
  engine::SceneObject::Create("Head", &neck.transform());
  engine::SceneObject::Create("WeaponHand", &chest.transform());
  auto& plate = engine::SceneObject::Create("TextName", &root.transform());
  auto& text = engine::SceneObject::Create("TextMesh", &plate.transform());
  text.AddComponent<TextMesh>();
  text.AddComponent<engine::MeshRenderer>();
}

// The free camera of a player who only watches.
void BuildSpectator(engine::SceneObject& root) {
  root.AddComponent<engine::CharacterController>();
  engine::SceneObject::Create("Camera", &root.transform()).AddComponent<engine::Camera>();
  root.AddComponent<Spectator>();
}

}  // namespace

PlayerLinks& playerLinks() {
  static PlayerLinks links;
  return links;
}

void InstallPlayerLinks() {
  // Damage messages carry compact positions and trace deltas.
  Vector3i::Register();
  PackPrefab::RegisterType<RagdollHeadHelper>("RagdollHeadHelper");
  PackPrefab::RegisterType<RagDollWakeUp>("RagDollWakeUp");
  PackPrefab::RegisterType<ShakeSource>("ShakeSource");  // on the blasts, shakes the viewed camera
  // The character's and the ragdoll's clothes, and the clothes templates.
  PackPrefab::RegisterType<DressScript>("DressScript");
  PackPrefab::RegisterType<DressItemsScript>("DressItemsScript");
  // Each skin's first-person hands.
  engine::AssetPack::RegisterLoader(".skinres", typeid(CharSkinMeshRes), CharSkinMeshRes::Load);
  RegisterPlayerKeys();
  RegisterTemplateParts();
  engine::Templates::Register(PlayerScript::kTemplate, BuildCharacter);
  engine::Templates::Register(Spectator::kTemplate, BuildSpectator);
  DizuvoNetwork::S().networkedTemplates.insert(PlayerScript::kTemplate);
  // The menu's copy of the player model is a picture: no character scripts,
  // switched off first so that none starts before it is gone.
  InventoryScript::links().removeCharacterParts = [](engine::SceneObject& model) {
    for (PlayerMapCharacter* m : model.GetComponentsInChildren<PlayerMapCharacter>(true)) {
      m->set_enabled(false);
      engine::Object::Destroy(m);
    }
    for (PlayerScript* p : model.GetComponentsInChildren<PlayerScript>(true)) {
      p->set_enabled(false);
      engine::Object::Destroy(p);
    }
  };
  PhotonItem::localCharacter = []() -> Photon::NetComponent* { return PlayerScript::local.get(); };
}

CombatCharacter* PlayerBattleView::viewerCharacter() const { return viewer(); }
CombatCharacter* PlayerBattleView::FindCharacterByPP(int32_t actor) const { return FindPlayerByPP(actor); }

}  // namespace vexel
