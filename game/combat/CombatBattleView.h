#pragma once
// What hits read of the battle controller. The battle controller implements
// it and sets `current` while it lives (as it does Vexel.BCS); tests set a fake.
#include <cstdint>

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "game/data/GameMode.h"
#include "game/data/GameType.h"

namespace engine {
class Camera;
class Template;
class Value;
}

namespace vexel {

class CombatCharacter;
class Pawn;

class CombatBattleView {
 public:
  virtual ~CombatBattleView() = default;
  // The player character of that online id (the players table, else the
  // character of the view with that id); null when none.
  virtual CombatCharacter* FindPlayerById(int32_t id) const = 0;
  // The first pawn observed by the view of that id (monsters included); null when none.
  virtual Pawn* FindPawnById(int32_t viewId) const = 0;
  // The character of that actor's own player (not a bot); null when none.
  virtual CombatCharacter* FindCharacterByPP(int32_t /*actor*/) const { return nullptr; }
  // This client's own player character; null before it exists.
  virtual CombatCharacter* localPlayer() const = 0;
  virtual GameMode gameMode() const = 0;
  // The room's game type; the shooting range keeps the reserve while reloading.
  virtual GameType gameType() const { return GameType::dynamic; }
  // The character the battle camera follows (BattleControllerScript.viewer); null when none.
  virtual CombatCharacter* viewerCharacter() const { return localPlayer(); }
  // The bomb mode controller (BombController): whether one runs, and whether a
  // bomb may be planted at that point now (canPlant).
  virtual bool bombMode() const { return false; }
  virtual bool canPlant(const engine::Vector3& /*point*/) const { return false; }
  // The profile's bomb weapon (GameParamsScript.defaultBomb); -1 without one.
  virtual int defaultBomb() const { return -1; }
  // The camera that renders the battle; null when none.
  virtual engine::Camera* GetCamera() const { return nullptr; }

  // The turret's candidates (ListPawns): characters, monsters, the supply car
  // and the placed items, rebuilt at most every 5 s; entries may be null.
  virtual std::vector<Pawn*> ListPawns() { return {}; }
  // The colour of a team (teamColor); white for one without.
  virtual engine::Color teamColor(int /*team*/) const { return engine::Color::white; }

  // The battle's floating text (pointsText); null when none.
  virtual std::shared_ptr<engine::Template> pointsText() const { return nullptr; }
  // Seconds after which a copy without state records counts as gone (updatePlayerTimeout).
  virtual float updatePlayerTimeout() const { return 4.0f; }
  // The mode destroys dropped weapons after their delay (IsWeaponsAutodestroyEnabled).
  virtual bool weaponsAutodestroy() const { return false; }

  // The local character's online id, -1 without one.
  int32_t playerOnlineId() const;

  // Shows the battle's floating text two units above `position` and sends it
  // "SetText" with `message`; nothing without a battle or its text.
  static void ShowPointsText(const engine::Vector3& position, const engine::Value& message);
  // The list the floating text is sent: colour channels, size, two floats, the text.
  static engine::Value PointsTextList(const engine::Color& color, int32_t size, const std::string& text);

  static inline CombatBattleView* current = nullptr;
};

}  // namespace vexel
