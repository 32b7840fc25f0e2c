/*
 * Switches the jet pack's sound and particles together. `playing` remembers the last state, so
 * repeating a call returns early and restarts nothing; a missing AudioSource is skipped.
 */
#include "game/combat/JetPackScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleSystem.h"

namespace vexel {

void JetPackScript::PlayStop(bool play) {
  if (play == playing) return;
  playing = play;
  auto* audio = GetComponent<engine::AudioSource>();
  if (audio != nullptr) play ? audio->Play() : audio->Stop();
  for (engine::ParticleSystem* particles : gameObject().GetComponentsInChildren<engine::ParticleSystem>(true))
    play ? particles->Play(false) : particles->Stop(false);
}

}  // namespace vexel
