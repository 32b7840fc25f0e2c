#pragma once
// Rating limits per game type and the competitive penalties: an editor-made record
// held by the profile (its RatingConfig).
#include <functional>
#include <string_view>
#include <vector>

#include "game/data/GameType.h"

namespace vexel {

enum class RatingType : std::int32_t { unranked = 0, silver = 1, gold = 2, platinum = 3, diamond = 4 };

class RatingConfigObj {
 public:
  static constexpr std::string_view kRecordType = "RatingConfigObj";

  struct RankRatingLimits {
    int ratingRankLimits = 0;
    RatingType ratingType = RatingType::unranked;
    template <class F>
    void Fields(F& f) {
      f("ratingRankLimits", ratingRankLimits);
      f("ratingType", ratingType);
    }
  };

  struct GametypeRatingLimits {
    vexel::GameType GameType = vexel::GameType::dynamic;
    std::vector<RankRatingLimits> RatingLimits;
    int Top100Threshold = 0;
    template <class F>
    void Fields(F& f) {
      f("GameType", GameType);
      f("RatingLimits", RatingLimits);
      f("Top100Threshold", Top100Threshold);
    }
  };

  // Lookups by game type. They read the rating record the profile holds now,
  // whichever record owns this object (the profile may swap in a copy).
  class GameTypeRangLimitsOverload {
   public:
    // The first entry's limits for the type; nullptr when there is none.
    const std::vector<RankRatingLimits>* operator[](vexel::GameType gameType) const;
    const std::vector<RankRatingLimits>* operator[](int gameType) const {
      return (*this)[static_cast<vexel::GameType>(gameType)];
    }
    // -1 when the type has no entry.
    int GetTop100Threshold(vexel::GameType gameType) const;
    int GetTop100Threshold(int gameType) const { return GetTop100Threshold(static_cast<vexel::GameType>(gameType)); }
    // Sets it on the first entry of the type; nothing when there is none.
    void FillTop100Threshold(vexel::GameType gameType, int value);
  };

  GameTypeRangLimitsOverload RatingLimitsByType;
  std::vector<GametypeRatingLimits> RatingLimitsContainer;
  int competitiveRatingFine = 30;        // the rating loss for leaving a competitive battle
  int competitiveBanTime = 600;          // seconds of the competitive lock
  int competitiveBanTimeFromClose = 30;  // seconds of the shorter lock

  template <class F>
  void Fields(F& f) {
    f("RatingLimitsContainer", RatingLimitsContainer);
    f("competitiveRatingFine", competitiveRatingFine);
    f("competitiveBanTime", competitiveBanTime);
    f("competitiveBanTimeFromClose", competitiveBanTimeFromClose);
  }

  // The profile's rating record (Vexel.GPS.RatingConfig), installed by the profile;
  // nullptr without a profile.
  static RatingConfigObj* Current();
  static void SetSource(std::function<RatingConfigObj*()> source);
};

}  // namespace vexel
