#pragma once
// Time-limited offers from the parameters answer ("offer"), and the side tables
// the shop and the payment set-up read: discount factors of weapons and items,
// currency-pack rows on offer, special switches. Main thread only.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/value/Value.h"
#include "game/data/FastInventar.h"
#include "game/data/IntKeyedMap.h"
#include "game/data/PackBox.h"

namespace vexel {

class Offer {
 public:
  virtual ~Offer() = default;
  int id = 0;
  int type = 0;
  std::int64_t expire = 0;  // unix seconds, UTC
  int expireSeconds = 0;    // from the reading to expire; negative when past

  virtual void parse(std::string_view params);
  virtual bool Validate() { return true; }
  virtual bool contains(int /*type*/, int /*minCount*/) { return false; }
};

class OfferDiscount : public Offer {
 public:
  std::vector<FastInventar> list;
  void parse(std::string_view params) override;
  bool Validate() override;
  bool contains(int type, int minCount) override;
};

class OfferBank : public Offer {
 public:
  std::vector<int> list;  // rows of the currency packs
  void parse(std::string_view params) override;
};

class OfferDrop : public Offer {
 public:
  std::vector<int> list;
  void parse(std::string_view params) override;
};

class OfferPack : public Offer {
 public:
  int pack_id = 0;
  std::array<int, 2> price{};
  void parse(std::string_view params) override;
  bool Validate() override;
  bool contains(int type, int minCount) override;
  // Looked up on every read.
  const PackInfo& pack();

 private:
  PackBox::Pack _pack;
};

class OfferBox {
 public:
  static std::vector<std::shared_ptr<Offer>> _list;
  static IntKeyedMap<float> weapons;
  static IntKeyedMap<float> items;
  static IntKeyedMap<float> bank;
  static std::map<std::string, engine::Value> special;

  // `nowUtc`: unix seconds of the reading (the device's UTC clock by default).
  static void init(const nlohmann::json& array);
  static void init(const nlohmann::json& array, std::int64_t nowUtc);
  static std::vector<std::shared_ptr<Offer>> list(bool validate);
  template <class T>
  static std::shared_ptr<T> find() {
    for (const auto& o : _list)
      if (auto t = std::dynamic_pointer_cast<T>(o)) return t;
    return nullptr;
  }
};

}  // namespace vexel
