/*
 * Fills the function slots of the registry, the resource manager, the app root and the console, so
 * that they reach the back-end client without depending on it. Without a client the queries answer
 * with null, an empty value, false or 0, and the commands do nothing beyond a warning for a
 * dropped request.
 */
#include "game/backend/BackendLinks.h"

#include "engine/base/Log.h"
#include "game/app/GUIConsole.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"

namespace vexel {

void InstallBackendLinks() {
  VexelLinks& registry = Vexel::links();
  registry.loadFromPacks = [](std::string_view path, const std::type_info& kind) -> std::shared_ptr<engine::Object> {
    ServerScript* ss = Vexel::SS.get();
    return ss ? ss->loadResource(path, kind) : nullptr;
  };
  registry.signingSecret = [] {
    ServerScript* ss = Vexel::SS.get();
    return ss ? ss->phpSecret : std::string();
  };

  ResourcePackLinks& packs = Vexel::RM->packs;
  // Lists the packs that hold an open archive, whether or not they are marked ready; a precached
  // pack is one that is not.
  packs.loadedPacks = [] {
    std::vector<std::shared_ptr<engine::AssetPack>> out;
    if (ServerScript* ss = Vexel::SS.get())
      for (const auto& info : ss->downloadInfo)
        if (info && info->ab) out.push_back(info->ab);
    return out;
  };
  packs.require = [](std::string_view name) {
    if (ServerScript* ss = Vexel::SS.get()) ss->require(name);
  };
  packs.busy = [] {
    ServerScript* ss = Vexel::SS.get();
    return ss && (ss->isPending() || ss->loadingMap);
  };
  // The name goes through `findInfo`, so the start of a pack name is enough and the first match
  // decides.
  packs.ready = [](std::string_view name) {
    ServerScript* ss = Vexel::SS.get();
    const DownloadInfo* info = ss ? ss->findInfo(name) : nullptr;
    return info && info->ready;
  };
  packs.unload = [](std::string_view name) {
    if (ServerScript* ss = Vexel::SS.get()) ss->Unload(name);
  };

  ObjectsHolderLinks& root = ObjectsHolderScript::links();
  root.request = [](int code, std::map<std::string, std::string> params, std::function<void(const std::string&)> done) {
    ServerScript* ss = Vexel::SS.get();
    if (!ss) {
      // The request is dropped here and `done` is never called, so a caller cannot count on an
      // answer.
      engine::Log::Warning("app root: no back-end client for request " + std::to_string(code));
      return;
    }
    RequestParams fields;
    for (auto& [key, value] : params) fields.emplace(key, std::move(value));
    ss->Request(code, std::move(fields), ServerCallback(std::move(done)), false);
  };
  root.isDownloading = [] {
    ServerScript* ss = Vexel::SS.get();
    return ss && ss->isDownloading();
  };
  GUIConsole::links().assetRevision = [] {
    ServerScript* ss = Vexel::SS.get();
    return ss ? ss->assetRevision : 0;
  };
}

}  // namespace vexel
