/*
 * Runs one news row: Start loads its picture and a click opens its link, each only after
 * IsWebAddress accepts the address. A refused address is logged in the form SafeUrl gives it, and
 * nothing is loaded or opened.
 */
#include "game/social/friends/NewsItem.h"

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/MessagesTable.h"
#include "engine/http/Http.h"
#include "engine/ui/TextureWidget.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(NewsItem, onClick)

bool NewsItem::IsWebAddress(const std::string& address) {
  auto starts = [&address](std::string_view scheme) {
    if (address.size() <= scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

void NewsItem::Start() {
  if (!imgURL || !tx) return;
  if (!IsWebAddress(*imgURL)) {
    engine::Log::Warning("NewsItem: picture address " + engine::Http::SafeUrl(*imgURL) + " is not a web address, left");
    return;
  }
  Plex2UI::LoadTexture(*tx, *imgURL);
}

void NewsItem::onClick() {
  if (!IsWebAddress(uRL)) {
    engine::Log::Warning("NewsItem: link " + engine::Http::SafeUrl(uRL) + " is not a web address, left");
    return;
  }
  engine::Application::OpenURL(uRL);
}

}  // namespace vexel
