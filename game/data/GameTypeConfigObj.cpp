/*
 * Turns a record's type name into a new settings object of the matching class, with its fields
 * still at their defaults. An unknown name gives null.
 */
#include "game/data/GameTypeConfigObj.h"

#include "game/data/BattleRoyaleConfigObj.h"
#include "game/data/BombConfigObj.h"
#include "game/data/DominatingConfigObj.h"
#include "game/data/GravityModeConfig.h"
#include "game/data/GunGameConfigObj.h"
#include "game/data/SurvivalConfigObj.h"

namespace vexel {
namespace {

template <class T>
std::shared_ptr<GameTypeConfigObj> MakeIf(std::string_view type) {
  return type == T::kRecordType ? std::make_shared<T>() : nullptr;
}

}  // namespace

std::shared_ptr<GameTypeConfigObj> GameTypeConfigObj::CreateRecord(std::string_view type) {
  if (type == kRecordType) return std::make_shared<GameTypeConfigObj>();
  // All the MakeIf instances share one signature, so the braced list deduces a single
  // function-pointer type; a new subclass must be added here.
  for (auto make : {MakeIf<BattleRoyaleConfigObj>, MakeIf<BombConfigObj>, MakeIf<DominatingConfigObj>,
                    MakeIf<GunGameConfigObj>, MakeIf<GravityModeConfig>, MakeIf<SurvivalConfigObj>}) {
    if (auto made = make(type)) return made;
  }
  return nullptr;
}

}  // namespace vexel
