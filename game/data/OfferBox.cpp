/*
 * Builds offer objects from a JSON array and swaps them in as the current list. init picks the
 * class by the element's "type", fills the common fields, then hands "params" to that class's
 * parse, which may also write to OfferBox's static tables. Unreadable elements and parts are
 * logged and passed over, so one bad entry does not cost the rest. Validity is not settled at
 * reading time: list(true) asks the offers again on every call, and pack offers look up their
 * contents in PackBox at that moment.
 */
#include "game/data/OfferBox.h"

#include <chrono>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "game/app/StringExtensions.h"
#include "game/app/TryConvert.h"
#include "game/data/JsonRead.h"

namespace vexel {

using data::JsonRead;
using data::TryConvert;

std::vector<std::shared_ptr<Offer>> OfferBox::_list;
IntKeyedMap<float> OfferBox::weapons;
IntKeyedMap<float> OfferBox::items;
IntKeyedMap<float> OfferBox::bank;
std::map<std::string, engine::Value> OfferBox::special;

namespace {

void BadPart(std::string_view kind, std::string_view part) {
  engine::Log::Error(std::string(kind) + ": \"" + std::string(part) + "\" is no valid part");
}

std::shared_ptr<Offer> Make(int kind) {
  switch (kind) {
    case 0: return std::make_shared<Offer>();
    case 1: return std::make_shared<OfferDiscount>();
    case 2: return std::make_shared<OfferBank>();
    case 3: return std::make_shared<OfferDrop>();
    case 4: return std::make_shared<OfferPack>();
    default: return nullptr;
  }
}

}  // namespace

void Offer::parse(std::string_view) {}

// A part is a letter, a number and an optional factor: "w12=0.7" gives weapon 12 the factor 0.7,
// and "i3" gives item 3 the default 0.5. A readable part with another letter, such as "x1=2", is
// dropped without a log line.
void OfferDiscount::parse(std::string_view params) {
  for (std::string_view part : StringExtensions::Split(params, ',')) {
    const std::vector<std::string_view> kv = StringExtensions::Split(part, '=');
    // substr(1) and front() below need a key of at least one character.
    if (kv.empty() || kv[0].empty()) {
      BadPart("OfferDiscount", part);
      continue;
    }
    const std::optional<int> number = TryConvert::ReadInt32(kv[0].substr(1));
    const std::optional<float> factor = kv.size() > 1 ? TryConvert::ReadFloat(kv[1]) : std::optional<float>(0.5f);
    if (!number || !factor) {
      BadPart("OfferDiscount", part);
      continue;
    }
    if (kv[0].front() == 'w') {
      OfferBox::weapons.Set(*number, *factor);
      list.emplace_back(InventarType::weapons, *number);
    } else if (kv[0].front() == 'i') {
      OfferBox::items.Set(*number, *factor);
      list.emplace_back(InventarType::items, *number);
    }
  }
}

// ValidateType0 looks at the first entry alone, so later entries cannot keep the offer alive, and
// an empty list is invalid.
bool OfferDiscount::Validate() { return PackBox::ValidateType0(list); }

bool OfferDiscount::contains(int type, int) {
  for (const FastInventar& fi : list)
    if (static_cast<int>(fi.Type) == type) return true;
  return false;
}

void OfferBank::parse(std::string_view params) {
  for (std::string_view part : StringExtensions::Split(params, ',')) {
    // The leading character is skipped without being checked; "b2" means row 2.
    const std::optional<int> row = part.empty() ? std::nullopt : TryConvert::ReadInt32(part.substr(1));
    if (!row) {
      BadPart("OfferBank", part);
      continue;
    }
    list.push_back(*row);
    OfferBox::bank.Set(*row, 1.0f);
  }
}

void OfferDrop::parse(std::string_view params) {
  for (std::string_view part : StringExtensions::Split(params, ',')) {
    (void)part;
    OfferBox::special["drop"] = engine::Value(2);
  }
}

void OfferPack::parse(std::string_view params) {
  std::vector<std::string_view> fields;
  // Commas and semicolons separate alike: "15;199;5" and "15,199,5" both give pack 15 and price
  // {199, 5}. A missing field counts as 0.
  for (std::string_view a : StringExtensions::Split(params, ','))
    for (std::string_view b : StringExtensions::Split(a, ';')) fields.push_back(b);
  auto field = [&](size_t i) { return i < fields.size() ? TryConvert::ToInt32(fields[i], 0) : 0; };
  pack_id = field(0);
  price = {field(1), field(2)};
}

const PackInfo& OfferPack::pack() {
  // Holding the pointer in the member keeps the returned reference alive even if PackBox replaces
  // its packs, but only until the next pack() call on this offer. FindPack returns an empty pack
  // for an unknown id, never null.
  _pack = PackBox::FindPack(pack_id);
  return *_pack;
}

bool OfferPack::Validate() {
  const PackInfo& p = pack();
  // A pack this client does not know has nothing to offer.
  return !p.items.empty() && PackBox::ValidateType0(p.items);
}

// Counts entries, not their quantities; type -1 matches every kind.
bool OfferPack::contains(int type, int minCount) {
  int n = 0;
  for (const FastInventar& fi : pack().items)
    if (type == -1 || static_cast<int>(fi.Type) == type) ++n;
  return n >= minCount;
}

void OfferBox::init(const nlohmann::json& array) {
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  init(array, now);
}

void OfferBox::init(const nlohmann::json& array, std::int64_t nowUtc) {
  std::vector<std::shared_ptr<Offer>> made;
  if (!array.is_array()) {
    engine::Log::Error("OfferBox: \"offer\" is no array");
    // Input of the wrong shape still clears the list, so offers of an earlier reading do not
    // linger.
    _list = std::move(made);
    return;
  }
  for (const nlohmann::json& element : array) {
    JsonRead r(element, "OfferBox");
    int kind = -1;
    if (!r.Int("type", kind)) continue;
    std::shared_ptr<Offer> offer = Make(kind);
    if (!offer) {
      r.Fault("type", "is no kind of offer");
      continue;
    }
    offer->id = r.IntTolerant("id", 0);
    offer->type = kind;
    std::string expire;
    if (r.Text("expire", expire)) {
      // A bad date does not reject the offer; it stays with expire and expireSeconds at 0.
      if (std::optional<std::int64_t> t = JsonRead::ParseDateTime(expire)) {
        offer->expire = *t;
        // The difference is taken in 64 bits and clamped before the cast, so a far-off date cannot
        // wrap into the wrong sign.
        offer->expireSeconds = static_cast<int>(std::clamp<std::int64_t>(*t - nowUtc, INT32_MIN, INT32_MAX));
      } else {
        r.Fault("expire", "is no date");
      }
    }
    std::string params;
    if (r.TextIfPresent("params", params)) offer->parse(params);
    made.push_back(std::move(offer));
  }
  _list = std::move(made);
}

// The returned vector is a copy, but it shares the offer objects with _list.
std::vector<std::shared_ptr<Offer>> OfferBox::list(bool validate) {
  if (!validate) return _list;
  std::vector<std::shared_ptr<Offer>> out;
  for (const auto& o : _list)
    if (o->Validate()) out.push_back(o);
  return out;
}

}  // namespace vexel
