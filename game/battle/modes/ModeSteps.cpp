/*
 * Small steps shared by the mode controllers: creating the local player, agreeing on a seed,
 * reading the team preset and the shop set, and ending a match by room event. RaiseGameEnd sends
 * the event, and AdmitGameEnd decides on the receiving side whether it may count. The preset and
 * shop functions go through the static links of BattleControllerScript, and each tests its link
 * with HasLink before calling it, so an unset link yields an empty result or no action.
 */
#include "game/battle/modes/ModeSteps.h"

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/VirtualCamera.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetworkingPeerBase.h"
#include "game/net/PeerMessages.h"
#include "game/net/PhotonView.h"
#include "game/player/PlayerScript.h"
#include "game/net/RoomInfo.h"

namespace vexel {

PlayerScript* CreateLocalPlayerAt(BattleControllerScript& bcs, engine::Transform* place) {
  if (bcs.battleVirtualCamera) bcs.battleVirtualCamera->priority = 0;
  if (place != nullptr) return bcs.CreatePlayer(place->position(), place->rotation());
  return bcs.CreatePlayerWithoutPlace();
}

uint32_t MatchSeed(const BattleControllerScript& bcs) {
  std::string name = bcs.roomChoice.roomName;
  // The name of the room actually joined replaces the one stored in roomChoice, so clients in one
  // room hash the same string whatever each had chosen.
  if (const Room* room = DizuvoNetwork::room()) name = room->Name();
  return static_cast<uint32_t>(RoomSeed(name));
}

bool HasPresetTeam() {
  auto& hook = BattleControllerScript::links().presetedTeam;
  if (!BattleControllerScript::HasLink(hook, "presetedTeam")) return false;
  // Only looks: the preset stays for a later TakePresetTeam.
  return hook().has_value();
}

std::optional<int32_t> TakePresetTeam() {
  auto& l = BattleControllerScript::links();
  if (!BattleControllerScript::HasLink(l.presetedTeam, "presetedTeam")) return std::nullopt;
  std::optional<int32_t> team = l.presetedTeam();
  // The value is copied out before the reset, and the reset is called only when there was a team
  // to clear.
  if (team && BattleControllerScript::HasLink(l.resetPresetedTeam, "resetPresetedTeam")) l.resetPresetedTeam();
  return team;
}

namespace {
// Any value stands: receivers do not read it.
constexpr int32_t kGameEndMarker = 0x56584745;
}  // namespace

void RaiseGameEnd() {
  engine::Hashtable content;
  content.Set(engine::Value(uint8_t{2}), engine::Value(kGameEndMarker));
  RaiseEventOptions options;
  options.CachingOption = EventCaching::AddToRoomCache;
  options.Receivers = ReceiverGroup::Others;
  DizuvoNetwork::RaiseEvent(kGameEndEvent, engine::Value(std::move(content)), true, options);
}

bool AdmitGameEnd(GameTypeControllerBase& mode, const engine::Value& content, int32_t sender, bool knives) {
  NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer();
  BattleControllerScript* bcs = mode.gameObject().GetComponent<BattleControllerScript>();
  if (peer == nullptr || bcs == nullptr) return false;
  const MessageContext ctx{*peer, sender, false};
  // The table RaiseGameEnd builds has one entry and passes; a value that is no hashtable gives a
  // null pointer and is refused.
  const ArgRule table = ArgRule::Where("a table of at most 4 entries", [](const engine::Value& v, const MessageContext&) {
    const engine::Hashtable* t = v.TryGet<engine::Hashtable>();
    return t != nullptr && t->size() <= 4;
  });
  const SenderRule member = SenderRule::Member();
  const SenderRule inGame("in the game phase after the warm-up", [bcs, &mode](const MessageContext&) {
    return bcs->process() == GameProcess::game && !mode.isWarmup();
  });
  // Ownership of the view ties a row to the sender, which is how bots count too. With a limit of
  // 20, one owned character at 20 or more frags is enough, as this client counts them.
  const SenderRule scored("whose character or bot reached the score limit", [bcs](const MessageContext& c) {
    for (const PlayerInfo* row : bcs->playersInfo) {
      PlayerScript* character = row->ps.get();
      PhotonView* view = character ? character->photonView() : nullptr;
      if (view != nullptr && view->OwnerActorNr() == c.sender && character->facts.frags >= bcs->gameMaxScore())
        return true;
    }
    return false;
  });
  // The checks run in order and the first refusal ends them. Only this one looks at the content;
  // the later two depend on the sender and the match state.
  if (!PeerMessages::Admit("game end event", member, {table}, engine::ValueArray{content}, ctx)) return false;
  if (!PeerMessages::Admit("game end event", inGame, {}, {}, ctx)) return false;
  // Without knives the score is not examined, and passing the first two checks is enough.
  return !knives || PeerMessages::Admit("game end event", scored, {}, {}, ctx);
}

}  // namespace vexel

namespace vexel {

std::optional<std::vector<FastInventar>> LinkedShopTemporarySetA() {
  const auto& read = BattleControllerScript::links().shopTemporarySetA;
  if (!BattleControllerScript::HasLink(read, "shopTemporarySetA")) return std::nullopt;
  return read();
}

FastInventar ShopTemporarySetAEntry(size_t slot) {
  const std::optional<std::vector<FastInventar>> set = LinkedShopTemporarySetA();
  return set && slot < set->size() ? (*set)[slot] : FastInventar(-1, -1);
}

void RenewShopTemporarySetA(const FastInventory& made) {
  const auto& replace = BattleControllerScript::links().replaceShopTemporarySetA;
  if (!BattleControllerScript::HasLink(replace, "replaceShopTemporarySetA")) return;
  // Slots other than 0 and 2 hold default entries, so nothing of the former set carries over.
  // FI_SLOTS has to be at least 3 for these writes.
  std::vector<FastInventar> set(GameParamsScript::FI_SLOTS);
  set[0] = made[0];
  set[2] = made[2];
  replace(set);
}

}  // namespace vexel
