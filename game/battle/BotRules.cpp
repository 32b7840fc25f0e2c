/*
 * Guards what other clients may say about bots, both in the room's "bot@" properties and in the
 * spawn and remove messages. Every table passes through the same rule, so a bot is held to the
 * same bounds whichever way it arrives. Senders are checked by arithmetic: a bot's user id is its
 * negated view id, and the view id divided by MAX_VIEW_IDS gives the player who may create it.
 * Once this client knows the bot, its recorded real owner decides who may write its room key.
 */
#include "game/battle/BotRules.h"

#include <algorithm>

#include "engine/base/Utf.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetTypes.h"
#include "game/net/NetworkingPeerBase.h"
#include "game/net/PhotonView.h"
#include "game/net/RoomInfo.h"

namespace vexel {

using engine::Hashtable;
using engine::Value;
using engine::ValueType;

namespace {

constexpr std::string_view kBotKey = "bot@";

// True when the text has at most the given number of fields, since n semicolons separate n + 1
// fields. "a;b;c" holds two semicolons, so it passes for 3 and fails for 2; an empty text counts
// as one field.
bool FieldCount(const std::string& s, size_t most) { return static_cast<size_t>(std::count(s.begin(), s.end(), ';')) < most; }

// "a;t": two indexes.
bool AvatarText(const std::string& s) {
  const size_t semi = s.find(';');
  // Both sides need at least one character, so ";3" and "12;" fail while "12;3" passes. The limit
  // of 16 includes the semicolon.
  if (semi == std::string::npos || semi == 0 || semi + 1 == s.size() || s.size() > 16) return false;
  // Only the first semicolon is exempt from the digit test, so a second one fails here.
  for (size_t i = 0; i < s.size(); ++i)
    if (i != semi && (s[i] < '0' || s[i] > '9')) return false;
  return true;
}

ArgRule Counter() { return ArgRule::Int(0, 100000); }

// Falls back to 4 while no profile is registered. It is read again at each call, so the share
// follows the current configuration.
int32_t BotsPerPlayer() { return Vexel::GPS ? Vexel::GPS->botConfig().onlineBotsPerPlayer : 4; }

}  // namespace

std::optional<int32_t> BotViewIdOf(const std::string& userId) {
  // Eleven characters are the minus sign and ten digits, as many as INT32_MAX has. The 64-bit sum
  // therefore cannot overflow before the range check below.
  if (userId.size() < 2 || userId.size() > 11 || userId[0] != '-') return std::nullopt;
  int64_t n = 0;
  for (size_t i = 1; i < userId.size(); ++i) {
    if (userId[i] < '0' || userId[i] > '9') return std::nullopt;
    n = n * 10 + (userId[i] - '0');
  }
  // Refusing a leading zero leaves one spelling per id: "-1001" gives 1001, while "-01001" and
  // "-0" give nothing. Two different keys can then never name the same bot.
  if (n <= 0 || n > INT32_MAX || userId[1] == '0') return std::nullopt;
  return static_cast<int32_t>(n);
}

ArgRule BotTableRule() {
  // The same key holds either a text of at most 8 fields or a whole number from -1 to 99999; a
  // value of another type fails because TryGet yields null.
  const ArgRule weapon = ArgRule::Where("a weapon setup or id", [](const Value& v, const MessageContext&) {
    if (const std::string* s = v.AsString()) return s->size() <= 64 && FieldCount(*s, 8);
    // The brain writes its first slot's id: -1 when that slot is empty (knives).
    const int32_t* id = v.TryGet<int32_t>();
    return id != nullptr && *id >= -1 && *id < 100000;
  });
  const ArgRule clothes = ArgRule::Text(128).And("at most 8 fields", [](const Value& v, const MessageContext&) {
    const std::string* s = v.AsString();
    return s != nullptr && FieldCount(*s, 9);
  });
  const ArgRule avatar = ArgRule::Text(16).And("avatar;title", [](const Value& v, const MessageContext&) {
    const std::string* s = v.AsString();
    return s != nullptr && AvatarText(*s);
  });
  return ArgRule::Table({ArgRule::Optional(Value("r0"), ArgRule::Short(0, INT16_MAX)),
                         ArgRule::Optional(Value("l"), ArgRule::Short(0, 999)),
                         ArgRule::Optional(Value("@w"), weapon),
                         ArgRule::Optional(Value("@s"), ArgRule::Int(-1, 100000)),
                         ArgRule::Optional(Value("@c"), clothes),
                         ArgRule::Optional(Value("t"), ArgRule::Int(-1, 1).Nullable()),
                         ArgRule::Optional(Value("@a"), avatar),
                         ArgRule::Optional(Value("@d"), Counter()),
                         ArgRule::Optional(Value("@f"), Counter()),
                         ArgRule::Optional(Value("@h"), Counter())});
}

void RegisterBotKeys() {
  // The checks run from the broadest permission to the narrowest: the server, then the master
  // client for deletions, then the known owner, and last the view range.
  const SenderRule writer("the bot's real owner", [](const MessageContext& ctx) {
    if (ctx.sender == 0) return true;  // the join answer carries the room as it stands
    const std::string* key = ctx.key ? ctx.key->AsString() : nullptr;
    if (key == nullptr || !key->starts_with(kBotKey)) return false;
    const std::string userId = key->substr(kBotKey.size());
    const std::optional<int32_t> view = BotViewIdOf(userId);
    if (!view) return false;
    const Value* value = ctx.changes ? ctx.changes->Find(*ctx.key) : nullptr;
    // A key that is absent from the changes counts as a deletion, just like one set to null. The
    // master client may clear a key this way even for a bot it does not own, but may not write a
    // new table into it.
    const bool deletion = value == nullptr || value->IsNull();
    if (deletion && ctx.peer.mMasterClientId() == ctx.sender) return true;
    const BattleControllerScript* bcs = Vexel::BCS.get();
    // A known bot settles the answer here, even with no real owner recorded, in which case the
    // write is refused. The view range is consulted only for a bot this client has not got.
    if (const BotPtr bot = bcs ? bcs->FindBot(userId) : nullptr)
      return bot->realOwner && bot->realOwner->ID() == ctx.sender;
    return *view / MAX_VIEW_IDS == ctx.sender;
  });
  const ArgRule table = BotTableRule().And("at most 64 bots in the room", [](const Value&, const MessageContext& ctx) {
    const Room* room = DizuvoNetwork::room();
    size_t n = 0;
    // Counts the room as it would stand after the change. Keys being changed are skipped in the
    // room and counted from the changes instead, where null ones drop out: with 64 bots, replacing
    // one and deleting another gives 62 + 1 = 63.
    auto count = [&n](const Hashtable& t, const Hashtable* skip) {
      for (const auto& [k, v] : t) {
        const std::string* s = k.AsString();
        if (s == nullptr || !s->starts_with(kBotKey) || v.IsNull()) continue;
        if (skip != nullptr && skip->Contains(k)) continue;
        ++n;
      }
    };
    if (room != nullptr) count(room->CustomProperties(), ctx.changes);
    if (ctx.changes != nullptr) count(*ctx.changes, nullptr);
    return n <= BattleControllerScript::kMaxBots;
  });
  PeerMessages::RegisterPropertyPrefix(PropertyTarget::Room, std::string(kBotKey), writer, table);
}

// The returned entries capture this controller, so they must not be called after it is gone.
std::vector<BattleRpc> BattleControllerScript::BotRpcs() {
  std::vector<BattleRpc> rpcs;
  // The spawner's own view range: view id / 1000 is the sender, the index its negation,
  // the id unused here, and no client above its share.
  auto spawnAdmits = [this](int32_t index, int32_t viewId, int32_t sender) {
    // For sender 1 and 1000 ids per player, index -1001 with view 1001 passes; view 2001 belongs
    // to sender 2 and is refused.
    if (viewId <= 0 || index != -viewId || viewId / MAX_VIEW_IDS != sender) return false;
    // A copy of a bot this client has: the handler drops it.
    if (FindBot(std::to_string(index))) return true;
    // From here on the bot is new to this client, so the limits below do not hold up a repeated
    // spawn of a known one.
    if (PhotonView::Find(viewId) != nullptr) return false;
    if (_bots.size() >= kMaxBots) return false;
    // With the fallback of 4, a sender holding 7 bots may add an eighth but not a ninth.
    return BotCountOf(sender) < 2 * BotsPerPlayer();
  };
  BattleRpc spawn;
  spawn.name = "_SpawnBot";
  spawn.params = {ArgRule::Int(), BotTableRule(), ArgRule::Int()};
  spawn.wantsInfo = true;
  spawn.admit = [spawnAdmits](const engine::ValueArray& args, const MessageContext& ctx) {
    // An argument of the wrong type reads as 0, which is refused as a view id.
    return spawnAdmits(args.at(0).GetOr<int32_t>(0), args.at(2).GetOr<int32_t>(0), ctx.sender);
  };
  spawn.admitWhat = "the spawner of its own view, within its share";
  spawn.call = [this](const engine::ValueArray& args, const PhotonMessageInfo& info) {
    _SpawnBot(args.at(0).GetOr<int32_t>(0), args.at(1).GetOr(Hashtable{}), args.at(2).GetOr<int32_t>(0), info);
  };
  rpcs.push_back(std::move(spawn));

  BattleRpc named;
  named.name = "_SpawnBotName";
  const ArgRule name = ArgRule::Text(32).And("a name of the bot list", [](const Value& v, const MessageContext&) {
    const std::string* s = v.AsString();
    const auto& hook = BattleControllerScript::links().botNames;
    // Without a name list no name can be verified, so every named spawn is refused.
    if (s == nullptr || !hook) return false;
    const std::vector<std::string> names = hook();
    return std::find(names.begin(), names.end(), *s) != names.end();
  });
  named.params = {ArgRule::Int(), name, BotTableRule(), ArgRule::Int()};
  named.wantsInfo = true;
  // Under the server policy the cached copy outlives its sender.
  named.sender = SenderRule::Anyone();
  named.replayedAfterLeave = true;
  // The sender rule lets anyone through, so this check is what ties the message to the view's
  // owner. The view id is the fourth argument here, after the added name.
  named.admit = [spawnAdmits](const engine::ValueArray& args, const MessageContext& ctx) {
    return spawnAdmits(args.at(0).GetOr<int32_t>(0), args.at(3).GetOr<int32_t>(0), ctx.sender);
  };
  named.admitWhat = "the spawner of its own view, within its share";
  named.call = [this](const engine::ValueArray& args, const PhotonMessageInfo& info) {
    _SpawnBotName(args.at(0).GetOr<int32_t>(0), args.at(1).GetOr(std::string()), args.at(2).GetOr(Hashtable{}),
                  args.at(3).GetOr<int32_t>(0), info);
  };
  rpcs.push_back(std::move(named));

  BattleRpc remove;
  remove.name = "_RemoveBot";
  remove.params = {ArgRule::Text(12)};
  remove.wantsInfo = true;
  remove.sender = SenderRule::Anyone();
  remove.replayedAfterLeave = true;
  // The handler itself matches the sender with the bot's real owner.
  remove.call = [this](const engine::ValueArray& args, const PhotonMessageInfo& info) {
    _RemoveBot(args.at(0).GetOr(std::string()), info);
  };
  rpcs.push_back(std::move(remove));
  return rpcs;
}

}  // namespace vexel
