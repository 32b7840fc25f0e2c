#pragma once
// Clan wars: a match between two clans, each in one team. Each client
// registers its own clan; the first two clans to arrive take the team slots,
// a joiner enters the team of its clan, the war starts when both teams are
// full enough and everybody is in (or after the clan-war warm-up time), and
// the end moves the clans' rating. The same rules sit on two bases: the
// bomb rounds (GTClanWar) and team blitz (ClanWarBlitz).
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Routine.h"
#include "game/battle/modes/BombController.h"
#include "game/battle/modes/DuelController.h"

namespace vexel {

template <class Base>
class ClanWar : public Base {
 public:
  bool _started = false;
  int32_t _teamMinCount = 1;
  std::array<int32_t, 2> _clanIds{};
  std::array<int32_t, 2> _clanRating{};

  std::vector<BattleRpc> BattleRpcs() override;
  std::optional<std::string> GetTeamStats() override;
  EndGameStats CalcGameStats(EndGameStats stats) override;
  void BeginGame() override;
  void EndRoundAndRestart() override;
  void UpdateHUD() override;
  void UpdateTick() override;
  void SendRegisterClanEvent(int32_t clanId, int32_t clanRating);
  void RegisterClan(int32_t clanId, int32_t clanRating);
  engine::Routine _BeginGame();

 protected:
  void InternalAwake() override;
  // The game type of the minimal team size and the registered rating.
  virtual GameType WarType() const = 0;
  // Fewer than two clans after a minute of waiting.
  virtual void EndWithoutRival() = 0;
  bool SlotsFilled() const { return _clanIds[0] != 0 && _clanIds[1] != 0; }
  // The team that the clan of a slot plays in now: the slot's own until the sides change.
  virtual size_t TeamOfSlot(size_t slot) const { return slot; }
};

class GTClanWar : public ClanWar<BombController> {
 protected:
  GameType WarType() const override { return GameType::clanwarBomb; }
  void EndWithoutRival() override;
  size_t TeamOfSlot(size_t slot) const override { return _teamsSwapped ? 1 - slot : slot; }
};

class ClanWarBlitz : public ClanWar<TeamBlitzController> {
 protected:
  GameType WarType() const override { return GameType::clanwarBlitz; }
  void EndWithoutRival() override;
};

}  // namespace vexel
