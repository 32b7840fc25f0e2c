/*
 * Looks up a game type's rating limits and top threshold in whatever record the installed source
 * returns. The source is asked again on every lookup, so a replaced record takes effect at once
 * and no pointer to it is kept here.
 */
#include "game/data/RatingConfigObj.h"

namespace vexel {
namespace {

std::function<RatingConfigObj*()>& Source() {
  // Being local, the function object is built on first use, so SetSource works even during static
  // initialisation.
  static std::function<RatingConfigObj*()> source;
  return source;
}

RatingConfigObj::GametypeRatingLimits* FirstOf(vexel::GameType gameType) {
  RatingConfigObj* current = RatingConfigObj::Current();
  if (current == nullptr) return nullptr;
  for (auto& entry : current->RatingLimitsContainer) {
    // The pointer leads into RatingLimitsContainer and ends when that list is replaced or
    // reallocated.
    if (entry.GameType == gameType) return &entry;
  }
  return nullptr;
}

}  // namespace

// Null comes back both when no source is installed and when the source itself has no record.
RatingConfigObj* RatingConfigObj::Current() { return Source() ? Source()() : nullptr; }

void RatingConfigObj::SetSource(std::function<RatingConfigObj*()> source) { Source() = std::move(source); }

const std::vector<RatingConfigObj::RankRatingLimits>* RatingConfigObj::GameTypeRangLimitsOverload::operator[](
    vexel::GameType gameType) const {
  const GametypeRatingLimits* entry = FirstOf(gameType);
  return entry != nullptr ? &entry->RatingLimits : nullptr;
}

int RatingConfigObj::GameTypeRangLimitsOverload::GetTop100Threshold(vexel::GameType gameType) const {
  const GametypeRatingLimits* entry = FirstOf(gameType);
  return entry != nullptr ? entry->Top100Threshold : -1;
}

void RatingConfigObj::GameTypeRangLimitsOverload::FillTop100Threshold(vexel::GameType gameType, int value) {
  if (GametypeRatingLimits* entry = FirstOf(gameType)) entry->Top100Threshold = value;
}

}  // namespace vexel
