#include "game/backend/DownloadInfo.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/assets/PackCache.h"
#include "engine/base/Log.h"
#include "engine/http/Http.h"

namespace vexel {

namespace {

constexpr uint64_t kMaxPackFileBytes = 1ull << 30;

bool IsRemote(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

}  // namespace

std::shared_ptr<BundleWWW> BundleWWW::LoadFromCacheOrDownload(std::string name, std::string url, int version,
                                                              int timeoutSeconds) {
  auto www = std::make_shared<BundleWWW>();
  www->name_ = std::move(name);
  www->url_ = std::move(url);
  www->version_ = version;
  www->timeout_ = timeoutSeconds;
  if (!IsRemote(www->url_)) {
    std::string file = www->url_.rfind("file://", 0) == 0 ? www->url_.substr(7) : www->url_;
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    const uint64_t size = std::filesystem::is_regular_file(status) ? std::filesystem::file_size(file, ec) : 0;
    if (ec || !std::filesystem::is_regular_file(status) || size > kMaxPackFileBytes) {
      www->Fail("Cannot read " + www->url_);
      return www;
    }
    std::vector<uint8_t> bytes(size);
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
      www->Fail("Cannot read " + www->url_);
      return www;
    }
    www->Finish(std::move(bytes));
    return www;
  }
  if (auto copy = engine::PackCache::Read(www->name_, version)) {
    www->cached = true;
    www->Finish(std::move(*copy));
    if (www->error_.empty()) return www;
    // A damaged copy: dropped, and the pack downloaded again.
    engine::Log::Error("Cached pack " + www->name_ + " is damaged: " + www->error_);
    engine::PackCache::Remove(www->name_, version);
    www->cached = false;
    www->done_ = false;
    www->error_.clear();
    www->pack_ = nullptr;
  }
  www->request_ = engine::Http::Instance().Get(www->url_, timeoutSeconds);
  return www;
}

void BundleWWW::Fail(std::string error) {
  error_ = std::move(error);
  bytes_.clear();
  done_ = true;
}

void BundleWWW::Finish(std::vector<uint8_t> bytes) {
  std::string error;
  auto archive = engine::PackArchive::Open(bytes, error);
  if (!archive) {
    Fail("Bad pack " + name_ + ": " + error);
    return;
  }
  pack_ = std::make_shared<engine::AssetPack>(name_, std::move(*archive));
  bytes_ = std::move(bytes);
  done_ = true;
}

bool BundleWWW::isDone() {
  if (!request_) return true;  // read from a file or the cache, or disposed
  if (!request_->isDone()) return false;
  auto request = std::move(request_);
  if (!request->error().empty()) {
    Fail(request->error());
    return true;
  }
  Finish(request->data());
  if (error_.empty() && !engine::PackCache::Store(name_, version_, bytes_))
    engine::Log::Warning("Pack " + name_ + " is used without being cached");
  return true;
}

std::shared_ptr<engine::AssetPack> BundleWWW::assetBundle() { return isDone() ? pack_ : nullptr; }

float BundleWWW::progress() const {
  if (done_) return 1.0f;
  float p = request_ ? request_->downloadProgress() : 0.0f;
  return p < 0.0f ? 0.0f : p;
}

uint64_t BundleWWW::downloadedBytes() const { return request_ ? request_->downloadedBytes() : bytes_.size(); }

uint64_t BundleWWW::expectedBytes() const {
  if (request_ && request_->contentLength() > 0) return static_cast<uint64_t>(request_->contentLength());
  return downloadedBytes();
}

void BundleWWW::Dispose() {
  if (request_) request_->Abort();
  request_ = nullptr;
  bytes_.clear();
  bytes_.shrink_to_fit();
}

}  // namespace vexel
