// The back-end client's asset packs: the pack list, reads of single packs, the
// "require" family, look-ups, the whole-game read, the precache with its
// stored cache revision, the map read and the progress figures.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/assets/AssetFolder.h"
#include "engine/assets/PackCache.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/http/Http.h"
#include "engine/math/Mathf.h"
#include "engine/prefs/Prefs.h"
#include "game/app/BlockingScreens.h"
#include "game/app/DataUtils.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/app/VexelAnalytics.h"
#include "game/backend/ServerMapBytes.h"
#include "game/backend/ServerScript.h"

namespace vexel {

namespace {

// An empty prefix matches every text. A text shorter than the prefix never matches, because substr
// stops at the end of the text.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string Lower(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values, so each char goes through unsigned char first;
  // letters outside ASCII may be negative as plain char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

void PackLinkError(const std::string& error, const std::string& address) {
  if (auto* screens = BlockingScreens::current())
    screens->LinkError(error, address);
  else
    engine::Log::Error("Link Error: " + error + " " + address);
}

int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

std::string ServerScript::assetPath() const {
  std::string base = streamingAssetsPath;
  if (base.empty()) base = (engine::AssetFolder::Root() / "packs").string();
  if (base.find("://") == std::string::npos) base = "file://" + base;
  if (base.back() != '/') base += "/";
  return base;
}

// True outside the editor; inside it only with debugDownloadWWW. While this is false, packs become
// ready without being opened, so a ready pack may have a null `ab`.
bool ServerScript::readsPacks() const { return !engine::Application::isEditor || debugDownloadWWW; }

// Matches by prefix and the first hit in list order wins, so the order of downloadInfo decides
// between names that begin alike. The list keeps ownership of the result.
ServerScript::DownloadInfo* ServerScript::findInfo(std::string_view name) const {
  for (const auto& info : downloadInfo)
    if (info && StartsWith(info->name, name)) return info.get();
  return nullptr;
}

// Unlike findInfo, the whole name must match, so a map is not confused with another whose name
// merely begins the same way.
ServerScript::DownloadInfo* ServerScript::findMapInfo(std::string_view name) const {
  for (const auto& info : downloadInfo)
    if (info && info->name == name) return info.get();
  return nullptr;
}

// Turns a look-up's raw pointer back into the owning one, so that a routine can hold the entry
// across frames even if the list changes meanwhile.
static std::shared_ptr<DownloadInfo> Shared(const std::vector<std::shared_ptr<DownloadInfo>>& list,
                                            const DownloadInfo* info) {
  for (const auto& each : list)
    if (each.get() == info) return each;
  return nullptr;
}

// An unknown name calls neither callback. Calls made while the pack is being read only add their
// callbacks: the extra ReadPack ends at once and the read under way serves them all.
void ServerScript::require(std::string_view name, AsyncCallback cb, ServerCallback cbFailed) {
  auto info = Shared(downloadInfo, findInfo(name));
  if (!info) return;
  // A pack can be ready without being open, for example when ReadPack found its holder already in
  // the world. It is then sent through ReadPack again rather than answered at once.
  if (readsPacks() && info->ready && !info->ab) {
    info->ready = false;
    engine::Log::Error("bug32 fix?");
  }
  if (info->ready) {
    if (cb) cb();
    return;
  }
  // Queued before the routine starts, because ReadPack has paths that finish without waiting a
  // frame and would otherwise miss these callbacks.
  if (cb) info->cb.push_back(std::move(cb));
  if (cbFailed) info->cbFailed.push_back(std::move(cbFailed));
  StartRoutine(ReadPack(info));
}

// Looks only at root objects that are active and carry a component, and compares by prefix. The
// visit is not cut short; `found` just makes the remaining calls do nothing.
bool ServerScript::GameObject_Find(std::string_view name) {
  bool found = false;
  engine::World::Get().ForEachObject([&](engine::SceneObject& o) {
    // A holder switched off is on its way out (see UnloadHolder).
    if (!found && !o.transform().parent() && o.activeSelf() && !o.components().empty() && StartsWith(o.name(), name))
      found = true;
  });
  return found;
}

// Brings one pack to the ready state: open it if it is not open yet, create the main object of a
// bundle, then report. Being listed in _pending is what keeps a second read of the same pack from
// starting, and both PackReady and PackFailed take it off again.
engine::Routine ServerScript::ReadPack(std::shared_ptr<DownloadInfo> info) {
  if (GameObject_Find(info->name)) {
    // The holder is already there: nothing to read or create, but whoever waits
    // for the pack is told it is ready.
    engine::Log::Info("skip " + info->name);
    PackReady(*info);
    co_return;
  }
  if (std::find(_pending.begin(), _pending.end(), info) != _pending.end()) co_return;
  _pending.push_back(info);
  info->error.clear();
  if (!readsPacks()) {
    PackReady(*info);
    co_return;
  }
  // Precache may already have opened the pack; then only the main object and the report are left
  // to do.
  if (!info->ab) {
    const std::string address = assetPath() + info->path;
    engine::Log::Info("load " + info->name + " from " + address);
    // Asked before the read begins, because LoadingProgress adds a pack's size to the total only
    // when it was not cached.
    info->cached = engine::PackCache::Has(info->name, info->assetRevision);
    info->www = BundleWWW::LoadFromCacheOrDownload(info->name, address, info->assetRevision, packTimeout);
    co_await engine::WaitUntil([w = info->www.get()] { return w->isDone(); });
    if (!info->www->error().empty()) {
      PackFailed(*info, info->www->error(), address);
      co_return;
    }
    co_await engine::NextFrame();
    info->ab = info->www->assetBundle();
  }
  // A bundle's main object bears the pack's own name. Once created it survives scene changes, and
  // GameObject_Find recognises the pack by it.
  if (info->kind == DownloadInfoKind::bundle) {
    if (auto main = info->ab->LoadAsset<engine::Template>(info->name)) {
      if (engine::SceneObject* root = engine::Instantiate(*main)) engine::DontDestroyOnLoad(*root);
    } else {
      engine::Log::Error("Pack " + info->name + " has no main object \"" + info->name + "\"");
    }
  }
  // Only the read object is released here. `ab` stays open for the later look-ups in loadResource
  // and FindAsset.
  if (info->www) info->www->Dispose();
  info->www = nullptr;
  co_await engine::NextFrame();
  co_await engine::NextFrame();
  engine::Log::Info("end load " + info->name + " from " + info->path);
  PackReady(*info);
}

// The pack is marked ready before any callback runs, so a callback that requires the same pack
// again is answered at once.
void ServerScript::PackReady(DownloadInfo& info) {
  std::erase_if(_pending, [&](const auto& p) { return p.get() == &info; });
  info.ready = true;
  info.cbFailed.clear();
  // The list is moved out first: a callback may add to info.cb, which would break a loop running
  // over it. The clear gives the moved-from vector a definite empty state.
  auto callbacks = std::move(info.cb);
  info.cb.clear();
  for (auto& c : callbacks)
    if (c) c();
  // The message carries the pack's position in downloadInfo, or 0 when it is not in the list. It
  // goes out after the callbacks.
  int index = 0;
  for (size_t i = 0; i < downloadInfo.size(); ++i)
    if (downloadInfo[i].get() == &info) index = static_cast<int>(i);
  Vexel::SendMonoMessage("onAssetsLoaded", {engine::Value(index)});
}

// A failed read leaves the pack not ready and no longer pending, and tells
// every waiter, so that nothing waits for a pack that will not come; the next
// require reads it again.
void ServerScript::PackFailed(DownloadInfo& info, const std::string& error, const std::string& address) {
  PackLinkError(error, address);
  std::erase_if(_pending, [&](const auto& p) { return p.get() == &info; });
  // Never left empty, since WaitUsable takes a non-empty error on a pack that is no longer pending
  // as the sign to stop waiting.
  info.error = error.empty() ? "read failed" : error;
  info.www = nullptr;
  // The success callbacks are dropped without a call; only those in cbFailed hear of the failure.
  info.cb.clear();
  auto failed = std::move(info.cbFailed);
  info.cbFailed.clear();
  for (auto& c : failed)
    if (c) c(info.error);
}

// True means only that the name is known, not that the pack will load. `cb` is not queued with the
// pack but served by WaitUsable, because a bundle is usable only once its object stands in the
// world.
bool ServerScript::requireLoad(std::string_view name, AsyncCallback cb) {
  auto info = Shared(downloadInfo, findInfo(name));
  if (!info) {
    engine::Log::Error("Bad bundle");
    return false;
  }
  require(name);
  if (cb) StartRoutine(WaitUsable(info, std::move(cb)));
  return true;
}

// Checks once a frame. `cb` runs one frame after the pack is usable; on the two failing exits it
// is logged and `cb` is never called.
engine::Routine ServerScript::WaitUsable(std::shared_ptr<DownloadInfo> info, AsyncCallback cb) {
  for (;;) {
    if (info->ready && (info->kind != DownloadInfoKind::bundle || GameObject_Find(info->name))) break;
    if (info->ready) {
      // Ready without its main object (the pack lacks it): it will not come.
      engine::Log::Error("Pack " + info->name + " is ready without its object");
      co_return;
    }
    // ReadPack clears the error when it starts a new read, so an error on a pack outside _pending
    // belongs to a read that has ended.
    if (!info->error.empty() && std::find(_pending.begin(), _pending.end(), info) == _pending.end()) {
      engine::Log::Error("Pack " + info->name + " is not usable: " + info->error);
      co_return;
    }
    co_await engine::NextFrame();
  }
  co_await engine::NextFrame();
  cb();
}

// Only the first pack in list order with this tag counts; if it is ready already, nothing is
// started.
void ServerScript::requireByTag(std::string_view tag) {
  for (const auto& info : downloadInfo) {
    if (!info || info->tag != tag) continue;
    if (!info->ready) StartRoutine(ReadPack(info));
    return;
  }
}

// A pack not marked ready is left alone. `ab` is kept, so a later require can go on from the open
// pack without another read.
void ServerScript::Unload(std::string_view name) {
  DownloadInfo* info = findInfo(name);
  if (!info || !info->ready) return;
  std::erase_if(_pending, [&](const auto& p) { return p.get() == info; });
  info->ready = false;
  if (info->www) info->www->Dispose();
  info->www = nullptr;
}

// Tries the cache first, then the ready packs in list order. What a pack yields is kept under the
// full path as asked for, so the same asset asked for with and without its pack takes two entries.
std::shared_ptr<engine::Object> ServerScript::loadResource(std::string_view path, const std::type_info& kind) {
  const size_t slash = path.find('/');
  // A bare name (the editor's references keep no pack) is looked for in every ready pack, bundles too.
  const bool bare = slash == std::string_view::npos;
  // "ui/Button" gives pack "ui" and asset "Button"; only the first slash splits. A bare "Button"
  // leaves the pack empty, and an empty text is found in every pack name below.
  const std::string_view pack = bare ? std::string_view() : path.substr(0, slash);
  const std::string_view asset = bare ? path : path.substr(slash + 1);
  const bool any = kind == typeid(engine::Object);
  // The kind must be the object's exact type unless plain Object is asked for. A cached object of
  // another kind is passed over, and a new find under that path replaces it.
  if (auto it = _cache.find(path); it != _cache.end() && it->second) {
    const engine::Object& cached = *it->second;
    if (any || typeid(cached) == kind) return it->second;
  }
  if (!readsPacks()) return nullptr;
  for (const auto& info : downloadInfo) {
    if (!info || info->name.find(pack) == std::string::npos || !info->ready || !(info->isPackage() || bare) ||
        !info->ab)
      continue;
    auto found = info->ab->LoadAsset(asset, kind);
    if (found) _cache.insert_or_assign(std::string(path), found);
    // With a pack named, the first pack that passes the test decides, even with null. Only a bare
    // name goes on to the next pack.
    if (found || !bare) return found;
  }
  return nullptr;
}

// Prefix "ItemGO" with index 7 looks for "ItemGO7". On Android the resource under "bundles/" goes
// before the one in the open pack.
std::shared_ptr<engine::Template> ServerScript::FindAsset(std::string_view prefix, int index) const {
  const std::string asset = std::string(prefix) + std::to_string(index);
  for (const auto& info : downloadInfo) {
    if (!info || !info->ready || !info->isPackage()) continue;
    std::shared_ptr<engine::Template> found;
    if (engine::Application::platform == engine::RuntimePlatform::Android)
      found = std::dynamic_pointer_cast<engine::Template>(
          engine::World::Get().FindResource("bundles/" + info->name + "/" + asset + ".prefab"));
    if (!found && info->ab) found = info->ab->LoadAsset<engine::Template>(asset);
    if (found) return found;
  }
  return nullptr;
}

bool ServerScript::isPending() const {
  return std::any_of(_pending.begin(), _pending.end(), [](const auto& p) { return p && !p->ready; });
}

// Orders by the number IntParseFast reads from each name; equal numbers keep their order, which
// matters to the look-ups that take the first match. The list must hold no null entry here.
void ServerScript::SortAssets() {
  std::stable_sort(downloadInfo.begin(), downloadInfo.end(), [](const auto& a, const auto& b) {
    return data::DataUtils::IntParseFast(a->name) < data::DataUtils::IntParseFast(b->name);
  });
}

void ServerScript::DownloadGameData(bool precache, std::function<void()> cb) {
  engine::Log::Info("[2]");
  // Set at the end of WholeGameRead, not by Precache. Once it is set the call does nothing, and
  // `cb` is not run.
  if (_gameDataDownloaded) return;
  StartRoutine(precache ? Precache(std::move(cb)) : WholeGameRead(std::move(cb)));
  engine::Log::Info("[3]");
}

// Packs marked isAsyncDownload are left for a later require. A pack that fails leaves _pending as
// well, so one failure does not hold up the wait for the rest, which checks every 0.2 seconds.
engine::Routine ServerScript::WholeGameRead(std::function<void()> cb) {
  for (const auto& info : downloadInfo)
    if (info && !info->isAsyncDownload && std::find(_pending.begin(), _pending.end(), info) == _pending.end())
      require(info->name);
  while (isPending()) co_await engine::WaitForSeconds(0.2);
  isDownloadReady = true;
  _pending.clear();
  _gameDataDownloaded = true;
  if (cb) cb();
}

engine::Routine ServerScript::ProbeAssets() {
  if (_isProbe) co_return;
  _isProbe = true;  // one probe per run, even while this one is under way
  if (_assetPath < static_cast<int>(assetPaths.size()) && !downloadInfo.empty() && downloadInfo.front()) {
    const std::string base = assetPath();
    auto head = engine::Http::Instance().Head(base + downloadInfo.front()->path, 60);
    co_await engine::WaitUntil([h = head.get()] { return h->isDone(); });
    const bool failed = head->isNetworkError() || head->responseCode() != 200;
    // Moves on only while a further entry remains: with three paths, index 0 becomes 1, but index
    // 2 stays.
    if (failed && _assetPath < static_cast<int>(assetPaths.size()) - 1) {
      engine::Log::Error("Fallback url " + std::to_string(head->responseCode()) + " " + base);
      VexelAnalytics::SendStat("fallback", {{"url", engine::Value(base)}});
      ++_assetPath;
    }
  }
}

// Also serves as the wait itself, as it returns only when the read is done. The warning needs both
// a passed deadline and a frame without progress; any rise clears it, and raising it sets a new
// deadline.
engine::Routine ServerScript::StallWatchdog(std::shared_ptr<BundleWWW> www) {
  float deadline = engine::Time::time() + fatalWathdogTime;
  // Below any real progress, so that a first reading of 0 counts as a rise.
  float last = -1.0f;
  stallWarning = false;
  while (!www->isDone()) {
    const float progress = www->progress();
    if (engine::Time::time() > deadline && progress == last) {
      stallWarning = true;
      deadline = engine::Time::time() + fatalWathdogTime;
    } else if (progress > last) {
      last = progress;
      stallWarning = false;
    }
    co_await engine::NextFrame();
  }
  stallWarning = false;
}

void ServerScript::CMD_clearcache(const std::vector<std::string>&) {
  if (engine::PackCache::ClearCache())
    engine::Log::Info("Cache reset");
  else
    engine::Log::Error("Cache reset failed: some cached packs could not be removed");
}

void ServerScript::CMD_clearuser(const std::vector<std::string>&) {
  engine::Prefs::DeleteAll();
  engine::Prefs::Save();
  engine::Log::Info("User preferences reset");
}

// Reads ahead without marking anything ready: it starts all the needed reads, then collects them
// one by one into `ab`. A later require finds the pack open and only has to create its object.
engine::Routine ServerScript::Precache(std::function<void()> cb) {
  const std::string base = assetPath();
  VexelAnalytics::SendStat("PrecacheStart", {{"url", engine::Value(base)}});
  const float started = engine::Time::realtimeSinceStartup();
  engine::Log::Info("[1]");
  if (readsPacks()) {
    engine::Log::Info("[1.1]");
    co_await ProbeAssets();
    engine::Log::Info("[1.1+]");
    if (engine::Prefs::GetInt(K_CACHEREVISION, 150) != assetRevision) {
      const bool cleared = engine::PackCache::ClearCache();
      engine::Log::Info(std::string("Clear cache fully: ") + (cleared ? "True" : "False"));
      // Stored only after a successful clear, so a failed one is tried again at the next precache.
      if (cleared) engine::Prefs::SetInt(K_CACHEREVISION, assetRevision);
    }
    for (const auto& info : downloadInfo) {
      if (!info) continue;
      info->cached = engine::PackCache::Has(info->name, info->assetRevision);
      if (info->cached || info->kind == DownloadInfoKind::scene) continue;
      co_await ProbeAssets();
      info->www = BundleWWW::LoadFromCacheOrDownload(info->name, base + info->path, info->assetRevision, packTimeout);
      // Listed as pending so that isPending and LoadingProgress take the read into account.
      if (std::find(_pending.begin(), _pending.end(), info) == _pending.end()) _pending.push_back(info);
    }
    // A copy, because other routines may add to or remove from _pending while this one waits.
    const auto pending = _pending;
    for (const auto& info : pending) {
      if (!info->www) continue;
      engine::Log::Info("[1.2] " + info->www->url());
      // Holds the read object for the whole wait, even if info->www is reset meanwhile.
      auto www = info->www;
      co_await StallWatchdog(www);
      engine::Log::Info("[1.2+]");
      // A failed pack is only logged. Its `ab` stays null, so a later require reads it again.
      if (!www->error().empty())
        engine::Log::Error(www->error());
      else
        info->ab = www->assetBundle();
      www->Dispose();
      info->www = nullptr;
    }
    engine::Log::Info("[1.4]");
    _pending.clear();
  }
  engine::Log::Info("[1.5]");
  if (cb) cb();
  // "t" is in whole seconds and includes the time `cb` took, since `cb` runs first.
  VexelAnalytics::SendStat("PrecacheEnd", {{"url", engine::Value(base)},
                                           {"t", engine::Value(static_cast<int>(engine::Time::realtimeSinceStartup() - started))}});
  engine::Log::Info("[1.6]");
}

void ServerScript::downloadMap(std::string_view name, ServerCallback cb) {
  StartRoutine(ReadMap(std::string(name), std::move(cb)));
}

// The callback learns the outcome from its text: "ok", or a text that begins with "error: ". The
// previous map is let go before anything else, so mapBytes is null from here on, even if the new
// name turns out bad.
engine::Routine ServerScript::ReadMap(std::string name, ServerCallback cb) {
  if (_loadedMap) _loadedMap->UnloadAssets();
  _loadedMap = nullptr;
  mapFile_.clear();
  // "Desert" becomes "desert.unity3d".
  const std::string file = Lower(name) + ".unity3d";
  // The name comes from the room, so from another player: it must stay a plain
  // file name under the asset base.
  if (!engine::PackCache::IsPackName(Lower(name)) || !engine::PackCache::IsPackName(file)) {
    engine::Log::Error("Bad map name \"" + name.substr(0, 64) + "\"");
    if (cb) cb("error: bad map name");
    co_return;
  }
  // Without pack reading this still answers "ok", while mapBytes stays null.
  if (!readsPacks()) {
    if (cb) cb("ok");
    co_return;
  }
  // While set, isDownloading is true and LoadingProgress reports the map instead of the packs.
  // Every exit below must reset it, and does so before calling `cb`, so that `cb` may start
  // another map read.
  loadingMap = true;
  const std::string address = assetPath() + file;
  engine::Log::Info("load map " + name + " from " + address);
  const DownloadInfo* info = findMapInfo(name);
  // A map in the pack list is cached under its own revision, any other under the common
  // assetRevision.
  _mapWWW = BundleWWW::LoadFromCacheOrDownload(file, address, info ? info->assetRevision : assetRevision, packTimeout);
  co_await engine::WaitUntil([w = _mapWWW.get()] { return w->isDone(); });
  if (!_mapWWW->error().empty()) {
    // The waiters hear of it: the map read is over, without a map.
    PackLinkError(_mapWWW->error(), address);
    // Copied out because the read object is released on the next line.
    const std::string error = _mapWWW->error();
    _mapWWW = nullptr;
    loadingMap = false;
    if (cb) cb("error: " + error);
    co_return;
  }
  _loadedMap = _mapWWW->assetBundle();
  // Only the first entry with a fitting ending is tried.
  for (const std::string& entry : _loadedMap->archive().names()) {
    if (!entry.ends_with(".map") && !entry.ends_with(".bytes")) continue;
    if (auto bytes = _loadedMap->archive().Read(entry)) mapFile_ = std::move(*bytes);
    break;
  }
  if (mapFile_.empty()) engine::Log::Error("Map pack " + file + " holds no map file");
  // Goes through Vexel::SS at each call instead of capturing `this`, so it gives null once no
  // client is set.
  ServerMapBytes::current = [] { return Vexel::SS ? Vexel::SS->mapBytes() : nullptr; };
  if (ServerMapBytes::packRead)
    ServerMapBytes::packRead(name, *_loadedMap);
  else
    engine::Log::MissingHook("ServerMapBytes", "packRead");
  _mapWWW->Dispose();
  _mapWWW = nullptr;
  loadingMap = false;
  if (cb) cb("ok");
}

// The pointer is into a member that the next ReadMap clears, so it should be asked for anew rather
// than kept.
const std::vector<uint8_t>* ServerScript::mapBytes() const { return mapFile_.empty() ? nullptr : &mapFile_; }

LoadingProgressInfo ServerScript::LoadingProgress() const {
  LoadingProgressInfo out;
  if (loadingMap) {
    if (_mapWWW && !_mapWWW->isDone()) {
      out.pp = _mapWWW->progress();
      // Whole megabytes, rounded down: 5.5 MB shows as 5.
      out.mbytesNow = static_cast<int>(_mapWWW->downloadedBytes() / MegaBytes);
      out.mbytesTotal = static_cast<int>(_mapWWW->expectedBytes() / MegaBytes);
    }
    return out;
  }
  // Progress is weighted by size. With two uncached packs, one of 10 MB whose read object is
  // already released and one of 20 MB at 0.5, done is 10 + 10 and total 30, so pp is about 0.67.
  int64_t total = 0, done = 0;
  for (const auto& info : _pending) {
    if (!info) continue;
    if (!info->cached) total += info->bytesTotal;
    if (info->ready || !info->www)
      done += info->bytesTotal;
    else if (!info->cached)
      done += RoundHalfEven(static_cast<double>(info->www->progress()) * info->bytesTotal);
  }
  out.mbytesNow = static_cast<int>(done / MegaBytes);
  out.mbytesTotal = static_cast<int>(total / MegaBytes);
  // Nothing to read counts as done.
  out.pp = total > 0 ? static_cast<float>(done) / static_cast<float>(total) : 1.0f;
  return out;
}

// An unknown map gives the default figures. A cached or open one counts as complete; otherwise its
// entry in _pending supplies the numbers.
LoadingProgressInfo ServerScript::LoadingProgress(std::string_view mapName) const {
  LoadingProgressInfo out;
  const DownloadInfo* map = findMapInfo(mapName);
  if (!map) return out;
  int64_t total = 0, done = 0;
  if (map->cached || map->ab) {
    total = done = map->bytesTotal;
    out.pp = 1.0f;
  } else {
    for (const auto& info : _pending) {
      if (!info || info->name != mapName) continue;
      if (!info->cached) total += info->bytesTotal;
      if (!info->ready && info->www) {
        out.pp += info->www->progress();
        if (!info->cached) done += RoundHalfEven(static_cast<double>(info->www->progress()) * info->bytesTotal);
        break;
      }
      done += info->bytesTotal;
      out.pp += 1.0f;
    }
    // When the size is known, the share of bytes replaces the progress gathered above; with a size
    // of 0 that progress stands, which also avoids dividing by zero.
    if (total > 0) out.pp = static_cast<float>(done) / static_cast<float>(total);
  }
  out.mbytesNow = static_cast<int>(done / MegaBytes);
  out.mbytesTotal = static_cast<int>(total / MegaBytes);
  return out;
}

}  // namespace vexel
