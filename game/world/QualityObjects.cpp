/*
 * Applies the graphics quality level to scene parts, either by swapping a renderer's shader or by
 * switching target objects on and off. Both components add themselves to a static list, evaluate
 * themselves once when they start, and are evaluated again through a static pass over that list.
 * An evaluation without the app root or the data it needs returns early and keeps the present
 * state.
 */
#include "game/world/QualityObjects.h"

#include <algorithm>

#include "engine/render/Material.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "game/app/AssetHolders.h"
#include "game/app/Vexel.h"
#include "game/app/VexelAnalytics.h"
#include "game/world/BattleWorldView.h"

namespace vexel {

namespace {

template <class T>
void Remove(std::vector<T*>& list, T* entry) {
  if (auto it = std::find(list.begin(), list.end(), entry); it != list.end()) list.erase(it);
}

bool InBattle() { return BattleWorldView::current != nullptr; }

}  // namespace

std::vector<ChangeMaterial*> ChangeMaterial::changeMaterialsList;
bool ChangeMaterial::IsChangingMaterialActive = false;

ChangeMaterial::ChangeMaterial() { changeMaterialsList.push_back(this); }

ChangeMaterial::~ChangeMaterial() { Remove(changeMaterialsList, this); }

void ChangeMaterial::ChangeAllMaterial() {
  // By index: an evaluation may make a new instance, which appends itself.
  for (std::size_t i = 0; i < changeMaterialsList.size(); ++i) changeMaterialsList[i]->ChangeMaterials();
}

void ChangeMaterial::ChangeMaterials() {
  if (!IsChangingMaterialActive || !renderers || !InBattle() || !Vexel::OH) return;
  const int level = engine::QualitySettings::GetQualityLevel();
  // Asking for material() can give the renderer its own instance, so the switch and battle checks
  // come first.
  const auto material = renderers->material();
  if (!material) return;
  // Recorded once, before the first swap; recording it later would take the low-quality shader for
  // the renderer's own.
  if (!_defShader) _defShader = material->shader;
  std::string wanted = *_defShader;
  if (level <= 0) {
    // The low-quality holder is expected in every battle; without it nothing changes.
    if (!Vexel::ASS3 || !Vexel::ASS3->lowMaterial) return;
    wanted = Vexel::ASS3->lowMaterial->shader;
  }
  if (material->shader != wanted) material->shader = wanted;
}

void ChangeMaterial::GedRendererComponent() {
  if (renderers) return;
  if (auto* own = GetComponent<engine::Renderer>())
    renderers = own;
  else
    OnlyDebug::ColoredMessage("No renderer " + gameObject().name(), "", "red");
}

void ChangeMaterial::OnEnable() { ChangeMaterials(); }

void ChangeMaterial::Start() {
  if (!renderers)
    if (auto* own = GetComponent<engine::Renderer>()) renderers = own;
  // An evaluation made while `renderers` was empty did nothing, so it is repeated once the field
  // is filled.
  ChangeMaterials();
}

std::vector<ShowObjectFromQuality*> ShowObjectFromQuality::all;

// Remove ignores an entry it cannot find, so an instance destroyed before Start is fine.
ShowObjectFromQuality::~ShowObjectFromQuality() { Remove(all, this); }

void ShowObjectFromQuality::SetActiveAllObjs() {
  for (std::size_t i = 0; i < all.size(); ++i) all[i]->SetActive();
}

void ShowObjectFromQuality::SetActive() {
  if (!Vexel::OH) return;
  const bool visible = engine::QualitySettings::GetQualityLevel() >= 1 && InBattle();
  for (auto& target : targets)
    if (target) target->SetActive(visible);
}

void ShowObjectFromQuality::Start() {
  if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
  SetActive();
}

}  // namespace vexel
