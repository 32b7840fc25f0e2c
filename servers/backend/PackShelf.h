#pragma once
// The asset packs the local back end serves under "/packs/": each folder of
// the packs folder (a pack's prefab records and the files they name) zipped as
// "FOLDER.pack", and each map of the maps folder, with the scene record
// beside it, as "NAME.unity3d" (the file the client's map read asks for).
// Built once when the back end starts; read-only afterwards, so the serving
// threads share it without a lock.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace servers::backend {

class PackShelf {
 public:
  // Every pack that could be made; false (logged) when a folder is missing or
  // some pack could not be made.
  bool Build(const std::string& packsFolder, const std::string& mapsFolder);
  // The bytes of the pack with that file name, or null.
  const std::string* Find(std::string_view file) const;
  size_t size() const { return packs_.size(); }
  // Each folder pack's revision, from its contents: a client never takes its
  // cached copy of older contents for the pack served now.
  const std::map<std::string, int32_t, std::less<>>& revisions() const { return revisions_; }

 private:
  std::map<std::string, std::string, std::less<>> packs_;
  std::map<std::string, int32_t, std::less<>> revisions_;
};

}  // namespace servers::backend
