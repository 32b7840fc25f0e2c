#include "game/battle/BattleLinks.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/value/Value.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/app/pawn/Pawn.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BattleScenes.h"
#include "game/data/ProfileUi.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PeerMessages.h"

namespace vexel {

using engine::Value;
using engine::ValueType;

namespace {

void RegisterBattleKeys() {
  const auto player = PropertyTarget::Player;
  const auto room = PropertyTarget::Room;
  const SenderRule own = SenderRule::TargetIsSender();
  const ArgRule team = ArgRule::Int(-1, 3);
  PeerMessages::RegisterProperty(player, Value("t"), own, team.Nullable());
  PeerMessages::RegisterProperty(player, Value("t0"), own, team.Nullable());
  PeerMessages::RegisterProperty(player, Value("fi"), own, ArgRule::Array(ValueType::ShortArray, 10).Nullable());
  PeerMessages::RegisterProperty(player, Value("@s"), own, ArgRule::Int(-1, 100000).Nullable());
  PeerMessages::RegisterProperty(
      player, Value("@c"), own,
      ArgRule::Text(128)
          .And("at most 8 fields",
               [](const Value& v, const MessageContext&) {
                 const std::string* s = v.AsString();
                 return s == nullptr || std::count(s->begin(), s->end(), ';') <= 8;
               })
          .Nullable());
  PeerMessages::RegisterProperty(player, Value("sig"), own, ArgRule::Text(4096).Nullable());
  // The clock and the map are the master's; "m" comes with the join answer.
  // A start stamp far from the server clock would move everybody's match.
  PeerMessages::RegisterProperty(
      room, Value("!t"), SenderRule::Master(),
      ArgRule::Int().And("within 15 s of the server clock", [](const Value& v, const MessageContext&) {
        const int32_t* stamp = v.TryGet<int32_t>();
        const int32_t now = DizuvoNetwork::ServerTimestamp();
        if (stamp == nullptr || now == 0) return true;
        const int32_t diff = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(*stamp));
        return diff >= -15000 && diff <= 15000;
      }));
  PeerMessages::RegisterProperty(room, Value("!et"), SenderRule::Master(), ArgRule::Int(0, 24 * 3600 * 1000));
  PeerMessages::RegisterProperty(room, Value("m"), SenderRule::Master() || SenderRule::Service(),
                                 ArgRule::Of(ValueType::Long));
}

}  // namespace

void InstallBattleLinks() {
  RegisterBattleKeys();
  Pawn::links().findPlayer = [](int onlineId) -> Pawn* {
    return Vexel::BCS ? Vexel::BCS->FindPlayerById(onlineId) : nullptr;
  };
  ProfileUi& profile = ProfileUi::hooks();
  profile.canSpendItems = [] {
    BattleControllerScript* bcs = Vexel::BCS.get();
    if (bcs == nullptr) return true;
    if (Vexel::OH && Vexel::OH->tempMap && Vexel::OH->tempMap->privateRoom()) return false;
    return bcs->gameTypeController_ == nullptr || bcs->gameTypeController_->canSpendInventarItems();
  };
  profile.battleGameType = []() -> std::optional<GameType> {
    if (!Vexel::BCS) return std::nullopt;
    return Vexel::BCS->gameType;
  };
  if (DizuvoNetwork::sceneBuildList().empty()) DizuvoNetwork::sceneBuildList() = {"Menu", "HUDMob"};
  RegisterBattleScene();
}

}  // namespace vexel
