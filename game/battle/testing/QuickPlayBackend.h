#pragma once
// The scripted back end of quick-play tests on 127.0.0.1: it serves one map's
// pack and puts every quick play into the room key asked for first. The test
// gets a pack cache and a preferences file of its own, so the map is
// downloaded and no profile is stored from an earlier run; leaving resets the
// registry and links the clients set.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/assets/PackCache.h"
#include "engine/assets/PackTesting.h"
#include "engine/prefs/Prefs.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/backend/BackendTesting.h"
#include "game/battle/BattleControllerScript.h"
#include "game/net/AppRootNetwork.h"
#include "game/net/online/OnlineLinks.h"
#include "game/net/online/OnlineTesting.h"

namespace vexel::testing {

class QuickPlayBackend {
 public:
  // `map` names the map pack ("tm_arena"), `name` this test's files.
  QuickPlayBackend(std::string map, const std::string& name) : map_(std::move(map)) {
    mapPack_ = engine::testing::BuildPack({{map_ + ".map", engine::testing::Bytes("blocks")}});
    backend.Answer([this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      if (req.path == "/packs/" + map_ + ".unity3d") {
        ++mapDownloads_;
        res.set_content(std::string(mapPack_.begin(), mapPack_.end()), "application/octet-stream");
        return;
      }
      const std::string key = req.has_param("key") ? req.get_param_value("key") : "";
      if (req.get_param_value("requestCode") != "1401" || key.empty()) {
        res.set_content("ok", "text/plain");
        return;
      }
      if (matched_.empty()) matched_ = key;
      res.set_content("[\"" + matched_ + "\"]", "text/plain");
    });
    cacheDir_ = std::filesystem::path(::testing::TempDir()) / (name + "-cache-" + std::to_string(::getpid()));
    prefsPath_ = ::testing::TempDir() + name + ".sqlite";
  }

  // The cache, the preferences and the network links, before the clients come.
  void Open() {
    previousCache_ = engine::PackCache::Folder();
    engine::PackCache::SetFolder(cacheDir_);
    std::remove(prefsPath_.c_str());
    engine::Prefs::Open(prefsPath_);
    online::testing::ResetRegions();
    online::InstallOnlineLinks();
    InstallAppRootNetwork();
  }

  // After the clients are gone.
  void Close() {
    Vexel::SS = {};
    Vexel::OH = {};
    Vexel::GPS = {};
    Vexel::BCS = {};
    Vexel::ASS5 = {};
    online::OnlineManager::links() = {};
    ObjectsHolderScript::links() = {};
    ObjectsHolderScript::battleLinks() = {};
    BattleControllerScript::links() = {};
    DizuvoNetwork::Use(nullptr);
    engine::Prefs::Close();
    std::remove(prefsPath_.c_str());
    engine::PackCache::SetFolder(previousCache_);
    std::error_code ignored;
    std::filesystem::remove_all(cacheDir_, ignored);
  }

  std::string gameUrl() { return backend.Url("/game/"); }
  std::string packsUrl() { return backend.Url("/packs/"); }
  int mapDownloads() {
    std::lock_guard lock(mutex_);
    return mapDownloads_;
  }
  std::string matched() {
    std::lock_guard lock(mutex_);
    return matched_;
  }

  vexel::testing::Backend backend;

 private:
  std::string map_;
  std::mutex mutex_;
  std::string matched_;
  std::vector<uint8_t> mapPack_;
  int mapDownloads_ = 0;
  std::string prefsPath_;
  std::filesystem::path cacheDir_, previousCache_;
};

}  // namespace vexel::testing
