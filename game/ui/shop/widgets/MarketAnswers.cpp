/*
 * Turns the back end's JSON answers into plain structs without trusting their shape. The small
 * field readers map a missing or mistyped field to an empty optional or a zero, and Each walks an
 * array and hands its object elements to a reader's lambda. The public readers combine the two, so
 * one bad field costs only that field and the rest of the entry is kept.
 */
#include "game/ui/shop/widgets/MarketAnswers.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/Utf.h"
#include "engine/ui/Text.h"
#include "game/app/TryConvert.h"

namespace vexel::market {

namespace {

using nlohmann::json;

// The pointer refers into `o`, so it is valid only while the answer lives. A JSON null is returned
// as a value, not as a missing field.
const json* Field(const json& o, const char* key) {
  if (!o.is_object()) return nullptr;
  const auto it = o.find(key);
  return it == o.end() ? nullptr : &*it;
}

// A text field (a number reads as its text), cut to the bound.
std::optional<std::string> Text(const json& o, const char* key) {
  const json* v = Field(o, key);
  if (v == nullptr || v->is_null()) return std::nullopt;
  std::string text = v->is_string() ? v->get<std::string>() : (v->is_number() ? v->dump() : std::string());
  if (text.size() > kMaxText) text.resize(kMaxText);
  return text;
}

float Price(const json& o, const char* key) {
  const json* v = Field(o, key);
  const float f = v != nullptr ? data::TryConvert::ToFloat(*v) : 0.0f;
  // NaN or infinity would spread through later sums and comparisons, so both become 0.
  return std::isfinite(f) ? f : 0.0f;
}

int Int(const json& o, const char* key) {
  const json* v = Field(o, key);
  return v != nullptr ? data::TryConvert::ToInt32(*v) : 0;
}

std::optional<std::int64_t> Long(const json& o, const char* key) {
  const json* v = Field(o, key);
  if (v == nullptr) return std::nullopt;
  if (v->is_number_integer()) return v->get<std::int64_t>();
  // An overlong string is refused here, not cut as in Text, because a shortened row of digits
  // would read as a different id. A JSON number with a fraction also gives no value.
  if (v->is_string() && v->get_ref<const std::string&>().size() <= kMaxText)
    return data::TryConvert::ReadInt64(v->get_ref<const std::string&>());
  return std::nullopt;
}

// The elements of an array answer, up to the bound.
template <class F>
void Each(const json& list, const char* what, F&& f) {
  if (!list.is_array()) {
    engine::Log::Error(std::string("market: the ") + what + " answer is no list");
    return;
  }
  if (list.size() > kMaxElements)
    engine::Log::Warning(std::string("market: the ") + what + " answer has " + std::to_string(list.size()) +
                         " elements, the first " + std::to_string(kMaxElements) + " are read");
  // Elements that are not objects are skipped but still use up the bound, so the output can be
  // shorter than both the array and kMaxElements.
  for (size_t i = 0; i < list.size() && i < kMaxElements; ++i)
    if (list[i].is_object()) f(list[i]);
}

}  // namespace

std::string SellerName(const std::string& raw) {
  return engine::CutToUtf16Length(engine::ui::text::StripSymbolsFully(raw), kMaxSellerName);
}

std::vector<ListEntry> ReadMarketList(const json& answer) {
  std::vector<ListEntry> out;
  Each(answer, "market list", [&](const json& e) {
    out.push_back({Text(e, "item").value_or(""), Int(e, "cnt"), Price(e, "mp"), Text(e, "mxt").value_or("")});
  });
  return out;
}

std::vector<Listing> ReadMarketItemList(const json& answer) {
  std::vector<Listing> out;
  Each(answer, "listing", [&](const json& e) {
    // An unreadable id becomes 0, while an absent seller stays empty, so callers can tell "no
    // seller" from an empty name.
    Listing l{Price(e, "price"), Long(e, "id").value_or(0), std::nullopt};
    if (const json* s = Field(e, "seller"); s != nullptr && s->is_string())
      l.seller = SellerName(s->get_ref<const std::string&>().substr(0, kMaxText * 4));
    out.push_back(std::move(l));
  });
  return out;
}

History ReadMarketHistory(const json& answer) {
  History out;
  if (!answer.is_object()) {
    engine::Log::Error("market: the history answer is no object");
    return out;
  }
  // money3 is set whenever "prow" is an object, even if the amount inside is missing, which gives
  // 0. Without "prow" it stays empty.
  if (const json* prow = Field(answer, "prow"); prow != nullptr && prow->is_object()) out.money3 = Price(*prow, "money3");
  if (const json* items = Field(answer, "items"))
    Each(*items, "history", [&](const json& e) {
      // p0 stays optional, unlike id, so an unreadable value is not mistaken for the number 0.
      HistoryEntry h{Text(e, "item").value_or(""), Long(e, "id").value_or(0), Price(e, "price"), Int(e, "state"),
                     Long(e, "p0"), {}};
      if (const json* s = Field(e, "seller"); s != nullptr && s->is_string())
        h.seller = SellerName(s->get_ref<const std::string&>().substr(0, kMaxText * 4));
      out.items.push_back(std::move(h));
    });
  return out;
}

CraftResult ReadMarketCraft(const json& answer) {
  CraftResult out;
  if (!answer.is_object()) return out;
  if (auto sid = Text(answer, "sid"); sid && !sid->empty()) out.sid = std::move(*sid);
  // Int gives 0 for a missing field, so presence is tested first to keep "not sent" apart from a
  // balance of 0.
  if (Field(answer, "m1") != nullptr) out.m1 = Int(answer, "m1");
  return out;
}

}  // namespace vexel::market
