/*
 * Loads the list record and moves each entry into its own shared object, keeping the order of the
 * list.
 */
#include "game/backend/AssetPackList.h"

#include "engine/assets/Record.h"

namespace vexel {

std::vector<std::shared_ptr<DownloadInfo>> AssetPackList::Read(std::string_view name) {
  std::vector<std::shared_ptr<DownloadInfo>> out;
  for (DownloadInfo& info : engine::Records::Load<AssetPackList>(name).packs)
    out.push_back(std::make_shared<DownloadInfo>(std::move(info)));
  return out;
}

}  // namespace vexel
