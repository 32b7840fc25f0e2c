#pragma once
// The back-end client's list of asset packs, made with the content
// (config/AssetPacks.json): one record per pack in look-up order, its name,
// its file under the asset base, its kind and revision.
#include <memory>
#include <string_view>
#include <vector>

#include "game/backend/DownloadInfo.h"

namespace vexel {

struct AssetPackList {
  static constexpr std::string_view kRecordType = "AssetPackList";
  static constexpr std::string_view kRecord = "config/AssetPacks.json";

  std::vector<DownloadInfo> packs;

  template <class F>
  void Fields(F& f) {
    f("packs", packs);
  }

  // The records of the list at `name` under the assets folder; none when it
  // cannot be read (logged).
  static std::vector<std::shared_ptr<DownloadInfo>> Read(std::string_view name = kRecord);
};

}  // namespace vexel
