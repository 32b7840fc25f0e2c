/*
 * Shows the state of loading, polled from ServerScript in each Update. During a download it shows
 * the progress bar and the megabytes, otherwise a scrolling strip and the general state text. The
 * advice is picked once, in Start.
 */
#include "game/ui/frame/LoadingMenu.h"

#include "engine/assets/PackCache.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/math/Random.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/PlexLocalize.h"

namespace vexel {

void LoadingMenu::Awake() {
  if (!loadingLabel) return;
  // The state text stays: the label's own localisation would overwrite it.
  if (auto* localize = loadingLabel->gameObject().GetComponent<PlexLocalize>()) localize->set_enabled(false);
  loadingLabel->set_text(Plex2UI::LoadingState());
}

void LoadingMenu::Start() {
  if (!advice) return;
  const std::vector<std::string>* advices = Localize::TT("advices");
  if (!advices || advices->empty()) {
    advice->gameObject().SetActive(false);
    return;
  }
  // The upper bound is exclusive, so the list size itself is never drawn.
  const int i = engine::Random::Range(0, static_cast<int>(advices->size()));
  advice->set_text((*advices)[static_cast<size_t>(i)]);
}

void LoadingMenu::Update() {
  ServerScript* ss = Vexel::SS.get();
  if (!ss) return;
  const bool downloading = ss->isDownloading() || ss->loadingMap;
  if (loadingProgress) loadingProgress->gameObject().SetActive(downloading);
  // The strip shows whenever the bar is not visible, so a scene without a bar keeps it even during
  // a download.
  if (loadingAnim)
    loadingAnim->gameObject().SetActive(!(loadingProgress && loadingProgress->gameObject().activeInHierarchy()));
  if (!downloading) {
    if (loadingAnim) {
      const auto texture = loadingAnim->mainTexture();
      // The strip repeats its texture instead of stretching it: 300 wide with a 100-wide texture
      // gives a uv width of 3. Time as the offset scrolls it by one texture width per second.
      const float width = texture && texture->width() > 0
                              ? static_cast<float>(loadingAnim->width()) / static_cast<float>(texture->width())
                              : 1.0f;
      loadingAnim->set_uvRect(engine::Rect(-static_cast<float>(engine::Time::time()), 0, width, 1));
    }
    if (loadingLabel) loadingLabel->set_text(Plex2UI::LoadingState());
    return;
  }
  // Below 1 megabyte in total there is no useful count, so the general state text stays.
  const ServerScript::LoadingProgressInfo p = ss->LoadingProgress();
  if (loadingProgress) loadingProgress->set_fillAmount(p.pp);
  if (loadingLabel)
    loadingLabel->set_text(p.mbytesTotal < 1 ? Plex2UI::LoadingState()
                                             : Localize::Format("ui_loading_bundles", p.mbytesNow, p.mbytesTotal));
}

void LoadingMenu::onRestartClick() {
  // Cleared before the restart, so the new run starts without the old packs.
  engine::PackCache::ClearCache();
  if (Vexel::GPS) Vexel::GPS->Restart();
}

}  // namespace vexel
