#pragma once
// What the battle camera follows: the local character or the spectator. The
// camera brain shows the virtual camera of the highest priority.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
}

namespace vexel {

class BattleVirtualCamera : public engine::Behaviour {
 public:
  int32_t priority = 0;
};

class IBattleViewer {
 public:
  virtual ~IBattleViewer() = default;
  // First person (false) or the third-person look (true).
  virtual void SetView(bool thirdPerson) = 0;
  virtual BattleVirtualCamera* GetCamera() = 0;
};

class PlayerScript;

// A player character as the battle camera's viewer, kept beside the character.
class CharacterViewer : public engine::Behaviour, public IBattleViewer {
 public:
  static CharacterViewer& Of(PlayerScript& character);
  PlayerScript* character() const { return character_.get(); }
  void SetView(bool thirdPerson) override;
  // The battle's camera of the character's look pivot.
  BattleVirtualCamera* GetCamera() override;

 protected:
  // A destroyed character is no longer followed.
  void OnDestroy() override;

 private:
  engine::Ref<PlayerScript> character_;
  engine::Ref<BattleVirtualCamera> camera_;
};

}  // namespace vexel
