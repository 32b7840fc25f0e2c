// The see-through outline of other characters and the fog of the character's
// surroundings.
#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Outline.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/app/PlayerConfig.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/player/PlayerScript.h"

namespace vexel {

namespace {

// Shared by all characters, because the render settings are global: whichever character changes
// its fog mode first takes the snapshot for everyone.
bool fogCaptured = false;

// The object's own outline, added switched off when it has none.
engine::Outline& OwnOutline(engine::SceneObject& object) {
  if (auto* outline = object.GetComponent<engine::Outline>()) return *outline;
  auto& outline = object.AddComponent<engine::Outline>();
  outline.set_enabled(false);
  return outline;
}

// Null entries are skipped, so callers may pass meshes that have gone since they were collected.
void SetOccludable(const std::vector<engine::Renderer*>& renderers, bool occludable) {
  for (engine::Renderer* r : renderers)
    if (r != nullptr) r->allowOcclusionWhenDynamic = occludable;
}

}  // namespace

// Lists each detail level's first skinned mesh, then the skinned meshes below the skin object that
// are not listed yet, hidden ones included. The result may be empty when the character has
// neither.
std::vector<engine::Renderer*> PlayerScript::bodyRenderers() {
  std::vector<engine::Renderer*> out;
  engine::Transform* skin = transform().Find(kBodySkinPath);
  // The pack's character carries its levels of detail on its root, not on a skin object.
  const engine::LODGroup* group = skin != nullptr ? skin->gameObject().GetComponent<engine::LODGroup>() : nullptr;
  if (group == nullptr) group = GetComponent<engine::LODGroup>();
  if (group != nullptr)
    for (const engine::LOD& level : group->GetLODs())
      for (const auto& r : level.renderers)
        if (dynamic_cast<engine::SkinnedMeshRenderer*>(r.get()) != nullptr) {
          out.push_back(r.get());
          break;
        }
  // The search keeps a mesh that is both in a level and under the skin from being listed twice.
  if (skin != nullptr)
    for (auto* r : skin->gameObject().GetComponentsInChildren<engine::SkinnedMeshRenderer>(true))
      if (std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
  return out;
}

void PlayerScript::TakeOutline() {
  // Runs from Start and from the highlighting setter, whichever comes first; the check makes the
  // later call harmless.
  if (!_highlighting) _highlighting = &OwnOutline(gameObject());
}

void PlayerScript::TakeRagdollOutline(engine::SceneObject& ragdoll) {
  if (isLocalPlayer()) return;
  engine::Outline& outline = OwnOutline(ragdoll);
  // The body is made at a death, perhaps long after the profile was loaded, so it copies the
  // living outline's look.
  if (const engine::Outline* own = _highlighting.get())
    outline.LoadProfile({own->OutlineColor, own->OutlineWidth, own->Mode});
  _ragdollHighlighting = &outline;
}

void PlayerScript::set_HighlightingFlags(int32_t v) {
  if (v == _highlightingFlags || isLocalPlayer()) return;
  _highlightingFlags = v;
  TakeOutline();  // a mode may outline a character before its start
  engine::Outline* outline = _highlighting.get();
  if (v != noHighlighting) {
    const GameParamsScript* params = Vexel::GPS.get();
    // The leader flag wins over the team: a leader of team 1 takes profile 2, a plain member of
    // team 1 takes profile 1, and a character without a team (-1) is raised to profile 0.
    const size_t index = (v & leader) != 0 ? 2 : static_cast<size_t>(std::max(facts.team, 0));
    if (params != nullptr && index < params->PlayerHighlighting.size()) {
      const engine::OutlineProfile& profile = params->PlayerHighlighting[index];
      if (outline != nullptr) outline->LoadProfile(profile);
      if (engine::Outline* ragdoll = _ragdollHighlighting.get()) ragdoll->LoadProfile(profile);
    }
    if (outline != nullptr) outline->Refresh();
  }
  if (outline != nullptr) outline->set_enabled(v != noHighlighting);
  // An outlined character is drawn through walls.
  SetOccludable(bodyRenderers(), v == noHighlighting);
  if (engine::Outline* ragdoll = _ragdollHighlighting.get()) {
    const PlayerScript* me = local.get();
    bool on = v != noHighlighting;
    // With both on team 1 the body's outline goes off while the living one stays on. A character
    // without a team skips this test and keeps it.
    if (on && facts.team >= 0 && me != nullptr) on = facts.team != me->facts.team;  // a team mate's body is not
    ragdoll->set_enabled(on);
    std::vector<engine::Renderer*> meshes;
    for (auto& r : _ragdollMeshes) meshes.push_back(r.get());
    SetOccludable(meshes, !on);
  }
}

void PlayerScript::set_fogMode(int v) {
  if (v == _fogMode) return;
  using engine::RenderSettings;
  // The scene's own fog must be saved before the first overwrite below; saved later, water or zone
  // fog would be taken for the default.
  if (!fogCaptured) {
    fogCaptured = true;
    defaultFog = RenderSettings::fog;
    defaultFogColor = RenderSettings::fogColor;
    defaultFogStart = RenderSettings::fogStartDistance;
    defaultFogEnd = RenderSettings::fogEndDistance;
    defaultFogMode = RenderSettings::fogMode;
  }
  const PlayerConfig& config = PlayerConfig::playerConfig();
  auto apply = [](const engine::Color& colour, const std::vector<float>& range) {
    RenderSettings::fog = true;
    RenderSettings::fogMode = engine::FogMode::Linear;
    RenderSettings::fogColor = colour;
    // A range with one number gives only the start and leaves the end at 0; an empty one gives 0
    // for both.
    RenderSettings::fogStartDistance = range.size() > 0 ? range[0] : 0.0f;
    RenderSettings::fogEndDistance = range.size() > 1 ? range[1] : 0.0f;
  };
  // A mode other than 0, 1 or 2 is recorded but leaves the render settings as they are.
  if (v == 2) {
    apply(config.damageZoneColor, config.damageZoneFog);
  } else if (v == 1) {
    apply(config.waterColor, config.waterFog);
  } else if (v == 0) {
    RenderSettings::fog = defaultFog;
    RenderSettings::fogMode = defaultFogMode;
    RenderSettings::fogColor = defaultFogColor;
    RenderSettings::fogStartDistance = defaultFogStart;
    RenderSettings::fogEndDistance = defaultFogEnd;
  }
  _fogMode = v;
}

}  // namespace vexel
