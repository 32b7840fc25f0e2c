#pragma once
// The catalogue's side of the resource manager: the asset paths that the
// description records hold, the array sizes and the skin queries. Reads the
// registered catalogue and profile on every call, so it never outlives them;
// without a catalogue every path is empty. The catalogue installs it on
// Vexel::RM when it wakes.
#include "game/app/ResourceManager.h"

namespace vexel {

class CatalogueResources final : public ResourceCatalogue {
 public:
  static CatalogueResources& Instance();

  std::string AssetPath(Ref ref, int index) const override;
  int Count(Array array) const override;
  bool UseUserTexture(int skin) const override;
  int EquippedSkin(int weapon) const override;
  int RankIntForRating(int rating, int gameType) const override;
  bool IsStattrackSkin(int skin) const override;
  int GetBaseSkinid(int skin) const override;
  std::string ItemText(int type, int number) const override;
};

}  // namespace vexel
