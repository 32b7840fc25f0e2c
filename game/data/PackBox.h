#pragma once
// Shop packs from the parameters answer ("pcs"): bundles of things sold for real
// money or gold; the lists a player may be offered, lookups and the black
// market's daily picks. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/data/FastInventar.h"

namespace vexel {

enum class PackType : std::int32_t {
  def = 0,
  all = 1,
  hidden = 2,
  gunsOffer = 3,
  cases = 5,
  bundle = 6,
  blackMarketCase = 9,
  starter = 128,
};

struct PackInfo {
  int id = 0;  // the store product is id + ".pack"
  int type = 0;
  int price = 0;
  std::optional<std::string> icon;
  std::vector<int> cnt;
  std::vector<FastInventar> items;
  int order = 0;
  bool feature = false;
  bool isSpecial = false;
  std::int64_t ExpireTime = 0;  // unix seconds; 0: no end

  // isSpecial and ExpireTime are not compared.
  friend bool operator==(const PackInfo& a, const PackInfo& b) {
    return a.id == b.id && a.type == b.type && a.price == b.price && a.icon == b.icon && a.cnt == b.cnt &&
           a.items == b.items && a.order == b.order && a.feature == b.feature;
  }
};

class PackBox {
 public:
  using Pack = std::shared_ptr<PackInfo>;
  static const std::vector<int> visibleType;
  static constexpr std::int64_t STARTER_MINTIME = 1519689600;  // 27 February 2018, midnight

  // The platform store's price text of a pack's product; nullopt when it sells
  // none. Installed by the platform; without it no pack of a listed kind is sold.
  static std::function<std::optional<std::string>(int packId)> moneyNameForPack;

  static std::optional<std::vector<Pack>> packs;

  static void parse(const nlohmann::json& array);
  static std::vector<Pack> list(bool onlyVisible);
  static std::vector<Pack> list(const std::vector<int>* onlyTypes, bool validate);
  static std::vector<Pack> list(PackType packType, bool validate);
  static Pack FindPack(int id);
  static Pack FindPackOfItem(FastInventar reference);
  // The offered bundle (type 6) holding each item of one kind, by item number;
  // a later pack replaces an earlier one.
  static std::map<int, Pack> BundlesHolding(InventarType type);

  static bool ValidateType0(const std::vector<FastInventar>& items);
  static bool ValidateAll(const std::vector<FastInventar>& items, bool skipItems);
  static bool ValidateStarterPack(PackInfo& pack);
  // The starter offer's end, unix seconds: 48 hours after registration, or
  // after STARTER_MINTIME for a player registered before its day.
  static std::int64_t StarterExpire(double registerTime);
  static bool ValidateType3(const PackInfo& pack);

  // One pack of group A (special), one of B (melee skins), two of C (StatTrak
  // skins), two of D (the rest), the same for every player on one server day.
  // An empty group gives nothing.
  static std::vector<Pack> SelectBlackMarketPacks();
  static bool sortPacks(const Pack& a, const Pack& b) { return a->order > b->order; }

  // Device time, unix seconds (tests set it).
  static std::function<std::int64_t()> now;
};

}  // namespace vexel
