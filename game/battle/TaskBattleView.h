#pragma once
// What the battle tasks and the tutorial read of the running battle, so that
// they can be tested without one. Current() is the running controller (null
// in the menu) unless a test set its own.
namespace vexel {

class TaskBattleView {
 public:
  virtual ~TaskBattleView() = default;
  virtual int gameType() const = 0;
  // The match is in its game phase (GameProcess::game).
  virtual bool inGamePhase() const = 0;
  // Seconds since the match started.
  virtual float gameTime() const = 0;
  // The local player's assists in this match (0 without a character).
  virtual int localAssists() const = 0;

  static TaskBattleView* Current();
  // Replaces the running battle (null: back to it); for tests.
  static void SetForTests(TaskBattleView* fake);
};

}  // namespace vexel
