/*
 * Holds the game's shared references and offers helpers to broadcast messages, find assets and
 * play sounds. Load asks the sources in a fixed order and stops at the first match, and
 * LoadAssetAtPath reduces a path to a bare name before using it. The sound helpers share one
 * route: take a pooled copy of a template, set it up, give it a removal time and play it. They
 * need the references to be filled first and return without a sound when the template holder is
 * absent.
 */
#include "game/app/Vexel.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "game/app/AssetBundle4.h"
#include "game/app/CachedObject.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/ResourceManager.h"
#include "game/app/TimedRemoval.h"

namespace vexel {

engine::Ref<ObjectsHolderScript> Vexel::OH;
engine::Ref<ServerScript> Vexel::SS;
engine::Ref<InventoryScript> Vexel::IS;
engine::Ref<WorldHolderScript> Vexel::WHS;
engine::Ref<IPlatform> Vexel::SN;
engine::Ref<GameParamsScript> Vexel::GPS;
engine::Ref<TutorialScript> Vexel::TS;
engine::Ref<BattleControllerScript> Vexel::BCS;
engine::Ref<GUIConsole> Vexel::console;
engine::Ref<MusicManagerScript> Vexel::MM;
// Created during static initialisation, and the pointer itself is const, so it cannot be pointed
// at another manager later.
ResourceManager* const Vexel::RM = new ResourceManager();
engine::Ref<AssetsScript2> Vexel::ASS2;
engine::Ref<AssetsScript3> Vexel::ASS3;
engine::Ref<AssetBundle4> Vexel::ASS4;
engine::Ref<AssetBundle5> Vexel::ASS5;
engine::Ref<AssetsScript6> Vexel::ASS6;
engine::Ref<AssetsScript8> Vexel::ASS8;
bool Vexel::_banned = false;

VexelLinks& Vexel::links() {
  // Built on the first call, so it is ready even for code that runs during static initialisation.
  static VexelLinks links;
  return links;
}

void Vexel::SendMonoMessage(std::string_view method, std::initializer_list<engine::Value> parameters) {
  SendMonoMessage(method, engine::ValueArray(parameters));
}

void Vexel::SendMonoMessage(std::string_view method, const engine::ValueArray& parameters) {
  // A single parameter is sent bare; none or several are sent as one array, so a receiver must
  // expect the matching shape.
  engine::Value arg = parameters.size() == 1 ? parameters.front() : engine::Value(parameters);
  // One call per scene object, however many behaviours it carries.
  std::vector<engine::Ref<engine::SceneObject>> targets;
  std::unordered_set<const engine::SceneObject*> served;
  for (engine::Behaviour* b : engine::World::Get().FindObjectsOfType<engine::Behaviour>())
    if (served.insert(&b->gameObject()).second) targets.emplace_back(&b->gameObject());
  // Messages go out only after the targets are collected, because a receiver may create or destroy
  // objects. Each reference is tested again right before its send for the same reason.
  for (auto& target : targets)
    if (target) target->SendMessage(method, arg, engine::SendMessageOptions::DontRequireReceiver);
}

std::shared_ptr<engine::Object> Vexel::Load(std::string_view path, const engine::AssetKind& kind) {
  if (OH) {
    // The entries do not keep their objects alive, so each is locked first and expired ones are
    // passed over. The name must equal the whole path given.
    for (const auto& entry : OH->photonObjects)
      if (auto t = entry.lock(); t && t->name() == path) return t;
  }
  if (const auto& packs = links().loadFromPacks) {
    // A pack without the asset is no error: the search goes on to the built-in resources, as it
    // also does after the missing hook is logged.
    if (auto asset = packs(path, *kind.type)) return asset;
  } else {
    engine::Log::MissingHook("Vexel", "loadFromPacks");
  }
  return engine::ResourcesAPI::Active().Load(path, kind);
}

std::shared_ptr<engine::Object> Vexel::LoadAssetAtPath(std::string_view path, const engine::AssetKind& kind) {
  // "ui/icons/sword.v2.png" becomes "sword.v2.png" and then "sword.v2", since only the last dot is
  // cut. Folders therefore play no part in the search.
  std::string_view file = path.substr(path.find_last_of('/') == std::string_view::npos ? 0 : path.find_last_of('/') + 1);
  size_t dot = file.rfind('.');
  if (dot != std::string_view::npos) file = file.substr(0, dot);
  return Load(file, kind);
}

namespace {

// A pooled copy of a sound template with the clip and pitch set.
engine::AudioSource* TakeSound(const std::shared_ptr<engine::Template>& prototype,
                               const std::shared_ptr<engine::AudioClip>& clip, float pitch,
                               const engine::Vector3& pos, engine::SceneObject** copyOut) {
  if (!prototype) return nullptr;
  engine::SceneObject* copy = game::CachedObject::Instantiate(*prototype, pos, engine::Quaternion::identity);
  if (!copy) return nullptr;
  auto* source = copy->GetComponent<engine::AudioSource>();
  if (!source) {
    engine::Log::Error("Sound template \"" + prototype->name() + "\" has no sound source");
    return nullptr;
  }
  // Set on every call, because a reused copy may still carry the clip and pitch of its previous
  // use.
  source->clip = clip;
  source->pitch = pitch;
  *copyOut = copy;
  return source;
}

void SetRemovalTime(engine::SceneObject& copy, const std::shared_ptr<engine::AudioClip>& clip) {
  // Without a clip there is no length to go by, and the copy's removal time is left as it is.
  if (!clip) return;
  if (auto* removal = copy.GetComponent<TimedRemoval>()) removal->SetTimeToDestroy(clip->length());
}

}  // namespace

engine::AudioSource* Vexel::PlayClip(const std::shared_ptr<engine::AudioClip>& audioClip, float, float pitch) {
  if (!ASS4) return nullptr;
  engine::SceneObject* copy = nullptr;
  // copy is filled in only when a source is returned, so it may be used only after the null check
  // below.
  engine::AudioSource* source = TakeSound(ASS4->soundPrefab2D, audioClip, pitch, engine::Vector3::zero, &copy);
  if (!source) return nullptr;
  copy->transform().set_localPosition(engine::Vector3::zero);
  SetRemovalTime(*copy, audioClip);
  source->Play();
  return source;
}

void Vexel::PlayClipAtPoint(const std::shared_ptr<engine::AudioClip>& audioClip, const engine::Vector3& pos, float,
                            float pitch, float distance, const engine::AnimationCurve* curve) {
  if (!ASS4 || !ASS4->soundPrefab) return;
  engine::SceneObject* copy = nullptr;
  engine::AudioSource* source = TakeSound(ASS4->soundPrefab, audioClip, pitch, pos, &copy);
  if (!source) return;
  SetRemovalTime(*copy, audioClip);
  // Values not given come from the template's own source, since a reused copy
  // may carry those of an earlier call.
  const auto* own = ASS4->soundPrefab->Prototype().GetComponent<engine::AudioSource>();
  // The caller's curve comes first, then the template's, then an empty one.
  source->customRolloff = curve ? *curve : own ? own->customRolloff : engine::AnimationCurve();
  // A distance of -1 stands for "not given": 30 sets 30, while -1 takes the template's maximum, or
  // leaves the copy's own if the template has no source.
  source->maxDistance = distance == -1 ? (own ? own->maxDistance : source->maxDistance) : distance;
  source->Play();
}

void Vexel::PlayClipAtPointOnce(const std::shared_ptr<engine::AudioClip>& audioClip, const engine::Vector3& pos,
                                float vol, float pitch, float distance, const engine::AnimationCurve* curve) {
  if (!OH) {
    engine::Log::Error("PlayClipAtPointOnce needs the app root");
    return;
  }
  auto& clips = OH->ambientClips;
  // The list on the app root is the memory of what was played: a clip found in it stays silent,
  // and nothing here takes one out again.
  if (std::find(clips.begin(), clips.end(), audioClip) != clips.end()) return;
  clips.push_back(audioClip);
  PlayClipAtPoint(audioClip, pos, vol, pitch, distance, curve);
}

void Vexel::PlayClipAtObject(const std::shared_ptr<engine::AudioClip>& audioClip, engine::Transform& transform, float,
                             float pitch) {
  if (!ASS4) return;
  engine::SceneObject* copy = nullptr;
  engine::AudioSource* source = TakeSound(ASS4->soundPrefab, audioClip, pitch, transform.position(), &copy);
  if (!source) return;
  // The parent must be set before the local position, so that zero means the object's own origin.
  // As a child, the sound then moves along with the object.
  copy->transform().SetParent(&transform);
  copy->transform().set_localPosition(engine::Vector3::zero);
  SetRemovalTime(*copy, source->clip);
  source->Play();
}

}  // namespace vexel
