#pragma once
// The back-end client's records of asset packs, one read of a pack, and the
// progress figures of the loading screens.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetPack.h"

namespace engine {
class HttpRequest;
}

namespace vexel {

using AsyncCallback = std::function<void()>;
using ServerCallback = std::function<void(const std::string&)>;

// bundle: its main asset, named like the pack, becomes a kept scene object;
// package: assets looked up by name; scene: a map pack.
enum class DownloadInfoKind { bundle = 0, package = 1, scene = 2 };

// One read of a pack: from the packaged asset folder ("file://…" or a plain
// path), or over HTTP through the on-device cache: a cached copy of that
// revision is used as it is, else the pack is downloaded (bounded in time and
// size), checked and only then cached. A damaged cached copy is dropped and
// downloaded again.
class BundleWWW {
 public:
  static std::shared_ptr<BundleWWW> LoadFromCacheOrDownload(std::string name, std::string url, int version,
                                                            int timeoutSeconds);

  // Advances the read; true once it ended, well or not.
  bool isDone();
  const std::string& error() const { return error_; }
  const std::string& url() const { return url_; }
  // The pack made from the bytes; null until done, or after an error.
  std::shared_ptr<engine::AssetPack> assetBundle();
  const std::vector<uint8_t>* bytes() const { return done_ && error_.empty() ? &bytes_ : nullptr; }
  float progress() const;
  uint64_t downloadedBytes() const;
  // The announced length, else what came so far.
  uint64_t expectedBytes() const;
  // The copy came from the on-device cache.
  bool cached = false;
  void Dispose();

 private:
  void Finish(std::vector<uint8_t> bytes);
  void Fail(std::string error);

  std::string name_;
  std::string url_;
  int version_ = 0;
  int timeout_ = 0;
  bool done_ = false;
  std::string error_;
  std::vector<uint8_t> bytes_;
  std::shared_ptr<engine::HttpRequest> request_;
  std::shared_ptr<engine::AssetPack> pack_;
};

struct DownloadInfo {
  std::string name;  // matched exactly or as a prefix
  std::string path;  // under the asset base
  int assetRevision = 0;
  std::string tag;
  DownloadInfoKind kind = DownloadInfoKind::package;
  bool isAsyncDownload = false;  // left out of the whole-game read
  int bytesTotal = 0;

  std::shared_ptr<engine::AssetPack> ab;  // the loaded pack
  std::shared_ptr<BundleWWW> www;         // the read in progress
  bool ready = false;
  std::vector<AsyncCallback> cb;        // called once the pack is ready
  std::vector<ServerCallback> cbFailed; // called with the error when its read fails
  bool cached = false;
  std::string error;  // the last read's error; empty while none failed

  bool isPackage() const { return kind != DownloadInfoKind::bundle; }

  template <class F>
  void Fields(F& f) {
    f("name", name);
    f("path", path);
    f("assetRevision", assetRevision);
    f("tag", tag);
    f("kind", kind);
    f("isAsyncDownload", isAsyncDownload);
    f("bytesTotal", bytesTotal);
  }
};

struct LoadingProgressInfo {
  float pp = 0.0f;  // fraction done
  int mbytesNow = 0;
  int mbytesTotal = 0;
};

}  // namespace vexel
