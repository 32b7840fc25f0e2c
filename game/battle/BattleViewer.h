#pragma once
// What the battle camera follows: the local character or the spectator. The
// battle's camera brain shows the virtual camera of the highest priority.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
class VirtualCamera;
}  // namespace engine

namespace vexel {

class IBattleViewer {
 public:
  virtual ~IBattleViewer() = default;
  // First person (false) or the third-person look (true).
  virtual void SetView(bool thirdPerson) = 0;
  virtual engine::VirtualCamera* GetCamera() = 0;
};

class PlayerScript;

// A player character as the battle camera's viewer, kept beside the character.
class CharacterViewer : public engine::Behaviour, public IBattleViewer {
 public:
  static CharacterViewer& Of(PlayerScript& character);
  PlayerScript* character() const { return character_.get(); }
  void SetView(bool thirdPerson) override;
  // The main virtual camera of the character's look pivot.
  engine::VirtualCamera* GetCamera() override;

 protected:
  // A destroyed character is no longer followed.
  void OnDestroy() override;

 private:
  engine::Ref<PlayerScript> character_;
  engine::Ref<engine::VirtualCamera> camera_;
};

class Spectator;

// The free spectator camera as the battle camera's viewer, kept beside it. It
// renders through its own camera, so it has no virtual camera to raise.
class SpectatorViewer : public engine::Behaviour, public IBattleViewer {
 public:
  static SpectatorViewer& Of(Spectator& spectator);
  Spectator* spectator() const { return spectator_.get(); }
  void SetView(bool thirdPerson) override;
  engine::VirtualCamera* GetCamera() override { return nullptr; }

 protected:
  void OnDestroy() override;

 private:
  engine::Ref<Spectator> spectator_;
};

}  // namespace vexel
