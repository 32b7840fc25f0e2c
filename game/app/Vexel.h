#pragma once
// The registry of the game's long-lived singletons, and the services every
// subsystem uses: broadcasts by method name, asset lookup by name and pooled
// sound playback. Main thread only.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/AssetKind.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/value/Value.h"

namespace vexel {

class ObjectsHolderScript;
class ServerScript;
class InventoryScript;
class WorldHolderScript;
class IPlatform;  // the platform object: an engine component
class GameParamsScript;
class TutorialScript;
class BattleControllerScript;
class GUIConsole;
class MusicManagerScript;
class ResourceManager;
class AssetsScript2;
class AssetsScript3;
class AssetBundle4;
class AssetBundle5;
class AssetsScript6;
class AssetsScript8;

// What the registry's services need from the libraries above it. The back-end
// client installs both when it starts; until then packs give nothing and the
// signing secret is "".
struct VexelLinks {
  std::function<std::shared_ptr<engine::Object>(std::string_view path, const std::type_info& kind)>
      loadFromPacks;                        // ServerScript.loadResource
  std::function<std::string()> signingSecret;  // ServerScript.phpSecret
};

class Vexel {
 public:
  Vexel() = delete;

  static VexelLinks& links();

  // Fields read as null until their owner registers, and again once it is gone.
  static engine::Ref<ObjectsHolderScript> OH;
  static engine::Ref<ServerScript> SS;
  static engine::Ref<InventoryScript> IS;
  static engine::Ref<WorldHolderScript> WHS;
  static engine::Ref<IPlatform> SN;
  static engine::Ref<GameParamsScript> GPS;
  static engine::Ref<TutorialScript> TS;  // nothing registers here
  static engine::Ref<BattleControllerScript> BCS;
  static engine::Ref<GUIConsole> console;
  static engine::Ref<MusicManagerScript> MM;
  static ResourceManager* const RM;  // made once; its caches go with their world
  static engine::Ref<AssetsScript2> ASS2;
  static engine::Ref<AssetsScript3> ASS3;
  static engine::Ref<AssetBundle4> ASS4;
  static engine::Ref<AssetBundle5> ASS5;
  static engine::Ref<AssetsScript6> ASS6;
  static engine::Ref<AssetsScript8> ASS8;
  static bool _banned;

  template <class T>
  static void Register(engine::Ref<T>& field, T* holder) {
    field = engine::Ref<T>(holder);
  }
  // Clears the field only while it still holds `holder`, so a holder that
  // registered since keeps its place.
  template <class T>
  static void Unregister(engine::Ref<T>& field, const T* holder) {
    if (field.get() == holder) field = nullptr;
  }

  // Calls `method` once on every active scene object that carries a behaviour
  // (switched-off components included). One parameter is passed as it is; none
  // or several are passed as the list. No receiver is required.
  static void SendMonoMessage(std::string_view method, std::initializer_list<engine::Value> parameters = {});
  static void SendMonoMessage(std::string_view method, const engine::ValueArray& parameters);

  // The networked template of that exact name (whatever `kind` asks for), else
  // the asset from the loaded packs, else the built-in resource; null when none.
  // A built-in resource of a type derived from `kind` is of that kind.
  static std::shared_ptr<engine::Object> Load(std::string_view path, const engine::AssetKind& kind);
  template <class T>
  static std::shared_ptr<T> Load(std::string_view path) {
    return std::dynamic_pointer_cast<T>(Load(path, engine::AssetKind::Of<T>()));
  }
  // Looks up the bare file name of `path`, without folders and extension.
  static std::shared_ptr<engine::Object> LoadAssetAtPath(std::string_view path, const engine::AssetKind& kind);

  // Sounds play on pooled copies of the "Assets4" sound templates. `vol` is
  // accepted and not applied: the copy plays at its template's volume.
  static engine::AudioSource* PlayClip(const std::shared_ptr<engine::AudioClip>& audioClip, float vol, float pitch);
  static void PlayClipAtPoint(const std::shared_ptr<engine::AudioClip>& audioClip, const engine::Vector3& pos,
                              float vol, float pitch, float distance = -1,
                              const engine::AnimationCurve* curve = nullptr);
  // At most one start of a clip per frame, however many callers ask.
  static void PlayClipAtPointOnce(const std::shared_ptr<engine::AudioClip>& audioClip, const engine::Vector3& pos,
                                  float vol, float pitch, float distance = -1,
                                  const engine::AnimationCurve* curve = nullptr);
  static void PlayClipAtObject(const std::shared_ptr<engine::AudioClip>& audioClip, engine::Transform& transform,
                               float vol, float pitch);
};

}  // namespace vexel
