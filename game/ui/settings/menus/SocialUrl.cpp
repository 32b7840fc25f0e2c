/*
 * Builds a row of social-network buttons and opens the matching page in the browser. Each button
 * passes its network to one shared handler, which searches the profile's link table, checks the
 * address and hands it to the application.
 */
#include "game/ui/settings/menus/SocialUrl.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/ui/settings/menus/SettingsUi.h"

namespace vexel {

SocialUrl& SocialUrl::Build(engine::SceneObject& row) {
  auto& social = row.AddComponent<SocialUrl>();
  SocialUrl* self = &social;
  const std::pair<const char*, SocialNetworks> buttons[] = {{"Vk", SocialNetworks::Vk},
                                                            {"Instagram", SocialNetworks::Instagram},
                                                            {"Facebook", SocialNetworks::Facebook},
                                                            {"Discord", SocialNetworks::Discord},
                                                            {"Steam", SocialNetworks::Steam},
                                                            {"Youtube", SocialNetworks::Youtube}};
  // Six buttons 150 apart starting at -375 end at 375, so the row is centred; another button needs
  // a new start.
  float x = -375;
  for (const auto& [name, network] : buttons) {
    // A plain copy for the lambda, so each button keeps its own network after the loop has moved
    // on.
    const SocialNetworks n = network;
    settingsui::AddButton(row, std::string("btn") + name, x, 0, self, std::string("on") + name + "SocialClick",
                          [self, n] { self->OnNetworkClick(n); });
    x += 150;
  }
  return social;
}

bool SocialUrl::IsWebAddress(const std::string& url) {
  const size_t scheme = url.starts_with("https://") ? 8 : url.starts_with("http://") ? 7 : 0;
  return scheme != 0 && url.size() > scheme && url.size() <= 2048 && url.find_first_of(" \r\n\t") == std::string::npos;
}

void SocialUrl::OnNetworkClick(SocialNetworks network) {
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps != nullptr)
    for (const NetworkUrl& entry : gps->NetworksURLConfig.URLs) {
      // The first entry for the network decides: if its link is refused, later entries are not
      // tried.
      if (entry.SocialNetwork != network) continue;
      if (!IsWebAddress(entry.URL)) {
        engine::Log::Error("SocialUrl: the link \"" + entry.URL + "\" is no web address; it is not opened");
        return;
      }
      engine::Application::OpenURL(entry.URL);
      return;
    }
  engine::Log::Debug("Network missed");
}

}  // namespace vexel
